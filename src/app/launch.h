// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "app/program.h"
#include "app/setup.h"
#include "pc/machine.h"

namespace veldo::app {

// The emulated PC for a display profile: the monochrome profile runs on a monochrome adapter.
inline void ConfigureMachine(pc::Machine& machine, const SetupRecord& setup) {
  if (setup.display_profile < 0) machine.Bios().crtc_port = pc::BiosData::kMonoCrtc;
}

// Runs the program on a real host: starts it, runs until the user quits, and stops it. A host
// that cannot start is reported on standard error in one line after the prefix; the status is
// then 2. A host with a key strip is told each screen's keys through on_keys.
template <class RealHost>
int RunOn(RealHost& host, pc::Disk& disk, pc::PrinterPort& printer, const SetupRecord& setup,
          std::string_view failure_prefix,
          std::function<void(const std::string& keys)> on_keys = {}) {
  pc::Machine machine(host, disk, printer);
  ConfigureMachine(machine, setup);
  if (const pc::Result<> started = host.Start(machine); !started) {
    std::fprintf(stderr, "veldo: %.*s%s\n", static_cast<int>(failure_prefix.size()),
                 failure_prefix.data(), started.Error().c_str());
    return 2;
  }
  Program program(machine);
  program.on_keys = std::move(on_keys);
  const int status = program.Run(setup);
  host.Stop();
  // A host that was stopped by a signal ends the process by it, now that the terminal is back.
  if constexpr (requires { host.EndByStopSignal(); }) host.EndByStopSignal();
  return status;
}

}  // namespace veldo::app
