// SPDX-License-Identifier: GPL-3.0-or-later
// The window module's entry: runs the program on the window host for the program that loaded
// it (see app/window_module.h).
#include <iostream>

#include "app/launch.h"
#include "app/logo_icon.h"
#include "app/window_module.h"
#include "host/sdl/sdl_host.h"

extern "C" __attribute__((visibility("default"))) int veldo_run_window(
    const veldo::app::WindowRequest* request) {
  using namespace veldo;
  if (request == nullptr || request->version != app::kWindowRequestVersion) {
    std::cerr << "veldo: cannot open a window: the window module is from another build\n";
    return 2;
  }
  host::SdlHost sdl(request->mouse);
  constexpr int kIconSize = 64;
  sdl.SetIcon(app::LogoIcon(kIconSize), kIconSize);
  return app::RunOn(sdl, *request->disk, *request->printer, *request->setup,
                    "cannot open a window: ");
}

extern "C" __attribute__((visibility("default"))) int veldo_graphical_display_present() {
  return veldo::host::GraphicalDisplayPresent() ? 1 : 0;
}
