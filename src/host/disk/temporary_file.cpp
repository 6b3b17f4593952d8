// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/disk/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>

namespace veldo::host {

namespace {

// Replaces files without exposing a half-written one: the new contents go to a temporary file
// beside the target, which is then renamed over it. ReplaceFileAt runs the whole sequence for a
// path, from clearing leftovers to the final sync, while the other functions work on an open
// directory descriptor and can be used singly. The name builder and the matcher that recognises
// leftovers share the constants below and must agree on the form of a name.
constexpr std::string_view kSuffix = ".TMP";
constexpr std::size_t kRandomLength = 8;
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Goes through unsigned char because toupper is undefined for negative values.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool AllOf(std::string_view text, int (*kind)(int)) {
  for (char c : text) {
    if (kind(static_cast<unsigned char>(c)) == 0) return false;
  }
  return !text.empty();
}

// Random bytes from the kernel; the standard library's device when the kernel gives none.
void RandomBytes(std::array<unsigned char, kRandomLength>& bytes) {
  if (::getentropy(bytes.data(), bytes.size()) == 0) return;
  std::random_device device;
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
}

std::string TemporaryName(std::string_view like) {
  std::array<unsigned char, kRandomLength> bytes{};
  RandomBytes(bytes);
  std::string name(like);
  name += '.';
  // Byte 40 gives 40 % 36 = 4, the letter E. The alphabet holds only letters and digits, which is
  // what IsTemporaryFor tests for.
  for (unsigned char b : bytes) name += kAlphabet[b % kAlphabet.size()];
  name += kSuffix;
  return name;
}

}  // namespace

// For SAVE.DAT it accepts SAVE.DAT.TMP, SAVE.DAT.K3Q9ZB1A.TMP and SAVE.DAT.new-123, but not
// SAVE.DAT itself. RemoveStaleTemporaries deletes what matches, so a looser test would cost users
// their files.
bool IsTemporaryFor(std::string_view entry, std::string_view like) {
  if (entry.size() <= like.size() || !SameLetters(entry.substr(0, like.size()), like)) {
    return false;
  }
  const std::string_view rest = entry.substr(like.size());
  if (SameLetters(rest, kSuffix)) return true;
  // A point, 8 characters and the suffix: 13 in all.
  if (rest.size() == 1 + kRandomLength + kSuffix.size() && rest[0] == '.' &&
      SameLetters(rest.substr(1 + kRandomLength), kSuffix)) {
    return AllOf(rest.substr(1, kRandomLength), std::isalnum);
  }
  constexpr std::string_view kNumbered = ".new-";
  return rest.size() > kNumbered.size() && rest.substr(0, kNumbered.size()) == kNumbered &&
         AllOf(rest.substr(kNumbered.size()), std::isdigit);
}

// Does what it can and reports nothing: a leftover that cannot be removed does not stop the save.
// The listing uses a rewound duplicate, as closedir closes its descriptor and the position is
// shared with dir_fd.
void RemoveStaleTemporaries(int dir_fd, std::string_view like) {
  const int fd = ::dup(dir_fd);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  ::rewinddir(dir);
  while (dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryFor(entry->d_name, like)) continue;
    struct stat st {};
    // Links, folders and files that also have another name are left alone.
    if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_nlink == 1) {
      ::unlinkat(dir_fd, entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

// Returns a descriptor the caller must close, or -1 with errno set; name is changed only on
// success.
int CreateTemporaryFor(int dir_fd, std::string_view like, std::string& name) {
  const std::string target(like);
  struct stat old {};
  const bool keep_mode =
      ::fstatat(dir_fd, target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
  // A file that replaces another starts private and takes the old one's mode before a byte is
  // in it; a new file gets the mode the umask leaves.
  const mode_t mode = keep_mode ? 0600 : 0666;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = TemporaryName(like);
    const int fd = ::openat(dir_fd, candidate.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // O_EXCL makes a taken name fail instead of opening that file; another random name is tried,
    // up to 100 times.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    // Set through fchmod because the umask would cut the mode given to openat. The mask 0777 drops
    // the set-user, set-group and sticky bits.
    if (keep_mode && ::fchmod(fd, old.st_mode & 0777) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlinkat(dir_fd, candidate.c_str(), 0);
      // close and unlinkat may have changed errno, which the caller reads.
      errno = error;
      return -1;
    }
    name = std::move(candidate);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

pc::Result<> ReplaceFileAt(const std::string& path, std::string_view bytes,
                           const ReplaceOptions& options) {
  const std::size_t slash = path.rfind('/');
  // The slash is kept, so "/a.txt" gives the directory "/" and not an empty name.
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  auto fail = [&](const char* what, int error) {
    return pc::Fail(std::string("cannot ") + what + " " + path + ": " + std::strerror(error));
  };
  const int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return fail("write", errno);
  RemoveStaleTemporaries(dir_fd, base);
  std::string temporary;
  const int fd = CreateTemporaryFor(dir_fd, base, temporary);
  if (fd < 0) {
    const int error = errno;
    ::close(dir_fd);
    return fail("write", error);
  }
  // Every failure before the rename ends here: the temporary is removed and the old file is
  // untouched. `open` is false once close has been called, so fd is not closed twice.
  auto abandon = [&](const char* what, int error, bool open) {
    if (open) ::close(fd);
    ::unlinkat(dir_fd, temporary.c_str(), 0);
    ::close(dir_fd);
    return fail(what, error);
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno and would loop forever, so it is reported as a full disk.
    if (n <= 0) return abandon("write", n < 0 ? errno : ENOSPC, true);
    written += static_cast<std::size_t>(n);
  }
  if (options.modified) {
    // Sets both access and modification time, and only after the last write, which would itself
    // change the latter.
    const std::array<std::timespec, 2> times{*options.modified, *options.modified};
    if (::futimens(fd, times.data()) != 0) return abandon("write", errno, true);
  }
  // The contents must reach the disk before the rename does, or a crash could leave the new name
  // on incomplete data.
  if (options.durable && ::fsync(fd) != 0) return abandon("write", errno, true);
  if (::close(fd) != 0) return abandon("write", errno, false);
  if (::renameat(dir_fd, temporary.c_str(), dir_fd, base.c_str()) != 0) {
    return abandon("replace", errno, false);
  }
  // The new directory entry reaches the disk too, or a crash could bring the old file back.
  if (options.durable && ::fsync(dir_fd) != 0) {
    const int error = errno;
    ::close(dir_fd);
    return fail("write", error);
  }
  ::close(dir_fd);
  return {};
}

}  // namespace veldo::host
