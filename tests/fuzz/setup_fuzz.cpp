// Reads arbitrary bytes as SETUP.DAT, through the field reader directly and through the
// configuration reader on a disk that holds only that file.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/devices.h"
#include "services/field_reader.h"
#include "shell/setup.h"

namespace {

// A disk holding one file, SETUP.DAT, read in whatever pieces the caller asks for.
class OneFileDisk final : public veldo::pc::Disk {
 public:
  OneFileDisk(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}

  Result Open(std::string_view name, Access access, int& handle) override {
    if (name != "SETUP.DAT") return {veldo::pc::dos::kFileNotFound, 0};
    if (access != Access::kRead) return {veldo::pc::dos::kAccessDenied, 0};
    handle = 5;
    open_ = true;
    position_ = 0;
    return {};
  }
  Result Create(std::string_view, int&) override { return {veldo::pc::dos::kAccessDenied, 0}; }
  Result Read(int handle, std::span<std::uint8_t> buffer, int& count) override {
    count = 0;
    if (handle != 5 || !open_) return {veldo::pc::dos::kInvalidHandle, 0};
    const std::size_t n = std::min(buffer.size(), bytes_.size() - position_);
    if (n > 0) std::memcpy(buffer.data(), bytes_.data() + position_, n);
    position_ += n;
    count = static_cast<int>(n);
    return {};
  }
  Result Write(int, std::span<const std::uint8_t>, int&) override {
    return {veldo::pc::dos::kAccessDenied, 0};
  }
  Result Seek(int handle, std::int64_t offset, Whence whence, std::int64_t& position) override {
    if (handle != 5 || !open_) return {veldo::pc::dos::kInvalidHandle, 0};
    std::int64_t base = whence == Whence::kStart     ? 0
                        : whence == Whence::kCurrent ? static_cast<std::int64_t>(position_)
                                                     : static_cast<std::int64_t>(bytes_.size());
    position_ = static_cast<std::size_t>(
        std::clamp<std::int64_t>(base + offset, 0, static_cast<std::int64_t>(bytes_.size())));
    position = static_cast<std::int64_t>(position_);
    return {};
  }
  Result Close(int handle) override {
    if (handle != 5 || !open_) return {veldo::pc::dos::kInvalidHandle, 0};
    open_ = false;
    return {};
  }
  Result Delete(std::string_view) override { return {veldo::pc::dos::kAccessDenied, 0}; }
  Result FindFirst(std::string_view name) override {
    return {name == "SETUP.DAT" ? 0 : veldo::pc::dos::kNoMoreFiles, 0};
  }
  bool Open() const { return open_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool open_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every item consumes input, so the reader ends after at most size + 1 items.
  veldo::services::FieldReader reader(std::span<const std::uint8_t>(data, size));
  std::size_t items = 0;
  while (auto item = reader.Next()) {
    if (item->size() > size) std::abort();
    if (auto value = veldo::services::ParseInteger16(*item)) {
      if (*value < -32768 || *value > 32767) std::abort();
    }
    if (++items > size + 1) std::abort();
  }
  if (!reader.AtEnd()) std::abort();

  OneFileDisk disk(data, size);
  veldo::shell::SetupRecord record;
  std::string error;
  const bool ok = veldo::shell::ReadSetup(disk, record, error);
  if (disk.Open()) std::abort();  // the file is closed on every path
  if (ok && (record.display_profile < -1 || record.display_profile > 2)) std::abort();
  if (!ok && (error.empty() || error.find('\n') != std::string::npos)) std::abort();
  return 0;
}
