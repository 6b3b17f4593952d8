// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files the tests read back whole.

#include <fstream>
#include <iterator>
#include <string>

namespace veldo::testing {

// The file's bytes (empty when it cannot be read).
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace veldo::testing
