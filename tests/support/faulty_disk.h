// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fault injection through the disk interface: a memory disk that fails one kind of call.

#include "support/stubs.h"

namespace veldo::testing {

// A disk that fails one kind of call, as a full disk, a read-only directory or a failing
// rename would.
class FaultyDisk final : public pc::Disk {
 public:
  enum class Fault { kNone, kCreate, kWrite, kShortWrite, kFlush, kClose, kRename };
  explicit FaultyDisk(MemoryDisk& disk) : disk_(disk) {}
  Fault fault = Fault::kNone;
  Result Open(std::string_view n, Access a, int& h) override { return disk_.Open(n, a, h); }
  Result Create(std::string_view n, int& h) override {
    return fault == Fault::kCreate ? Result{pc::dos::kAccessDenied, 0} : disk_.Create(n, h);
  }
  Result CreateTemporary(std::string_view like, std::string& name, int& h) override {
    return fault == Fault::kCreate ? Result{pc::dos::kAccessDenied, 0}
                                   : disk_.CreateTemporary(like, name, h);
  }
  Result Read(int h, std::span<std::uint8_t> b, int& c) override { return disk_.Read(h, b, c); }
  Result Write(int h, std::span<const std::uint8_t> b, int& c) override {
    if (fault == Fault::kWrite) {
      (void)disk_.Write(h, b.first(b.size() / 2), c);
      return {pc::dos::kAccessDenied, 9};
    }
    if (fault == Fault::kShortWrite) return disk_.Write(h, b.first(b.size() / 2), c);
    return disk_.Write(h, b, c);
  }
  Result Seek(int h, std::int64_t o, Whence w, std::int64_t& p) override {
    return disk_.Seek(h, o, w, p);
  }
  Result Close(int h) override {
    const Result r = disk_.Close(h);
    return fault == Fault::kClose ? Result{pc::dos::kReadFault, 2} : r;
  }
  Result Delete(std::string_view n) override { return disk_.Delete(n); }
  Result FindFirst(std::string_view n) override { return disk_.FindFirst(n); }
  Result Flush(int h) override {
    return fault == Fault::kFlush ? Result{pc::dos::kReadFault, 2} : disk_.Flush(h);
  }
  Result Rename(std::string_view from, std::string_view to) override {
    return fault == Fault::kRename ? Result{pc::dos::kAccessDenied, 0} : disk_.Rename(from, to);
  }

 private:
  MemoryDisk& disk_;
};

}  // namespace veldo::testing
