// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/file_services.h"

#include <algorithm>
#include <cctype>

namespace veldo::services {

// Wraps the calls of disk_ in numeric results and builds whole-file reading, replacing and removal
// on them. Names pass through DiskName, which keeps at most 79 characters and stops at a zero
// byte; a name left empty goes to UnusableName and never reaches the disk. Guarded runs each disk
// call and records its outcome in error_ and critical_, which LastFailure turns into words. Each
// guarded call overwrites that record, so a reason has to be taken before the next one.
std::string FileServices::DiskName(std::string_view name) {
  std::string out(name.substr(0, 79));
  if (auto zero = out.find('\0'); zero != std::string::npos) out.resize(zero);
  return out;
}

// Returns 0 on success, otherwise one code made from both parts of the result: critical 1 to 3
// becomes kDriveNotReady, 4 and up is returned itself, and without a critical value the plain
// error stands. error_ keeps the plain error either way. Only the call that found guard_installed_
// clear clears it again.
template <typename Call>
int FileServices::Guarded(Call call) {
  critical_ = 0;
  const bool installed_here = !guard_installed_;
  guard_installed_ = true;
  const pc::Disk::Result r = call();
  if (installed_here) guard_installed_ = false;
  critical_ = r.critical;
  error_ = r.error;
  if (r.error == 0) return 0;
  int code = r.error;
  if (r.critical >= 1 && r.critical <= 3) {
    code = pc::dos::kDriveNotReady;
  } else if (r.critical >= 4) {
    code = r.critical;
  }
  // The low byte is read as signed, so a code of 255 comes back as -1.
  return static_cast<std::int8_t>(code & 0xFF);
}

int FileServices::OpenFile(std::string_view name, int access, int sharing, int& handle) {
  (void)sharing;  // the emulated disk has no sharing modes; every open may share
  const std::string n = DiskName(name);
  if (n.empty()) return UnusableName();
  pc::Disk::Access a = pc::Disk::Access::kRead;
  // Only the low two bits choose the access; 0 and 3 both leave it at reading.
  if ((access & 3) == 1) a = pc::Disk::Access::kWrite;
  if ((access & 3) == 2) a = pc::Disk::Access::kReadWrite;
  return Guarded([&] { return disk_.Open(n, a, handle); });
}

// Finds the length by seeking to the end and then back to where the handle stood, so a read in
// progress can go on. A result of 0 means an empty file or a failed seek, and lengths beyond
// INT32_MAX are capped.
std::int32_t FileServices::FileLength(int handle) {
  std::int64_t here = 0, end = 0, back = 0;
  if (Guarded([&] { return disk_.Seek(handle, 0, pc::Disk::Whence::kCurrent, here); }) != 0) {
    return 0;
  }
  const int to_end = Guarded([&] { return disk_.Seek(handle, 0, pc::Disk::Whence::kEnd, end); });
  const int to_back =
      Guarded([&] { return disk_.Seek(handle, here, pc::Disk::Whence::kStart, back); });
  if (to_end != 0 || to_back != 0) return 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>(end, INT32_MAX));
}

// A full buffer gives 0 and a short read gives -1: 40 bytes left for a buffer of 100 set
// bytes_read to 40. The -1 is not recorded in error_, which stays 0. An empty buffer succeeds at
// once and leaves bytes_read as it was.
int FileServices::ReadBlock(int handle, std::span<std::uint8_t> buffer, int& bytes_read) {
  if (buffer.empty()) return 0;
  int got = 0;
  const int result = Guarded([&] { return disk_.Read(handle, buffer, got); });
  if (result != 0) {
    // On a disk error the count is the size asked for, so callers must look at the result before
    // trusting it.
    bytes_read = static_cast<int>(buffer.size());
    return result;
  }
  bytes_read = got;
  return got < static_cast<int>(buffer.size()) ? -1 : 0;
}

