// SPDX-License-Identifier: GPL-3.0-or-later
// The window (the graphics profiles) lives in a module of its own, veldo-window.so beside the
// program or in the installation's module directory, so that the text profiles load only what the
// terminal needs: the window's video libraries are opened only when a graphics profile starts.
#pragma once

#include "app/setup.h"
#include "pc/devices.h"

namespace veldo::app {

// What the program hands the module: the devices it made and the settings it read.
struct WindowRequest {
  int version;  // kWindowRequestVersion: the module and the program come from one build
  pc::Disk* disk;
  pc::PrinterPort* printer;
  const SetupRecord* setup;
  bool mouse;
};
inline constexpr int kWindowRequestVersion = 1;

// The module's entry points, by these names.
inline constexpr const char* kWindowEntry = "veldo_run_window";
using WindowEntry = int (*)(const WindowRequest*);
inline constexpr const char* kDisplayProbeEntry = "veldo_graphical_display_present";
using DisplayProbeEntry = int (*)();

// Opens the module beside the running program and runs the program in a window; the exit
// status. When the module cannot be opened, says so on standard error in one line and returns
// 2.
int RunInWindow(pc::Disk& disk, pc::PrinterPort& printer, const SetupRecord& setup, bool mouse);

// Whether the window module is installed beside the program (it comes in a package of its own).
bool WindowModuleInstalled();

// Whether a window can be shown here (a graphical display that the module's video library
// reaches); false when the module cannot be opened.
bool GraphicalDisplayPresent();

}  // namespace veldo::app
