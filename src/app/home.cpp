// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/home.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "host/disk/temporary_file.h"

namespace veldo::app {

namespace fs = std::filesystem;

namespace {

std::string Variable(const Environment& environment, const char* name) {
  const char* value = environment(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool IsSetupName(const fs::path& name) {
  std::string upper = name.string();
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper == "SETUP.DAT";
}

// Copies one file to its place through a temporary file, keeping the source's time so the next
// start sees it as current.
pc::Result<> Refresh(const fs::path& from, const fs::path& to) {
  struct stat source {};
  if (::stat(from.c_str(), &source) != 0) {
    return pc::Fail("cannot read " + from.string() + ": " +
                    std::error_code(errno, std::generic_category()).message());
  }
  struct stat target {};
  if (::stat(to.c_str(), &target) == 0 && target.st_size == source.st_size &&
      target.st_mtim.tv_sec == source.st_mtim.tv_sec &&
      target.st_mtim.tv_nsec == source.st_mtim.tv_nsec) {
    return {};
  }
  std::ifstream in(from, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) return pc::Fail("cannot read " + from.string());
  // A shipped file can be copied again from where it came: no need to wait for the disk.
  return host::ReplaceFileAt(to.string(), bytes, {source.st_mtim, false});
}

}  // namespace

pc::Result<std::string> UserHome(const Environment& environment) {
  if (std::string home = Variable(environment, "VELDO_HOME"); !home.empty()) return home;
  if (std::string xdg = Variable(environment, "XDG_DATA_HOME"); !xdg.empty() && xdg[0] == '/') {
    return xdg + "/veldo";
  }
  if (std::string home = Variable(environment, "HOME"); !home.empty()) {
    return home + "/.local/share/veldo";
  }
  return pc::Fail("neither VELDO_HOME nor HOME is set, so VELDO has no directory to work in");
}

std::string InstalledData(const std::string& executable, const std::string& configured) {
  if (!executable.empty()) {
    const fs::path beside = fs::path(executable).parent_path().parent_path() / "share" / "veldo";
    if (HasSetup(beside.string())) return beside.lexically_normal().string();
  }
  if (!configured.empty() && HasSetup(configured)) return configured;
  return {};
}

bool NamesSetup(const std::string& directory) {
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (IsSetupName(it->path().filename())) return true;
  }
  return false;
}

bool HasSetup(const std::string& directory) {
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (IsSetupName(it->path().filename()) && it->is_regular_file(ec)) return true;
  }
  return false;
}

pc::Result<> PrepareHome(const std::string& home, const std::string& data) {
  std::error_code ec;
  fs::create_directories(home, ec);
  if (ec || !fs::is_directory(home, ec)) {
    return pc::Fail("cannot create the directory " + home + (ec ? ": " + ec.message() : ""));
  }
  if (data.empty() || fs::equivalent(home, data, ec)) return {};  // installed in place
  const fs::path root(data);
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(root);
    const fs::path target = fs::path(home) / relative;
    if (it->is_directory(ec)) {
      fs::create_directories(target, ec);
      if (ec) return pc::Fail("cannot create the directory " + target.string());
      continue;
    }
    if (!it->is_regular_file(ec)) continue;
    if (it.depth() == 0 && IsSetupName(relative)) continue;  // the user's own choice
    if (pc::Result<> copied = Refresh(it->path(), target); !copied) return copied;
  }
  if (ec) return pc::Fail("cannot read the shipped data in " + data + ": " + ec.message());
  return {};
}

pc::Result<WorkingDirectory> ChooseWorkingDirectory(const Environment& environment,
                                                    const std::string& installed_data) {
  // A SETUP.DAT of any kind here makes this the working directory, so that one which cannot be
  // read (a directory, a pipe) is reported rather than passed over.
  if (NamesSetup(".")) return WorkingDirectory{".", false};
  const pc::Result<std::string> home = UserHome(environment);
  if (!home) return pc::Fail(home.Error());
  if (installed_data.empty() && !HasSetup(*home)) {
    return pc::Fail(
        "there is no SETUP.DAT in the current directory, and no installed data to "
        "prepare " +
        *home + " from");
  }
  if (pc::Result<> prepared = PrepareHome(*home, installed_data); !prepared) {
    return pc::Fail(prepared.Error());
  }
  return WorkingDirectory{*home, true};
}

}  // namespace veldo::app
