// SPDX-License-Identifier: GPL-3.0-or-later
// Where the PDFs of printouts go: the folder the user keeps documents in, and how a path in it
// is put on the one footer line a printout gets.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace veldo::host {

// The environment as the program reads it: the value of a variable, or null when it is unset.
using Environment = std::function<const char*(const char*)>;

// The folder for the PDFs: the documents folder of the desktop's user directories (the
// XDG_DOCUMENTS_DIR of user-dirs.dirs in $XDG_CONFIG_HOME, else ~/.config, else the variable
// itself) when it exists and is not the home folder, else ~/Documents when it exists, with the
// subfolder VELDO in either; else the working directory. Nothing is created here.
std::string PrintoutFolder(const Environment& environment, const std::string& working_directory);

// Makes the folder when it is missing (not its parents); false with errno when it cannot be.
bool MakeFolderIfMissing(const std::string& folder);

// The path as the footer shows it: the home folder as "~", in code page 437 ("?" for what the
// code page cannot show).
std::string ShownPath(std::string_view path, std::string_view home);

// One line of at most `columns` characters: prefix, path, suffix. A path too long is cut from
// the left behind "...", down to its last part; when even that leaves no room, the end of the
// line goes.
std::string FitLine(std::string_view prefix, std::string_view path, std::string_view suffix,
                    std::size_t columns);

}  // namespace veldo::host
