#pragma once

#include "pc/machine.h"
#include "shell/shell.h"

namespace veldo::app {

// The emulated PC for a display profile: the monochrome profile runs on a monochrome adapter.
inline void ConfigureMachine(pc::Machine& machine, const shell::SetupRecord& setup) {
  if (setup.display_profile < 0) machine.Bios().crtc_port = pc::BiosData::kMonoCrtc;
}

}  // namespace veldo::app
