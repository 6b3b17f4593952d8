#pragma once

// Devices for an emulated PC that needs none: a host that brings no input and shows nothing, a
// disk without files, and a printer that takes every byte. They depend on pc/ alone, so tests,
// fuzz targets and benchmarks can all use them.

#include <cstdint>
#include <span>
#include <string_view>

#include "pc/machine.h"

namespace veldo::testing {

class IdleHost final : public pc::Host {
 public:
  void Poll(pc::Machine&) override {}
  void WaitRetraces(pc::Machine&, std::uint32_t) override {}
};

// Every call fails with the given result (by default: file not found).
class EmptyDisk final : public pc::Disk {
 public:
  explicit EmptyDisk(Result failure = {pc::dos::kFileNotFound, 0}) : failure_(failure) {}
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

class NullPrinter final : public pc::PrinterPort {
 public:
  bool Send(std::uint8_t) override { return true; }
};

}  // namespace veldo::testing
