#pragma once

#include <string>

#include "pc/devices.h"
#include "shell/shell.h"

namespace veldo::shell {

// Reads SETUP.DAT from the program's directory: the reserved number, the picture directory and
// the display profile, separated by commas or line ends. Returns false with a one-line reason
// when the file is missing or unreadable, an item is missing or not a number where a number
// belongs, or the profile is not one of -1, 0, 1 and 2.
bool ReadSetup(pc::Disk& disk, SetupRecord& record, std::string& error);

}  // namespace veldo::shell
