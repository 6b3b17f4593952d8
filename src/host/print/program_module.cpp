// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/print/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

namespace veldo::host {

namespace {

// The directory of the running program, with its final slash; empty when unknown.
std::string ProgramDirectory() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  path.resize(static_cast<std::size_t>(n));
  // Keeps everything through the last slash: "/opt/x/bin/prog" becomes "/opt/x/bin/".
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

void* OpenProgramModule(const std::string& file, std::string& path, std::string& why) {
  const std::string directory = ProgramDirectory();
  // Preset to the place beside the program, so a caller still gets a path to name when neither
  // place holds the file.
  path = directory + file;
  bool found = false;
  for (const std::string& place :
       {directory + file, directory + "../" VELDO_MODULE_DIR "/" + file}) {
    if (::access(place.c_str(), R_OK) != 0) continue;
    path = place;
    found = true;
    break;
  }
  if (!found) {
    why = kModuleNotInstalled;
    return nullptr;
  }
  // RTLD_NOW resolves the module's symbols here, so a missing one fails at this point with a
  // reason instead of at a first call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = ::dlerror();
    why = error != nullptr ? error : path;
  }
  return handle;
}

}  // namespace veldo::host
