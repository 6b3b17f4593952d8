// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace veldo::pc {

// DOS error codes the file services hand back.
namespace dos {
inline constexpr int kOk = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kDriveNotReady = 21;
inline constexpr int kReadFault = 30;
}  // namespace dos

// The program's current directory, reached by bare file names. A host or a test supplies it.
// Every call returns a DOS error code (0 on success); a failing call may also report a critical
// error code (the code the critical-error interrupt would have received), or 0 for none.
class Disk {
 public:
  enum class Access { kRead, kWrite, kReadWrite };
  enum class Whence { kStart, kCurrent, kEnd };
  struct Result {
    int error = dos::kOk;
    int critical = 0;
  };

  virtual ~Disk() = default;
  virtual Result Open(std::string_view name, Access access, int& handle) = 0;
  virtual Result Create(std::string_view name, int& handle) = 0;
  virtual Result Read(int handle, std::span<std::uint8_t> buffer, int& count) = 0;
  virtual Result Write(int handle, std::span<const std::uint8_t> bytes, int& count) = 0;
  virtual Result Seek(int handle, std::int64_t offset, Whence whence, std::int64_t& position) = 0;
  virtual Result Close(int handle) = 0;
  virtual Result Delete(std::string_view name) = 0;
  // Whether a directory entry matches the name (a literal name: wildcard characters match only
  // themselves).
  virtual Result FindFirst(std::string_view name) = 0;
  // Puts what was written through the handle on the disk itself (not only in a cache).
  virtual Result Flush(int /*handle*/) { return {}; }
  // Creates and opens for writing a new file that will replace the file named like: a file of
  // its own under a name the disk makes, that nobody can guess in advance and no entry had
  // before (so it is never one someone planted), handed back in name. It takes like's
  // permissions when like exists. What an earlier replace of like that was cut short left
  // behind is removed first. A disk that cannot do it refuses.
  virtual Result CreateTemporary(std::string_view /*like*/, std::string& /*name*/,
                                 int& /*handle*/) {
    return {dos::kAccessDenied, 0};
  }
  // Gives a file a new name, replacing a file of that name in one step, and makes the change
  // itself durable. A disk that cannot do it refuses.
  virtual Result Rename(std::string_view /*from*/, std::string_view /*to*/) {
    return {dos::kAccessDenied, 0};
  }
  // Why the last Open failed, in a few words for a message ("is a directory"); empty when the
  // disk cannot say more than the error code.
  virtual std::string LastOpenFailure() const { return {}; }
};

// The printer port: a sink of bytes.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Returns false when the printer cannot take the byte.
  virtual bool Send(std::uint8_t byte) = 0;
  // Ends one printout: everything sent since the last call is one job, named after the document
  // it prints (for example "REX.HEA"). Hands back one line for the user when something needs
  // saying (the printer could not be reached, and where the printout went instead); empty
  // otherwise. The port never blocks the program while the job goes out.
  virtual std::string EndJob(std::string_view /*job_name*/) { return {}; }
};

}  // namespace veldo::pc
