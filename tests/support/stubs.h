// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Test devices for the emulated PC: a directory held in memory, and the null devices of pc/
// under the names the tests use. They depend on pc/ alone, so tests, fuzz targets and
// benchmarks can all use them.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"
#include "pc/null_devices.h"

namespace veldo::testing {

// The cells of a text page as the tests read them: n characters of row r from column c (both
// counted from 1), and the attribute of one cell.
inline std::string CellText(const pc::TextMemory& text, int row, int column, int length = 1) {
  std::string s;
  for (int c = column; c < column + length; ++c) {
    s += static_cast<char>(text.Read(((row - 1) * 80 + c - 1) * 2));
  }
  return s;
}
inline int CellAttr(const pc::TextMemory& text, int row, int column) {
  return text.Read(((row - 1) * 80 + column - 1) * 2 + 1);
}

// The null devices, by the names the tests know them by.
using pc::EmptyDisk;
using pc::IdleHost;
using pc::NullPrinter;

// A directory held in memory: files by name (matched without regard to case, as the program's
// directory is), opened, read, written, created and deleted like real ones.
class MemoryDisk final : public pc::Disk {
 public:
  using Bytes = std::vector<std::uint8_t>;

  void Put(std::string_view name, std::string_view bytes) {
    files_[Key(name)] = Bytes(bytes.begin(), bytes.end());
  }
  bool Has(std::string_view name) const { return files_.count(Key(name)) != 0; }
  std::string Get(std::string_view name) const {
    const auto it = files_.find(Key(name));
    return it == files_.end() ? std::string() : std::string(it->second.begin(), it->second.end());
  }
  // How many files are open now.
  std::size_t OpenCount() const { return handles_.size(); }

  Result Open(std::string_view name, Access access, int& handle) override {
    if (!Has(name)) return {pc::dos::kFileNotFound, 0};
    handle = next_handle_++;
    handles_[handle] = {Key(name), 0, access != Access::kRead};
    return {};
  }
  Result Create(std::string_view name, int& handle) override {
    files_[Key(name)].clear();
    handle = next_handle_++;
    handles_[handle] = {Key(name), 0, true};
    return {};
  }
  // A new file named like with a number that no file has yet.
  Result CreateTemporary(std::string_view like, std::string& name, int& handle) override {
    do {
      name = std::string(like) + "." + std::to_string(next_temporary_++) + ".TMP";
    } while (Has(name));
    return Create(name, handle);
  }
  Result Read(int handle, std::span<std::uint8_t> buffer, int& count) override {
    count = 0;
    auto it = handles_.find(handle);
    if (it == handles_.end()) return {pc::dos::kInvalidHandle, 0};
    const Bytes& bytes = files_[it->second.name];
    const std::size_t at = std::min(it->second.position, bytes.size());
    const std::size_t n = std::min(buffer.size(), bytes.size() - at);
    if (n > 0) std::memcpy(buffer.data(), bytes.data() + at, n);
    it->second.position = at + n;
    count = static_cast<int>(n);
    return {};
  }
  Result Write(int handle, std::span<const std::uint8_t> data, int& count) override {
    count = 0;
    auto it = handles_.find(handle);
    if (it == handles_.end()) return {pc::dos::kInvalidHandle, 0};
    if (!it->second.writable) return {pc::dos::kAccessDenied, 0};
    Bytes& bytes = files_[it->second.name];
    if (bytes.size() < it->second.position + data.size()) {
      bytes.resize(it->second.position + data.size());
    }
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<long>(it->second.position));
    it->second.position += data.size();
    count = static_cast<int>(data.size());
    return {};
  }
  Result Seek(int handle, std::int64_t offset, Whence whence, std::int64_t& position) override {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return {pc::dos::kInvalidHandle, 0};
    const auto size = static_cast<std::int64_t>(files_[it->second.name].size());
    const std::int64_t base = whence == Whence::kStart ? 0
                              : whence == Whence::kCurrent
                                  ? static_cast<std::int64_t>(it->second.position)
                                  : size;
    position = std::max<std::int64_t>(0, base + offset);
    it->second.position = static_cast<std::size_t>(position);
    return {};
  }
  Result Close(int handle) override {
    return handles_.erase(handle) != 0 ? Result{} : Result{pc::dos::kInvalidHandle, 0};
  }
  Result Delete(std::string_view name) override {
    return files_.erase(Key(name)) != 0 ? Result{} : Result{pc::dos::kFileNotFound, 0};
  }
  Result FindFirst(std::string_view name) override {
    return Has(name) ? Result{} : Result{pc::dos::kNoMoreFiles, 0};
  }
  Result Flush(int handle) override {
    return handles_.count(handle) != 0 ? Result{} : Result{pc::dos::kInvalidHandle, 0};
  }
  Result Rename(std::string_view from, std::string_view to) override {
    auto it = files_.find(Key(from));
    if (it == files_.end()) return {pc::dos::kFileNotFound, 0};
    Bytes bytes = std::move(it->second);
    files_.erase(it);
    files_[Key(to)] = std::move(bytes);
    return {};
  }
  // The names of all files, upper-cased.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files_) names.push_back(name);
    return names;
  }

 private:
  struct OpenFile {
    std::string name;
    std::size_t position = 0;
    bool writable = false;
  };
  static std::string Key(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
  }
  std::map<std::string, Bytes> files_;
  std::map<int, OpenFile> handles_;
  int next_handle_ = 5;
  int next_temporary_ = 1;
};


}  // namespace veldo::testing
