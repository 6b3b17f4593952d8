// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veldo::app {

// What --version prints for the program named: its name and version, the copyright and the
// licence, one line each.
std::string VersionText(std::string_view program);

// Writes text to standard output and flushes it. A write that fails (a full disk, a closed
// pipe) is reported on standard error; gives the exit status: 0 written, 1 failed.
int WriteOut(std::string_view program, std::string_view text);

// Reports a wrong option or argument in one line, with the pointer to --help on a second, on
// standard error; gives the exit status of a wrong command line, 2.
int UsageError(std::string_view program, std::string_view message);

// One option a program takes: its name as typed ("--profile", "-h") and whether a value follows
// it, as the next argument or after "=" ("--profile 2", "--profile=2").
struct OptionSpec {
  std::string_view name;
  bool takes_value = false;
};

// One item of a command line, as the reader takes it.
struct Argument {
  enum class Kind {
    kOption,   // name is the option's; value holds its value when it takes one
    kOperand,  // value is the argument (anything not an option, and everything after "--")
    kError,    // value is a one-line message on what is wrong
    kEnd,
  };
  Kind kind = Kind::kEnd;
  std::string name;
  std::string value;
};

// Reads a command line item by item against the options a program takes. A value may start
// with a dash, so "--profile -1" works; "-" alone is an operand.
class ArgumentReader {
 public:
  ArgumentReader(int argc, char** argv, std::vector<OptionSpec> options);
  Argument Next();

 private:
  int argc_;
  char** argv_;
  std::vector<OptionSpec> options_;
  int next_ = 1;
  bool options_done_ = false;
};

// The pointer to --help that follows a message on a wrong command line.
std::string TryHelp(std::string_view program);

}  // namespace veldo::app
