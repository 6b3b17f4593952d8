// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Commands the tests run through the shell, made only of the tests' own paths and words.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace veldo::testing {

// What the command wrote on its standard output (empty when it could not be started).
inline std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// Whether a program of that name is on the PATH.
inline bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace veldo::testing
