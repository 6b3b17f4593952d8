// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Links planted where a replace of a file might put its temporary file: at the names earlier
// versions used (guessable) and at the names of the form a replace uses (as a stale one left by
// a crash would be), every one leading to one file outside the directory.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace veldo::testing {

class PlantedLinks {
 public:
  enum class Kind { kHard, kSymbolic };

  PlantedLinks(const std::string& dir, const std::string& like, Kind kind) : kind_(kind) {
    outside_.Write("outside", kOutside);
    const std::string target = outside_.Path() + "/outside";
    for (const std::string& suffix :
         {std::string(".TMP"), std::string(".tmp"), ".new-" + std::to_string(::getpid()),
          std::string(".new-1"), std::string(".AAAAAAAA.TMP"), std::string(".zz99zz99.tmp")}) {
      const std::string path = dir + "/" + like + suffix;
      const int made = kind == Kind::kHard ? ::link(target.c_str(), path.c_str())
                                           : ::symlink(target.c_str(), path.c_str());
      if (made == 0) paths_.push_back(path);
    }
  }
  // How many links were planted.
  std::size_t Count() const { return paths_.size(); }

  // What went wrong: the outside file changed, or a planted link is gone or is no link to it.
  std::vector<std::string> Faults() const {
    std::vector<std::string> faults;
    const std::string target = outside_.Path() + "/outside";
    std::ifstream in(target, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str() != kOutside) faults.push_back("the outside file now holds " + text.str());
    struct stat outside {};
    ::stat(target.c_str(), &outside);
    for (const std::string& path : paths_) {
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0) {
        faults.push_back(path + " was removed");
      } else if (kind_ == Kind::kSymbolic ? !S_ISLNK(st.st_mode) : st.st_ino != outside.st_ino) {
        faults.push_back(path + " was replaced");
      }
    }
    return faults;
  }

 private:
  static constexpr const char* kOutside = "outside, not to be written";
  ScratchDir outside_;
  Kind kind_;
  std::vector<std::string> paths_;
};

}  // namespace veldo::testing