// The string's present size is the number of bytes wanted, and it is not shrunk after a short
// read; bytes_read tells how much is new.
int FileServices::ReadIntoString(int handle, std::string& text, int& bytes_read) {
  if (text.empty()) {
    bytes_read = 0;
    return -1;
  }
  return ReadBlock(
      handle, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(text.data()), text.size()),
      bytes_read);
}

int FileServices::CloseFile(int handle) {
  return Guarded([&] { return disk_.Close(handle); });
}

int FileServices::FindFirst(std::string_view name, int attributes) {
  (void)attributes;  // only ordinary files are ever looked for
  const std::string n = DiskName(name);
  if (n.empty()) return UnusableName();
  return Guarded([&] { return disk_.FindFirst(n); });
}

int FileServices::CreateFile(std::string_view name, int& handle) {
  const std::string n = DiskName(name);
  if (n.empty()) return UnusableName();
  return Guarded([&] { return disk_.Create(n, handle); });
}

int FileServices::CreateTemporary(std::string_view like, std::string& temporary, int& handle) {
  const std::string n = DiskName(like);
  if (n.empty()) return UnusableName();
  return Guarded([&] { return disk_.CreateTemporary(n, temporary, handle); });
}

// A short write is not turned into an error here, so the caller has to compare bytes_written with
// the size it passed.
int FileServices::WriteBlock(int handle, std::span<const std::uint8_t> bytes, int& bytes_written) {
  bytes_written = 0;
  if (bytes.empty()) return 0;
  return Guarded([&] { return disk_.Write(handle, bytes, bytes_written); });
}

int FileServices::Flush(int handle) {
  return Guarded([&] { return disk_.Flush(handle); });
}

int FileServices::Rename(std::string_view from, std::string_view to) {
  const std::string f = DiskName(from), t = DiskName(to);
  if (f.empty() || t.empty()) return UnusableName();
  return Guarded([&] { return disk_.Rename(f, t); });
}

int FileServices::DeleteFile(std::string_view name) {
  const std::string n = DiskName(name);
  if (n.empty()) return UnusableName();
  return Guarded([&] { return disk_.Delete(n); });
}

// Fills in the same record as Guarded, so LastFailure also works for a name that never reached the
// disk.
int FileServices::UnusableName() {
  critical_ = 0;
  error_ = pc::dos::kPathNotFound;
  return pc::dos::kPathNotFound;
}

pc::Failure FileServices::LastFailure(DiskTask task) const {
  return pc::Fail(DiskFailureReason(error_, critical_, task));
}

// Writes everything to a temporary file and renames it to name only after the flush and close
// succeed, so a failure before the rename leaves the file under that name untouched. Empty bytes
// are valid and make an empty file.
pc::Result<> FileServices::ReplaceFile(std::string_view name, std::span<const std::uint8_t> bytes) {
  int handle = -1;
  std::string temporary;
  if (CreateTemporary(name, temporary, handle) != 0) return LastFailure(DiskTask::kMaking);
  // The reason is taken before the clean-up calls replace the last result.
  auto abandon = [&](bool open) -> pc::Result<> {
    pc::Failure failure = LastFailure(DiskTask::kMaking);
    if (open) (void)CloseFile(handle);
    (void)DeleteFile(temporary);
    return failure;
  };
  int written = 0;
  if (WriteBlock(handle, bytes, written) != 0) return abandon(true);
  if (written != static_cast<int>(bytes.size())) {
    // A short write is a full disk.
    error_ = pc::dos::kAccessDenied;
    // DiskFailureReason tests for 9 before it looks at the error, so this is reported as a full
    // disk and not as access denied.
    critical_ = 9;
    return abandon(true);
  }
  if (Flush(handle) != 0) return abandon(true);
  // From here on the handle has already been given to CloseFile, so abandon must not close it
  // again.
  if (CloseFile(handle) != 0) return abandon(false);
  if (Rename(temporary, name) != 0) return abandon(false);
  return {};
}

