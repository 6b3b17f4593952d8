// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_module.h"

#include <dlfcn.h>

#include <iostream>
#include <string>

#include "host/print/program_module.h"

namespace veldo::app {
namespace {

constexpr const char* kWindowModule = "veldo-window.so";

// When the result is null, why tells a module that is not installed, kModuleNotInstalled, from one
// that failed to open; WindowModuleInstalled and RunInWindow depend on that difference.
void* OpenModule(std::string& module, std::string& why) {
  return host::OpenProgramModule(kWindowModule, module, why);
}

}  // namespace

bool WindowModuleInstalled() {
  std::string module, why;
  // A module that is there but cannot be opened still counts as installed.
  return OpenModule(module, why) != nullptr || why != host::kModuleNotInstalled;
}

bool GraphicalDisplayPresent() {
  std::string module, why;
  void* handle = OpenModule(module, why);
  if (handle == nullptr) return false;
  // dlsym finds the entry by its plain name, which works because the module declares it extern
  // "C"; a module without it gives null and so false.
  const auto probe = reinterpret_cast<DisplayProbeEntry>(::dlsym(handle, kDisplayProbeEntry));
  return probe != nullptr && probe() != 0;
}

int RunInWindow(pc::Disk& disk, pc::PrinterPort& printer, const SetupRecord& setup, bool mouse) {
  std::string module, why;
  void* handle = OpenModule(module, why);
  if (handle == nullptr && why == host::kModuleNotInstalled) {
    std::cerr << "veldo: cannot open a window: the window module is not installed (install the "
                 "package veldo-window)\n";
    return 2;
  }
  if (handle == nullptr) {
    std::cerr << "veldo: cannot open a window: " << why << "\n";
    return 2;
  }
  const auto entry = reinterpret_cast<WindowEntry>(::dlsym(handle, kWindowEntry));
  if (entry == nullptr) {
    std::cerr << "veldo: cannot open a window: " << module << " is not VELDO's window module\n";
    return 2;
  }
  // Holds pointers to the caller's objects, not copies. They stay valid because the entry returns
  // only when the program in the window has ended.
  const WindowRequest request{kWindowRequestVersion, &disk, &printer, &setup, mouse};
  // The module stays loaded: what it registered with the system libraries (exit handlers)
  // may still run when the process ends.
  return entry(&request);
}

}  // namespace veldo::app
