// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"
#include "pc/result.h"

namespace veldo::services {

// What a failed disk call was doing: a name that is not found while a file is being made or
// renamed means that the folder meant to hold it is not there.
enum class DiskTask { kFinding, kMaking };

// Thin layer over the disk, the one way to it for SETUP.DAT, the loaders, the pictures and the
// document files. Every call runs with the layer's own critical-error handler in place, so a drive
// error comes back as a plain result code and never as a prompt: 0 success, otherwise the error
// code (drive errors 1 to 3 of the handler as 21, "drive not ready"). These codes stay inside the
// services: callers above them use the calls that hand back a pc::Result, whose failure is the
// reason in plain words.
class FileServices {
 public:
  enum Access { kRead = 0, kWrite = 1, kReadWrite = 2 };

  explicit FileServices(pc::Disk& disk) : disk_(disk) {}
  explicit FileServices(pc::Machine& machine) : FileServices(machine.DiskDrive()) {}

  int OpenFile(std::string_view name, int access, int sharing, int& handle);
  // The file's length in bytes; the position is kept. 0 when a seek fails.
  std::int32_t FileLength(int handle);
  // 0 when all bytes came, -1 on a short read, the error code on failure (bytes_read then holds
  // the requested count). A count of 0 makes no call and leaves both outputs alone.
  int ReadBlock(int handle, std::span<std::uint8_t> buffer, int& bytes_read);
  // As ReadBlock into the string's bytes; an empty string gives -1 and 0 bytes.
  int ReadIntoString(int handle, std::string& text, int& bytes_read);
  int CloseFile(int handle);
  // 0 when a directory entry of that name exists.
  int FindFirst(std::string_view name, int attributes);
  int CreateFile(std::string_view name, int& handle);
  // Creates a new file of a name the disk makes (handed back in temporary) that will replace
  // the file named like, and opens it for writing.
  int CreateTemporary(std::string_view like, std::string& temporary, int& handle);
  int WriteBlock(int handle, std::span<const std::uint8_t> bytes, int& bytes_written);
  // Puts what was written through the handle on the disk itself.
  int Flush(int handle);
  // Gives the file the new name, replacing a file of that name in one step.
  int Rename(std::string_view from, std::string_view to);
  int DeleteFile(std::string_view name);

  // The last critical-error code the handler recorded (cleared before every call).
  int LastCriticalError() const { return critical_; }

  // Writes the bytes under the name without ever destroying the file of that name: they go to
  // a temporary file of the disk's making first, which is flushed to the disk and then renamed
  // over the old one, whose permissions it has taken. On failure the old file is as it was and
  // the temporary file is gone.
  pc::Result<> ReplaceFile(std::string_view name, std::span<const std::uint8_t> bytes);
  // The file's first bytes, at most limit of them. The failure says "file not found", or what
  // could not be done and why ("cannot be opened: is a directory").
  pc::Result<std::vector<std::uint8_t>> ReadFile(std::string_view name, std::size_t limit);
  // Deletes the file; a file that is not there counts as removed.
  pc::Result<> RemoveFile(std::string_view name);
  // Whether a directory entry of that name exists; a drive that cannot be read has none. A
  // failure when the disk's answer says nothing either way.
  pc::Result<bool> Exists(std::string_view name);

 private:
  // The name as the disk sees it: cut at 79 characters (and at a zero byte).
  static std::string DiskName(std::string_view name);
  template <typename Call>
  int Guarded(Call call);
  // A name the disk is never asked about.
  int UnusableName();
  // The last call's failure in words.
  pc::Failure LastFailure(DiskTask task = DiskTask::kFinding) const;

  pc::Disk& disk_;
  bool guard_installed_ = false;
  int critical_ = 0;
  int error_ = 0;  // the last call's DOS error code, before the handler's codes replace it
};

// Why a disk call failed, in plain words for a message, from its DOS error code and the code
// the critical-error handler recorded ("the disk is full", "access denied", "the folder is
// gone"); never a bare number.
std::string DiskFailureReason(int error, int critical, DiskTask task = DiskTask::kFinding);

// 1-based position of the first occurrence of pattern at or after start within the first
// length bytes of buffer; 0 when none (or start 0, empty length or pattern, or too few bytes).
// With case_sensitive 0 the letters a-z compare as A-Z.
std::uint16_t BufferSearch(std::span<const std::uint8_t> buffer, std::uint16_t start,
                           std::uint16_t length, std::string_view pattern, int case_sensitive);
// Copies as many bytes as target is long from the 1-based start position into target.
void BufferCopy(std::span<const std::uint8_t> buffer, std::uint16_t start, std::string& target);

}  // namespace veldo::services
