// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/disk/directory_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "host/disk/temporary_file.h"

namespace veldo::host {

// Serves a DOS program's file calls from one real directory, and appends its printer output to a
// file. Every disk call works relative to the directory descriptor opened here; when that open
// fails, the calls taking a name are refused. Names are first checked, then matched to a real
// entry without regard to case, and an opened file is kept under a new handle that Read, Write,
// Seek, Flush and Close look up. Behind a handle is either a live descriptor or, for a small file
// opened for reading, its bytes in memory with the descriptor already closed. System errors go
// back to the program as DOS codes.
DirectoryDisk::DirectoryDisk(std::string directory) : directory_(std::move(directory)) {
  if (directory_.empty()) directory_ = ".";
  dir_fd_ = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

DirectoryDisk::~DirectoryDisk() {
  // Files held in memory have fd -1 and own no descriptor.
  for (auto& [handle, file] : handles_) {
    if (file.fd >= 0) ::close(file.fd);
  }
  if (dir_fd_ >= 0) ::close(dir_fd_);
}

// The test is by bytes, through unsigned char: where char is signed, a byte of 128 or more would
// be negative, fall below 32 and be refused. Such bytes are allowed, and so are '*' and '?', which
// then match only an entry of exactly that name.
bool DirectoryDisk::ValidName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < 32 || u == 127) return false;
  }
  return true;
}

// Maps a system error to a DOS code. The second number is 0 except for a failed drive or a full
// one. Errors not listed, such as the EINVAL that Seek passes in, end as access denied.
pc::Disk::Result DirectoryDisk::FromErrno(int error) {
  switch (error) {
    case ENOENT:
      return {pc::dos::kFileNotFound, 0};
    case ENOTDIR:
    case ENAMETOOLONG:
    // What an open with O_NOFOLLOW gives when the name itself is a symbolic link.
    case ELOOP:
      return {pc::dos::kPathNotFound, 0};
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return {pc::dos::kAccessDenied, 0};
    case EMFILE:
    case ENFILE:
      return {pc::dos::kTooManyOpenFiles, 0};
    case EBADF:
      return {pc::dos::kInvalidHandle, 0};
    case EIO:
      return {pc::dos::kReadFault, 2};  // the drive failed: "drive not ready"
    case ENOSPC:
    case EDQUOT:
      return {pc::dos::kAccessDenied, 9};  // out of paper/space
    default:
      return {pc::dos::kAccessDenied, 0};
  }
}

