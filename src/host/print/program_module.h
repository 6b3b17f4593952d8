// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own modules, opened only when they are needed: beside the running program (the
// build tree), else in ../lib/veldo/ from it (an installation).
#pragma once

#include <string>

namespace veldo::host {

// Opens the module file (for example "veldo-window.so"); null when it cannot be opened, with
// `path` the place tried and `why` the loader's reason.
void* OpenProgramModule(const std::string& file, std::string& path, std::string& why);

}  // namespace veldo::host
