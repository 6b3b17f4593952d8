// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own modules, opened only when they are needed: beside the running program (the
// build tree), else in the module directory of an installation, relative to the program's
// bin/ directory (../lib/<architecture>/veldo/).
#pragma once

#include <string>

namespace veldo::host {

// Opens the module file (for example "veldo-window.so"); null when it cannot be opened, with
// `path` the place tried and `why` the loader's reason.
// `why` when no file of that name is in either place: the module is not installed.
inline constexpr const char* kModuleNotInstalled = "not installed";

void* OpenProgramModule(const std::string& file, std::string& path, std::string& why);

}  // namespace veldo::host
