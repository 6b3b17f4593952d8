// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "pc/devices.h"
#include "pc/display.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/text_memory.h"

namespace veldo::pc {

// The emulated PC: state and hardware semantics only, no I/O of its own. The host, the disk and
// the printer are supplied from outside.
class Machine {
 public:
  explicit Machine(Host& host, Disk& disk, PrinterPort& printer)
      : host_(&host), disk_(&disk), printer_(&printer) {}

  // Adapters.
  TextMemory& ColourText() { return colour_text_; }
  TextMemory& MonoText() { return mono_text_; }
  const TextMemory& ColourText() const { return colour_text_; }
  const TextMemory& MonoText() const { return mono_text_; }
  // The text memory of the adapter the BIOS data area names as active.
  TextMemory& ActiveText() {
    return bios_.crtc_port == BiosData::kMonoCrtc ? mono_text_ : colour_text_;
  }
  const TextMemory& ActiveText() const {
    return bios_.crtc_port == BiosData::kMonoCrtc ? mono_text_ : colour_text_;
  }
  BiosData& Bios() { return bios_; }
  const BiosData& Bios() const { return bios_; }
  PlanarDisplay& Display() { return display_; }
  const PlanarDisplay& Display() const { return display_; }

  // Attribute bit 7: blinking (true) or bright background (false).
  void SetBlink(bool blink) { blink_ = blink; }
  bool Blink() const { return blink_; }

  TextCursor& Cursor() { return cursor_; }
  const TextCursor& Cursor() const { return cursor_; }

  // Screen mode; text mode uses the text memory, the graphics modes the planar display.
  void SelectMode(ScreenMode mode);
  ScreenMode Mode() const { return display_.Mode(); }
  bool GraphicsMode() const { return display_.Mode() != ScreenMode::kText80x25; }

  Keyboard& Keys() { return keyboard_; }
  MouseDriver& Mouse() { return mouse_; }
  const MouseDriver& Mouse() const { return mouse_; }

  // Reads one key without waiting (empty when none); polls the host first.
  std::string ReadKey() {
    host_->Poll(*this);
    return keyboard_.Take();
  }
  // Lets the host bring in input without taking a key (mouse-only loops).
  void PollInput() { host_->Poll(*this); }
  // The time of one retrace count: one scan line of the display, 63.5 microseconds.
  static constexpr std::int64_t kScanLineNs = 63'500;
  // Waits for n display retraces; the host paces them.
  void WaitRetraces(std::uint32_t count) {
    retraces_ += count;
    if (count > 0) host_->WaitRetraces(*this, count);
  }
  std::uint64_t RetraceCount() const { return retraces_; }

  Disk& DiskDrive() { return *disk_; }
  PrinterPort& Printer() { return *printer_; }

 private:
  Host* host_;
  Disk* disk_;
  PrinterPort* printer_;
  TextMemory colour_text_;
  TextMemory mono_text_;
  BiosData bios_;
  PlanarDisplay display_;
  bool blink_ = true;
  TextCursor cursor_;
  Keyboard keyboard_;
  MouseDriver mouse_;
  std::uint64_t retraces_ = 0;
};

}  // namespace veldo::pc
