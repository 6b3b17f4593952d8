// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/print/printout_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "pc/cp437.h"
#include "pc/utf8.h"

namespace veldo::host {

namespace {

// Chooses the folder for printout PDFs, makes it, and fits its paths onto a line of limited width.
// PrintoutFolder tries the user-dirs.dirs setting, then the environment variable, then
// ~/Documents, and only looks, so MakeFolderIfMissing has to create the VELDO subfolder before a
// file can go there. ShownPath yields one byte per character shown, which lets FitLine count the
// bytes of such a path as columns.
constexpr const char* kSubfolder = "/VELDO";
constexpr const char* kDocumentsVariable = "XDG_DOCUMENTS_DIR";

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Value(const Environment& environment, const char* name) {
  const char* value = environment(name);
  return value != nullptr ? value : "";
}

std::string WithoutFinalSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The value of the documents line of a user-dirs.dirs file: a double-quoted path that is either
// absolute or starts with "$HOME/", with "\" escaping the next character. The last line that sets
// it counts, as when the shell reads the file. Empty when no line sets it.
std::string DocumentsFromUserDirs(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::string found;
  const std::string key = std::string(kDocumentsVariable) + "=";
  for (std::string line; std::getline(in, line);) {
    const std::size_t start = line.find_first_not_of(" \t");
    // The key ends in "=", so a longer name with the same start does not match, nor does a line
    // commented out with "#".
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string_view rest = std::string_view(line).substr(start + key.size());
    if (rest.empty() || rest.front() != '"') continue;
    rest.remove_prefix(1);
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '\\' && i + 1 < rest.size()) {
        value += rest[++i];
      } else if (rest[i] == '"') {
        closed = true;
        break;
      } else {
        value += rest[i];
      }
    }
    if (!closed) continue;
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
      // Dropping the 5 characters of "$HOME" keeps the slash: with home "/home/u", "$HOME/Docs"
      // becomes "/home/u/Docs".
      value = home + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      continue;
    }
    found = value;
  }
  return found;
}

}  // namespace

std::string PrintoutFolder(const Environment& environment, const std::string& working_directory) {
  const std::string home = WithoutFinalSlashes(Value(environment, "HOME"));
  if (!home.empty() && home.front() == '/') {
    std::string config = Value(environment, "XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') config = home + "/.config";
    std::string documents = DocumentsFromUserDirs(config + "/user-dirs.dirs", home);
    if (documents.empty()) documents = Value(environment, kDocumentsVariable);
    // A value of "$HOME/" must lose its slash to compare equal to home below.
    documents = WithoutFinalSlashes(documents);
    // The home folder itself is how the user directories say that there is no such folder.
    if (documents != home && IsDirectory(documents)) return documents + kSubfolder;
    if (IsDirectory(home + "/Documents")) return home + "/Documents" + kSubfolder;
  }
  return working_directory;
}

bool MakeFolderIfMissing(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0777) == 0) return true;
  if (errno != EEXIST) return false;
  if (IsDirectory(folder)) return true;
  // mkdir left EEXIST, which would not tell the caller that something other than a folder holds
  // the name.
  errno = ENOTDIR;
  return false;
}

std::string ShownPath(std::string_view path, std::string_view home) {
  std::string shown;
  // With home "/home/u", "/home/u/a" becomes "~/a", but "/home/u2" stays whole, because the match
  // must end at a slash or at the path's end.
  if (!home.empty() && home != "/" && path.substr(0, home.size()) == home &&
      (path.size() == home.size() || path[home.size()] == '/')) {
    shown = "~";
    path.remove_prefix(home.size());
  }
  while (!path.empty()) {
    const pc::Utf8Char c = pc::DecodeUtf8(path);
    // A zero length would never shorten the path, so it takes the whole rest and the loop ends.
    const std::size_t length = c.length > 0 ? c.length : path.size();
    const int code =
        c.kind == pc::Utf8Char::Kind::kCodePoint ? pc::UnicodeToCp437(c.code_point) : -1;
    shown += code > 0 ? static_cast<char>(code) : '?';
    path.remove_prefix(length);
  }
  return shown;
}

std::string FitLine(std::string_view prefix, std::string_view path, std::string_view suffix,
                    std::size_t columns) {
  static constexpr std::string_view kCut = "...";
  std::string shown(path);
  const std::size_t around = prefix.size() + suffix.size();
  if (around + shown.size() > columns) {
    // The last part of the path, with its slash, is the least that is kept.
    const std::size_t slash = path.rfind('/');
    const std::size_t least = slash == std::string_view::npos ? path.size() : path.size() - slash;
    // With 30 columns, prefix and suffix 12 together and a 24-character path, room is 30 - 12 - 3
    // = 15, so "..." and the last 15 characters fill the line exactly. The comparison keeps the
    // unsigned subtraction from wrapping.
    const std::size_t room = columns > around + kCut.size() ? columns - around - kCut.size() : 0;
    const std::size_t keep = std::min(path.size(), std::max(room, least));
    if (kCut.size() + keep < path.size()) {
      shown = std::string(kCut) + std::string(path.substr(path.size() - keep));
    }
  }
  std::string line = std::string(prefix) + shown + std::string(suffix);
  // The kept last part can still exceed room, and then the suffix loses its end first.
  if (line.size() > columns) line.resize(columns);
  return line;
}

}  // namespace veldo::host
