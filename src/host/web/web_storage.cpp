// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/web/web_storage.h"

#include "pc/cp437.h"

namespace veldo::host {

pc::Disk::Result SavingDisk::Open(std::string_view name, Access access, int& handle) {
  if (opening_) opening_(name);
  const Result result = disk_->Open(name, access, handle);
  if (result.error == pc::dos::kOk && access != Access::kRead) writable_.insert(handle);
  return result;
}

pc::Disk::Result SavingDisk::FindFirst(std::string_view name) {
  if (opening_) opening_(name);
  return disk_->FindFirst(name);
}

pc::Disk::Result SavingDisk::Created(Result result, int handle) {
  if (result.error == pc::dos::kOk) writable_.insert(handle);
  return result;
}

pc::Disk::Result SavingDisk::Create(std::string_view name, int& handle) {
  const Result result = disk_->Create(name, handle);
  return Created(result, handle);
}

pc::Disk::Result SavingDisk::CreateTemporary(std::string_view like, std::string& name,
                                             int& handle) {
  const Result result = disk_->CreateTemporary(like, name, handle);
  return Created(result, handle);
}

pc::Disk::Result SavingDisk::Close(int handle) {
  const Result result = disk_->Close(handle);
  // Whatever the close reports, the handle is gone and its file may have changed.
  if (writable_.erase(handle) > 0) changed_();
  return result;
}

pc::Disk::Result SavingDisk::Rename(std::string_view from, std::string_view to) {
  const Result result = disk_->Rename(from, to);
  if (result.error == pc::dos::kOk) changed_();
  return result;
}

pc::Disk::Result SavingDisk::Delete(std::string_view name) {
  const Result result = disk_->Delete(name);
  if (result.error == pc::dos::kOk) changed_();
  return result;
}

std::string DownloadPrinter::EndJob(std::string_view job_name) {
  if (job_.empty()) return {};
  const std::string text = PrintoutText(job_);
  job_.clear();
  deliver_(PrintoutFileName(job_name), text);
  return {};
}

std::string PrintoutText(std::string_view bytes) {
  constexpr unsigned char kEscape = 27, kLineFeed = 10, kFormFeed = 12, kTab = 9;
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == kEscape) {
      ++i;  // the code's letter
    } else if (c == kLineFeed || c == kFormFeed || c == kTab) {
      text += static_cast<char>(c);
    } else if (c < 32 || c == 127) {
      // carriage return and the other control bytes move the head but print nothing
    } else if (c < 128) {
      text += static_cast<char>(c);
    } else {
      text += pc::Cp437ToUtf8(c);
    }
  }
  return text;
}

std::string PrintoutFileName(std::string_view job_name) {
  std::string name;
  for (const char c : job_name) {
    const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
    name += safe ? c : '_';
  }
  // A name of dots alone would be no file name at all.
  if (name.find_first_not_of('.') == std::string::npos) name = "PRINTOUT";
  return name + ".txt";
}

}  // namespace veldo::host
