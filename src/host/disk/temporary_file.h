// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "pc/result.h"

namespace veldo::host {

// The temporary files through which a file is replaced. A temporary is a new file in the same
// directory, named after the file it will replace with a random part nobody can guess in
// advance ("REX.HEA.K3J9AQ2Z.TMP"), created with O_CREAT | O_EXCL | O_NOFOLLOW: it is never an
// entry someone planted, so nothing written to it can reach a file elsewhere.

// Whether a directory entry is a temporary for the file named like, as a replace makes them or
// as earlier versions did ("REX.HEA.TMP", "SETUP.DAT.new-1234"); letters in any case.
bool IsTemporaryFor(std::string_view entry, std::string_view like);

// Removes what a replace of the file named like left behind when it was cut short. Only a
// regular file with one link is removed, never followed: a symbolic link, a directory or a file
// with another name elsewhere stays as it is.
void RemoveStaleTemporaries(int dir_fd, std::string_view like);

// Creates the temporary for the file named like and opens it for writing; -1 with errno set on
// failure. It takes like's permissions when like is a regular file (a private file stays
// private), else those the umask gives a new file. The name goes to name.
int CreateTemporaryFor(int dir_fd, std::string_view like, std::string& name);

// Replaces the file at path with the bytes through a temporary (above), so the file is either
// the old one or the new one whole, never a mixture. With modified, the new file carries that
// time; durable puts the file and the new directory entry on the disk before returning. The
// failure names the path and the reason.
struct ReplaceOptions {
  std::optional<std::timespec> modified;
  bool durable = true;
};
pc::Result<> ReplaceFileAt(const std::string& path, std::string_view bytes,
                           const ReplaceOptions& options = {});

}  // namespace veldo::host
