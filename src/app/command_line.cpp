// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#ifndef VELDO_VERSION
#define VELDO_VERSION "0.0.0"
#endif

namespace veldo::app {

std::string VersionText(std::string_view program) {
  return std::string(program) +
         " " VELDO_VERSION
         "\n"
         "Copyright (C) 2026 The VELDO developers\n"
         "License GPL-3.0-or-later: GNU General Public License, version 3 or later.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

int WriteOut(std::string_view program, std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush is where a full disk or a closed pipe shows: the text fits in the buffer.
  if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) return 0;
  const int error = errno;
  std::string message = std::string(program) + ": write error";
  if (error != 0) message += std::string(": ") + std::strerror(error);
  message += '\n';
  std::fputs(message.c_str(), stderr);
  return 1;
}

std::string TryHelp(std::string_view program) {
  return "Try '" + std::string(program) + " --help' for more information.\n";
}

ArgumentReader::ArgumentReader(int argc, char** argv, std::vector<OptionSpec> options)
    : argc_(argc), argv_(argv), options_(std::move(options)) {}

Argument ArgumentReader::Next() {
  if (next_ >= argc_) return {};
  const std::string arg = argv_[next_++];
  if (options_done_ || arg.size() < 2 || arg[0] != '-') {
    return {Argument::Kind::kOperand, "", arg};
  }
  if (arg == "--") {
    options_done_ = true;
    return Next();
  }
  const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
  const std::string name = arg.substr(0, equals);
  for (const OptionSpec& option : options_) {
    if (option.name != name) continue;
    if (!option.takes_value) {
      if (equals != std::string::npos) {
        return {Argument::Kind::kError, name, "option '" + name + "' takes no value"};
      }
      return {Argument::Kind::kOption, name, ""};
    }
    if (equals != std::string::npos) return {Argument::Kind::kOption, name, arg.substr(equals + 1)};
    if (next_ >= argc_) {
      return {Argument::Kind::kError, name, "option '" + name + "' needs a value"};
    }
    return {Argument::Kind::kOption, name, argv_[next_++]};
  }
  return {Argument::Kind::kError, name, "unrecognized option '" + name + "'"};
}

int UsageError(std::string_view program, std::string_view message) {
  const std::string text =
      std::string(program) + ": " + std::string(message) + "\n" + TryHelp(program);
  std::fputs(text.c_str(), stderr);
  return 2;
}

}  // namespace veldo::app