// Tries the exact name first, so that of "Save.dat" and "SAVE.DAT" side by side the one asked for
// wins; otherwise the first match in directory order is taken. With no match, or when the
// directory cannot be listed, the name comes back unchanged: a later open then reports it missing,
// and Create makes the file with the program's spelling.
std::string DirectoryDisk::ResolveIn(int dir_fd, std::string_view name) {
  std::string exact(name);
  struct stat st {};
  if (::fstatat(dir_fd, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return exact;
  // closedir closes the descriptor it was given, so the listing runs on a duplicate and dir_fd
  // stays open. The duplicate shares its read position with dir_fd, hence the rewind: without it a
  // second search would start where the last one stopped.
  const int fd = ::dup(dir_fd);
  if (fd < 0) return exact;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return exact;
  }
  ::rewinddir(dir);
  std::string found = exact;
  while (dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, exact.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

pc::Disk::Result DirectoryDisk::Open(std::string_view name, Access access, int& handle) {
  // Cleared first, so that a reason left by an earlier refusal does not outlive a later successful
  // open.
  last_open_failure_.clear();
  if (dir_fd_ < 0) return Refuse({pc::dos::kPathNotFound, 0}, "the directory cannot be read");
  if (!ValidName(name)) {
    // A name with separators or a drive letter is accepted only for reading; OpenPath checks each
    // part of it again. For writing it is refused, so files are written only directly in this
    // directory.
    if (access == Access::kRead) return OpenPath(name, handle);
    return Refuse({pc::dos::kPathNotFound, 0}, "is not a file name");
  }
  // O_NONBLOCK: opening a named pipe must not wait for a writer; it is refused below.
  int flags = O_CLOEXEC | O_NONBLOCK;
  if (access == Access::kRead) {
    flags |= O_RDONLY;
  } else {
    // Neither O_CREAT nor O_TRUNC: opening for writing needs an existing file and keeps its
    // contents. Create is the call that makes or empties one.
    flags |= O_NOFOLLOW | (access == Access::kWrite ? O_WRONLY : O_RDWR);
  }
  const int fd = ::openat(dir_fd_, Resolve(name).c_str(), flags);
  if (fd < 0) return OpenFailure(errno, access);
  return Adopt(fd, access, handle);
}

pc::Disk::Result DirectoryDisk::Refuse(Result result, const char* why) {
  last_open_failure_ = why;
  return result;
}

// Takes the error as a value, since a caller may have to close a folder before it reports, and
// that could change errno.
pc::Disk::Result DirectoryDisk::OpenFailure(int error, Access access) {
  switch (error) {
    case ENOENT:
      return Refuse(FromErrno(error), "file not found");
    case EACCES:
    case EPERM:
      return Refuse(FromErrno(error), "permission denied");
    case EISDIR:
      return Refuse(FromErrno(error), "is a directory");
    case ELOOP:
      return Refuse(FromErrno(error),
                    access == Access::kRead ? "too many symbolic links" : "is a symbolic link");
    case ENXIO:  // a named pipe opened for writing with no reader
      return Refuse({pc::dos::kAccessDenied, 0}, "is not a regular file");
    default:
      return Refuse(FromErrno(error), "cannot be opened");
  }
}

pc::Disk::Result DirectoryDisk::OpenPath(std::string_view path, int& handle) {
  // The drive letter is dropped whatever it is. Any other ':' stays in its part and is refused by
  // ValidName.
  if (path.size() >= 2 && path[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(path[0])) != 0) {
    path.remove_prefix(2);
  }
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t end = path.find_first_of("\\/");
    const std::string_view part = path.substr(0, end);
    // Empty parts come from a leading or doubled separator and are skipped: "\PICS\\A.PCX" gives
    // PICS and A.PCX. "C:" or "\" alone leaves no part and is refused below.
    if (!part.empty()) {
      if (!ValidName(part)) return {pc::dos::kPathNotFound, 0};
      parts.push_back(part);
    }
    if (end == std::string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  if (parts.empty()) return {pc::dos::kPathNotFound, 0};
  int dir = dir_fd_;
  // Walks all parts but the last, one folder at a time, holding one descriptor. Each step resolves
  // the name inside the folder just opened, so letter case is matched at every level.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next = ::openat(dir, ResolveIn(dir, parts[i]).c_str(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    // dir_fd_ belongs to the object and must stay open; only folders opened on the way are closed.
    // errno is saved before this because close may change it.
    if (dir != dir_fd_) ::close(dir);
    if (next < 0) {
      // A missing folder is "path not found" here, where FromErrno would turn ENOENT into "file
      // not found". ENOTDIR and ELOOP cover a plain file or a link in a folder's place.
      return error == ENOENT || error == ENOTDIR || error == ELOOP
                 ? Result{pc::dos::kPathNotFound, 0}
                 : FromErrno(error);
    }
    dir = next;
  }
  // The file itself, like a data file, may be a link to a regular file; the folders on the way
  // may not be links, so a path cannot lead out through them.
  const int fd =
      ::openat(dir, ResolveIn(dir, parts.back()).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int error = errno;
  if (dir != dir_fd_) ::close(dir);
  if (fd < 0) return OpenFailure(error, Access::kRead);
  return Adopt(fd, Access::kRead, handle);
}

// Owns fd from the call on: it is closed on every refusal, and on success it is either kept in the
// handle or closed once the bytes are in memory.
pc::Disk::Result DirectoryDisk::Adopt(int fd, Access access, int& handle) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool directory = S_ISDIR(st.st_mode);
    ::close(fd);
    return Refuse({pc::dos::kAccessDenied, 0},
                  directory ? "is a directory" : "is not a regular file");
  }
  // A regular file: reads and writes may block as usual.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  OpenFile file;
  file.fd = fd;
  // Only read access may use the copy, since nothing writes the bytes back. Later changes to the
  // file on disk do not show through this handle.
  if (access == Access::kRead && st.st_size <= kWholeReadBytes) {
    // The whole file in one read (more only if the file system hands it out in parts).
    file.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t total = 0;
    while (total < file.bytes.size()) {
      const ssize_t n = ::read(fd, file.bytes.data() + total, file.bytes.size() - total);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const Result failure = FromErrno(errno);
        ::close(fd);
        return Refuse(failure, "cannot be read");
      }
      // The file became shorter after fstat; the bytes are cut below to what was read.
      if (n == 0) break;
      total += static_cast<std::size_t>(n);
    }
    file.bytes.resize(total);
    file.in_memory = true;
    ::close(fd);
    // Marks that there is no descriptor left, so that Close, Flush and the destructor do not close
    // or sync a number that may by then belong to another file.
    file.fd = -1;
  }
  handle = Keep(std::move(file));
  return {};
}

// in_memory stays false, which sends Read, Write and Seek to the descriptor.
DirectoryDisk::OpenFile DirectoryDisk::Written(int fd) {
  OpenFile file;
  file.fd = fd;
  return file;
}

int DirectoryDisk::Keep(OpenFile file) {
  // Numbers only go up and are not given out again after Close, so a stale handle is reported as
  // invalid instead of reaching a newer file.
  const int handle = next_handle_++;
  handles_[handle] = std::move(file);
  return handle;
}

pc::Disk::Result DirectoryDisk::Create(std::string_view name, int& handle) {
  if (dir_fd_ < 0) return {pc::dos::kPathNotFound, 0};
  if (!ValidName(name)) return {pc::dos::kPathNotFound, 0};
  const std::string real = Resolve(name);
  // Only a regular file is ever replaced: a symlink, a directory, a FIFO or a device of that name
  // is refused before it is opened (O_NONBLOCK keeps a FIFO from holding the program up).
  if (!RegularOrAbsent(real)) return {pc::dos::kAccessDenied, 0};
  // O_TRUNC empties an existing file at once; callers that must keep the old contents until the
  // new ones are complete use CreateTemporary and Rename. The mode matters only for a new file.
  const int fd = ::openat(dir_fd_, real.c_str(),
                          O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return FromErrno(errno);
  struct stat st {};
  // The check by name and the open are separate steps, so what was really opened is checked once
  // more.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {pc::dos::kAccessDenied, 0};
  }
  handle = Keep(Written(fd));
  return {};
}

// First half of a safe replacement: the caller writes to the handle, flushes and closes it, then
// calls Rename with the name returned here. The name is built on the resolved spelling of the
// target, in the same directory, as the rename requires.
pc::Disk::Result DirectoryDisk::CreateTemporary(std::string_view like, std::string& name,
                                                int& handle) {
  if (dir_fd_ < 0 || !ValidName(like)) return {pc::dos::kPathNotFound, 0};
  RemoveStaleTemporaries(dir_fd_, like);
  const int fd = CreateTemporaryFor(dir_fd_, Resolve(like), name);
  if (fd < 0) return FromErrno(errno);
  handle = Keep(Written(fd));
  return {};
}

pc::Disk::Result DirectoryDisk::Read(int handle, std::span<std::uint8_t> buffer, int& count) {
  count = 0;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {pc::dos::kInvalidHandle, 0};
  OpenFile& file = it->second;
  if (file.in_memory) {
    const auto size = static_cast<std::int64_t>(file.bytes.size());
    // With 100 bytes, position 90 and a buffer of 32, this gives 10 and the position ends at 100.
    // After a seek to 120 the difference is -20, which clamps to 0: end of file, reported as
    // success with count 0.
    const std::int64_t n =
        std::clamp<std::int64_t>(size - file.position, 0, static_cast<std::int64_t>(buffer.size()));
    if (n > 0)
      std::memcpy(buffer.data(), file.bytes.data() + file.position, static_cast<std::size_t>(n));
    file.position += n;
    count = static_cast<int>(n);
    return {};
  }
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t n = ::read(file.fd, buffer.data() + total, buffer.size() - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FromErrno(errno);
    // End of file: a short count, not an error.
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  count = static_cast<int>(total);
  return {};
}

pc::Disk::Result DirectoryDisk::Write(int handle, std::span<const std::uint8_t> bytes, int& count) {
  count = 0;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {pc::dos::kInvalidHandle, 0};
  // A file read into memory was opened for reading only.
  if (it->second.in_memory) return FromErrno(EBADF);
  std::size_t total = 0;
  while (total < bytes.size()) {
    const ssize_t n = ::write(it->second.fd, bytes.data() + total, bytes.size() - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FromErrno(errno);
    total += static_cast<std::size_t>(n);
  }
  count = static_cast<int>(total);
  return {};
}

pc::Disk::Result DirectoryDisk::Seek(int handle, std::int64_t offset, Whence whence,
                                     std::int64_t& position) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {pc::dos::kInvalidHandle, 0};
  OpenFile& file = it->second;
  if (file.in_memory) {
    // As lseek: the position may go past the end (reads there find nothing), never before the
    // start.
    const std::int64_t base = whence == Whence::kStart ? 0
                              : whence == Whence::kCurrent
                                  ? file.position
                                  : static_cast<std::int64_t>(file.bytes.size());
    // In a file of 100 bytes, -10 from the end gives 90, while -101 is refused and leaves the
    // position as it was.
    if (offset < 0 && base + offset < 0) return FromErrno(EINVAL);
    file.position = base + offset;
    position = file.position;
    return {};
  }
  const int w = whence == Whence::kStart     ? SEEK_SET
                : whence == Whence::kCurrent ? SEEK_CUR
                                             : SEEK_END;
  const off_t r = ::lseek(file.fd, static_cast<off_t>(offset), w);
  if (r < 0) return FromErrno(errno);
  position = r;
  return {};
}

pc::Disk::Result DirectoryDisk::Close(int handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {pc::dos::kInvalidHandle, 0};
  const int r = it->second.fd >= 0 ? ::close(it->second.fd) : 0;
  // The handle is gone even when close reports an error, so the descriptor is not closed twice.
  handles_.erase(it);
  return r == 0 ? Result{} : FromErrno(errno);
}

pc::Disk::Result DirectoryDisk::Delete(std::string_view name) {
  if (dir_fd_ < 0 || !ValidName(name)) return {pc::dos::kPathNotFound, 0};
  const std::string real = Resolve(name);
  // A link or a directory is refused here, while a missing file passes and gets "file not found"
  // from unlinkat.
  if (!RegularOrAbsent(real)) return {pc::dos::kAccessDenied, 0};
  if (::unlinkat(dir_fd_, real.c_str(), 0) != 0) return FromErrno(errno);
  return {};
}

pc::Disk::Result DirectoryDisk::Flush(int handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {pc::dos::kInvalidHandle, 0};
  if (it->second.fd >= 0 && ::fsync(it->second.fd) != 0) return FromErrno(errno);
  return {};
}

pc::Disk::Result DirectoryDisk::Rename(std::string_view from, std::string_view to) {
  if (dir_fd_ < 0 || !ValidName(from) || !ValidName(to)) return {pc::dos::kPathNotFound, 0};
  // The target is resolved too: renaming to "SAVE.DAT" where "save.dat" exists replaces that file
  // and keeps its spelling, rather than leaving two that differ only in case.
  const std::string source = Resolve(from), target = Resolve(to);
  struct stat st {};
  if (::fstatat(dir_fd_, source.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return FromErrno(errno);
  if (!S_ISREG(st.st_mode) || !RegularOrAbsent(target)) return {pc::dos::kAccessDenied, 0};
  if (::renameat(dir_fd_, source.c_str(), dir_fd_, target.c_str()) != 0) return FromErrno(errno);
  // The new directory entry must reach the disk too, or a crash could bring the old one back.
  if (::fsync(dir_fd_) != 0) return FromErrno(errno);
  return {};
}

bool DirectoryDisk::RegularOrAbsent(const std::string& real) const {
  struct stat st {};
  // Any failure other than "no such entry" counts as not regular, so callers refuse when they
  // cannot tell.
  if (::fstatat(dir_fd_, real.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

// Looks for one name only. A symbolic link is not found here, although Open would read through it.
pc::Disk::Result DirectoryDisk::FindFirst(std::string_view name) {
  if (dir_fd_ < 0 || !ValidName(name)) return {pc::dos::kNoMoreFiles, 0};
  struct stat st {};
  if (::fstatat(dir_fd_, Resolve(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode)) {
    return {pc::dos::kNoMoreFiles, 0};
  }
  return {};
}

FilePrinter::~FilePrinter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool FilePrinter::Send(std::uint8_t byte) {
  // Without a path the byte is dropped and still counts as printed.
  if (path_.empty()) return true;
  if (failed_) return false;
  if (file_ == nullptr) {
    // Opened at the first byte, so a session that prints nothing creates no file. One failed open
    // is remembered and not tried again.
    file_ = std::fopen(path_.c_str(), "ab");
    if (file_ == nullptr) {
      failed_ = true;
      return false;
    }
  }
  if (std::fputc(byte, file_) == EOF) return false;
  // Flushed at each byte, so output does not sit in the buffer if the program is killed.
  std::fflush(file_);
  return true;
}

}  // namespace veldo::host