// Takes the file in a single read of at most limit bytes. A longer file comes back as its first
// limit bytes with nothing to mark the cut.
pc::Result<std::vector<std::uint8_t>> FileServices::ReadFile(std::string_view name,
                                                             std::size_t limit) {
  int handle = -1;
  if (OpenFile(name, kRead, 2, handle) != 0) {
    if (error_ == pc::dos::kFileNotFound) return LastFailure();
    // The disk may say more about an open than its error code does ("is a directory").
    const std::string why = disk_.LastOpenFailure();
    return pc::Fail("cannot be opened: " + (why.empty() ? LastFailure().message : why));
  }
  std::vector<std::uint8_t> bytes(limit);
  int got = 0;
  const int read = ReadBlock(handle, bytes, got);
  // Built before CloseFile replaces the recorded result; it is used only if the read failed.
  const pc::Failure failure = pc::Fail("cannot be read: " + LastFailure().message);
  (void)CloseFile(handle);
  // A result of -1 only means the file is shorter than limit, the usual case, and the vector is
  // then cut to the bytes read.
  if (read != 0 && read != -1) return failure;
  bytes.resize(static_cast<std::size_t>(std::clamp(got, 0, static_cast<int>(bytes.size()))));
  return bytes;
}

// A file that is already absent counts as removed.
pc::Result<> FileServices::RemoveFile(std::string_view name) {
  if (DeleteFile(name) == 0 || error_ == pc::dos::kFileNotFound) return {};
  return LastFailure();
}

pc::Result<bool> FileServices::Exists(std::string_view name) {
  const int found = FindFirst(name, 0);
  if (found == -1) return LastFailure();
  return found == 0;
}

// The critical value outranks the error code. A missing file is worded by task, since while a file
// is being made it is the folder that cannot be found.
std::string DiskFailureReason(int error, int critical, DiskTask task) {
  if (critical == 9) return "the disk is full";
  if (critical >= 1 && critical <= 3) return "the disk is not ready";
  switch (error) {
    case pc::dos::kFileNotFound:
    case pc::dos::kNoMoreFiles:
      return task == DiskTask::kMaking ? "the folder is gone" : "file not found";
    case pc::dos::kAccessDenied:
      return "access denied";
    case pc::dos::kReadFault:
      return "a disk error";
    case pc::dos::kPathNotFound:
      return "not a usable file name";
    case pc::dos::kTooManyOpenFiles:
      return "too many files are open";
    case pc::dos::kDriveNotReady:
      return "the disk is not ready";
    default:
      return "the disk refused it";
  }
}

// Positions count from 1, and 0 means not found. length is measured from the start of the buffer,
// not from start: in ABCABC, looking for abc from 2 with length 6 and case ignored gives 4, but
// length 5 gives 0 because the match would end past it. Only a to z are folded.
std::uint16_t BufferSearch(std::span<const std::uint8_t> buffer, std::uint16_t start,
                           std::uint16_t length, std::string_view pattern, int case_sensitive) {
  const std::size_t limit = std::min<std::size_t>(length, buffer.size());
  const std::size_t plen = pattern.size();
  if (start == 0 || limit == 0 || plen == 0) return 0;
  auto fold = [&](std::uint8_t c) -> std::uint8_t {
    if (case_sensitive == 0 && c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 32);
    return c;
  };
  for (std::size_t pos = start - 1; pos + plen <= limit; ++pos) {
    std::size_t i = 0;
    while (i < plen && fold(buffer[pos + i]) == fold(static_cast<std::uint8_t>(pattern[i]))) ++i;
    if (i == plen) return static_cast<std::uint16_t>(pos + 1);
  }
  return 0;
}

// Overwrites target in place, its size being the number of bytes wanted and start counting from 1.
// Where the buffer runs out the rest of target stays: 5 bytes copied from start 4 into 4
// characters change only the first two. A start of 0 copies nothing.
void BufferCopy(std::span<const std::uint8_t> buffer, std::uint16_t start, std::string& target) {
  for (std::size_t i = 0; i < target.size(); ++i) {
    const std::size_t from = static_cast<std::size_t>(start) - 1 + i;
    if (start == 0 || from >= buffer.size()) break;
    target[i] = static_cast<char>(buffer[from]);
  }
}

}  // namespace veldo::services
