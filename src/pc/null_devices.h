// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Devices for an emulated PC that needs none: a host that brings no input and shows nothing, a
// disk without files, and a printer that takes every byte. The tests, the fuzz targets, the
// benchmarks and the build-time tools that draw with the program's graphics use them.

#include <cstdint>
#include <span>
#include <string_view>

#include "pc/devices.h"
#include "pc/host.h"

namespace veldo::pc {

class IdleHost final : public Host {
 public:
  void Poll(Machine&) override {}
  void WaitRetraces(Machine&, std::uint32_t) override {}
};

// Every call fails with the given result (by default: file not found).
class EmptyDisk final : public Disk {
 public:
  explicit EmptyDisk(Result failure = {dos::kFileNotFound, 0}) : failure_(failure) {}
  // From now on every call gives this result (a success too).
  void Answer(Result result) { failure_ = result; }
  Result Open(std::string_view, Access, int&) override { return failure_; }
  Result Create(std::string_view, int&) override { return failure_; }
  Result Read(int, std::span<std::uint8_t>, int&) override { return failure_; }
  Result Write(int, std::span<const std::uint8_t>, int&) override { return failure_; }
  Result Seek(int, std::int64_t, Whence, std::int64_t&) override { return failure_; }
  Result Close(int) override { return failure_; }
  Result Delete(std::string_view) override { return failure_; }
  Result FindFirst(std::string_view) override { return failure_; }

 private:
  Result failure_;
};

class NullPrinter final : public PrinterPort {
 public:
  bool Send(std::uint8_t) override { return true; }
};

}  // namespace veldo::pc
