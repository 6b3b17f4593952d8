// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "pc/devices.h"

namespace veldo::host {

// The program's directory in the browser, kept in the browser's storage. It forwards every call
// to the disk it wraps (every one: a call left to the base class would answer for the disk and
// refuse, as a missing rename once made every save fail) and tells the page when the directory
// has changed, so the page can save it: after a file created (a temporary one too) or opened
// for writing is closed, after a file is renamed, and after a file is deleted. Before a file is
// opened or looked up it tells the page the name (as the program gives it, a path perhaps), so
// that a shipped file still on its way (a picture) is in the directory by then.
class SavingDisk final : public pc::Disk {
 public:
  using Opening = std::function<void(std::string_view name)>;
  SavingDisk(pc::Disk& disk, std::function<void()> changed, Opening opening = {})
      : disk_(&disk), changed_(std::move(changed)), opening_(std::move(opening)) {}

  Result Open(std::string_view name, Access access, int& handle) override;
  Result Create(std::string_view name, int& handle) override;
  Result Read(int handle, std::span<std::uint8_t> buffer, int& count) override {
    return disk_->Read(handle, buffer, count);
  }
  Result Write(int handle, std::span<const std::uint8_t> bytes, int& count) override {
    return disk_->Write(handle, bytes, count);
  }
  Result Seek(int handle, std::int64_t offset, Whence whence, std::int64_t& position) override {
    return disk_->Seek(handle, offset, whence, position);
  }
  Result Close(int handle) override;
  Result Delete(std::string_view name) override;
  Result FindFirst(std::string_view name) override;
  Result Flush(int handle) override { return disk_->Flush(handle); }
  Result CreateTemporary(std::string_view like, std::string& name, int& handle) override;
  Result Rename(std::string_view from, std::string_view to) override;
  std::string LastOpenFailure() const override { return disk_->LastOpenFailure(); }

 private:
  // Notes the handle of a file created: creating one changes the directory even if nothing is
  // written to it.
  Result Created(Result result, int handle);

  pc::Disk* disk_;
  std::function<void()> changed_;
  Opening opening_;
  std::set<int> writable_;  // handles whose file may have changed
};

// The printer of the browser build: each printout becomes a text file the page offers for
// download, named after the document it prints.
class DownloadPrinter final : public pc::PrinterPort {
 public:
  using Deliver = std::function<void(const std::string& file_name, const std::string& text)>;
  explicit DownloadPrinter(Deliver deliver) : deliver_(std::move(deliver)) {}

  bool Send(std::uint8_t byte) override {
    job_.push_back(byte);
    return true;
  }
  // Hands the printout to the page; a job without a byte gives no file. Nothing needs saying on
  // the screen: the page shows the download.
  std::string EndJob(std::string_view job_name) override;

 private:
  Deliver deliver_;
  std::string job_;
};

// A printout's bytes as UTF-8 text: code page 437 characters shown as they print, line feeds
// and form feeds kept, carriage returns (which only return the print head) and other control
// bytes dropped, and the printer's ESC codes (ESC and the byte after it) left out.
std::string PrintoutText(std::string_view bytes);

// The download's file name for a printout: the job name with ".txt" added, every character
// other than a letter, digit, '.', '-' or '_' replaced by '_'; "PRINTOUT.txt" without a name.
std::string PrintoutFileName(std::string_view job_name);

}  // namespace veldo::host
