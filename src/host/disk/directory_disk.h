// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "pc/devices.h"

namespace veldo::host {

// The program's current directory on the real file system. Names are bare file names: a name
// that holds a path separator, is "." or "..", or holds a control character never reaches the
// file system (path not found), so nothing the program builds from user input can leave the
// directory. Names are compared without regard to case, as on the original system; wildcard
// characters match only themselves.
//
// Opening for reading also takes a path as the picture directory gives it: every drive letter
// names this directory, "\" and "/" both separate folders, and each folder and the file are
// found without regard to case ("C:\PICS\7PIC.PCX" is pics/7pic.pcx here). A path never leaves
// the directory: "." and ".." are refused and no folder on the way may be a symbolic link.
//
// Only regular files are opened: a named pipe, a device or a directory in place of a file is
// refused at once, never waited on. A file opened only for reading may be a symbolic link to a
// regular file (the data files and SETUP.DAT are only read); a file opened for writing never
// is, so a save cannot reach a file elsewhere.
//
// A file opened only for reading that is not larger than kWholeReadBytes (every data file,
// picture and document is) is read into memory at the open, in one read(), and its reads are
// served from there: the loaders' small buffers then cost no system call each.
class DirectoryDisk final : public pc::Disk {
 public:
  explicit DirectoryDisk(std::string directory);
  ~DirectoryDisk() override;
  DirectoryDisk(const DirectoryDisk&) = delete;
  DirectoryDisk& operator=(const DirectoryDisk&) = delete;

  const std::string& Directory() const { return directory_; }
  // Whether the directory itself can be opened.
  bool Usable() const { return dir_fd_ >= 0; }

  Result Open(std::string_view name, Access access, int& handle) override;
  Result Create(std::string_view name, int& handle) override;
  Result Read(int handle, std::span<std::uint8_t> buffer, int& count) override;
  Result Write(int handle, std::span<const std::uint8_t> bytes, int& count) override;
  Result Seek(int handle, std::int64_t offset, Whence whence, std::int64_t& position) override;
  Result Close(int handle) override;
  Result Delete(std::string_view name) override;
  Result FindFirst(std::string_view name) override;
  Result Flush(int handle) override;
  Result CreateTemporary(std::string_view like, std::string& name, int& handle) override;
  Result Rename(std::string_view from, std::string_view to) override;
  std::string LastOpenFailure() const override { return last_open_failure_; }

  static bool ValidName(std::string_view name);

  // The largest file read into memory at its open.
  static constexpr std::int64_t kWholeReadBytes = 1 << 20;

 private:
  // The entry's real name in a directory: the exact name when it exists, else a
  // case-insensitive match.
  static std::string ResolveIn(int dir_fd, std::string_view name);
  std::string Resolve(std::string_view name) const { return ResolveIn(dir_fd_, name); }
  // Opens a file for reading by a path of folders below this directory.
  Result OpenPath(std::string_view path, int& handle);
  // An open file: a descriptor, or the bytes of a file read whole and the position in them.
  struct OpenFile {
    int fd = -1;
    bool in_memory = false;
    std::vector<std::uint8_t> bytes;
    std::int64_t position = 0;
  };
  // Takes an opened file on when it is a regular file; refuses anything else. A file opened for
  // reading is read into memory when it is small enough.
  Result Adopt(int fd, Access access, int& handle);
  // A file opened for writing through the descriptor.
  static OpenFile Written(int fd);
  // Hands out the next handle for the file.
  int Keep(OpenFile file);
  // A refused open, with the few words LastOpenFailure gives for it.
  Result Refuse(Result result, const char* why);
  Result OpenFailure(int error, Access access);
  static Result FromErrno(int error);
  // Whether the entry of that real name is a regular file, or there is none (never followed).
  bool RegularOrAbsent(const std::string& real) const;

  std::string directory_;
  int dir_fd_ = -1;
  std::map<int, OpenFile> handles_;  // by DOS handle
  int next_handle_ = 5;
  std::string last_open_failure_;
};

// A printer port that appends every byte to a file (or discards them without one).
class FilePrinter final : public pc::PrinterPort {
 public:
  explicit FilePrinter(std::string path = {}) : path_(std::move(path)) {}
  ~FilePrinter() override;
  bool Send(std::uint8_t byte) override;

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace veldo::host
