// SPDX-License-Identifier: GPL-3.0-or-later
// The command lines of veldo and veldo-run: the reader of options, --help and --version, wrong
// options, and their manual pages.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace veldo::app {
namespace {

using testing::ReadFile;

std::string Describe(const Argument& a) {
  switch (a.kind) {
    case Argument::Kind::kOption:
      return a.name + (a.value.empty() ? "" : "=" + a.value);
    case Argument::Kind::kOperand:
      return "operand " + a.value;
    case Argument::Kind::kError:
      return "error " + a.value;
    case Argument::Kind::kEnd:
      break;
  }
  return "end";
}

TEST(CommandLine, TheReaderTakesOptionsValuesAndOperands) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {{"--profile", "-1", "--mouse"}, {"--profile=-1", "--mouse"}},
      {{"--profile=2", "-h"}, {"--profile=2", "-h"}},
      {{"--printer="}, {"--printer"}},
      {{"ENTER", "--mouse", "-", "dump"},
       {"operand ENTER", "--mouse", "operand -", "operand dump"}},
      {{"--", "--mouse", "-h"}, {"operand --mouse", "operand -h"}},
      {{"--profile"}, {"error option '--profile' needs a value"}},
      {{"--mouse=1"}, {"error option '--mouse' takes no value"}},
      {{"--prof", "2"}, {"error unrecognized option '--prof'", "operand 2"}},
      {{"-x=1"}, {"error unrecognized option '-x=1'"}},
      {{"--frob=3"}, {"error unrecognized option '--frob'"}},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv{const_cast<char*>("program")};
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    ArgumentReader reader(static_cast<int>(argv.size()), argv.data(),
                          {{"--profile", true}, {"--printer", true}, {"--mouse"}, {"-h"}});
    std::vector<std::string> items;
    for (Argument a = reader.Next(); a.kind != Argument::Kind::kEnd; a = reader.Next()) {
      items.push_back(Describe(a));
    }
    EXPECT_EQ(items, c.items) << c.args.front();
  }
}

struct Outcome {
  std::string out, err;
  int status = -1;
};

// Runs a program with the arguments (a shell word list), its standard input empty; the
// standard output goes to `out` unless that names a file of its own.
Outcome RunCommand(const std::string& program, const std::string& args,
                   const std::string& out = "") {
  char dir_template[] = "/tmp/veldo-cmdline-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string out_file = out.empty() ? dir + "/out" : out;
  const std::string command = "cd '" + dir + "' && VELDO_HOME='" + dir + "/home' '" + program +
                              "' " + args + " </dev/null >'" + out_file + "' 2>'" + dir + "/err'";
  Outcome o;
  const int raw = std::system(command.c_str());
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (out.empty()) o.out = ReadFile(dir + "/out");
  o.err = ReadFile(dir + "/err");
  std::filesystem::remove_all(dir);
  return o;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Executable {
  const char* path;
  const char* name;
  const char* manual;  // the source of its manual page, in packaging/
};
const Executable kPrograms[] = {
    {VELDO_BINARY, "veldo", "veldo.1"},
    {VELDO_RUN_BINARY, "veldo-run", "veldo-run.1"},
};

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithinEightyColumns) {
  for (const Executable& p : kPrograms) {
    SCOPED_TRACE(p.name);
    for (const char* help : {"--help", "-h"}) {
      const Outcome o = RunCommand(p.path, help);
      EXPECT_EQ(o.status, 0);
      EXPECT_EQ(o.err, "");
      EXPECT_EQ(o.out.rfind(std::string("Usage: ") + p.name + " ", 0), 0u) << o.out;
      for (const std::string& line : Lines(o.out)) EXPECT_LE(line.size(), 80u) << line;
    }
    const Outcome v = RunCommand(p.path, "--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.err, "");
    const std::vector<std::string> lines = Lines(v.out);
    ASSERT_GE(lines.size(), 3u) << v.out;
    EXPECT_TRUE(
        std::regex_match(lines[0], std::regex(std::string(p.name) + " [0-9]+\\.[0-9]+\\.[0-9]+")))
        << lines[0];
    EXPECT_EQ(lines[1].rfind("Copyright (C) ", 0), 0u) << v.out;
    EXPECT_NE(v.out.find("GPL-3.0-or-later"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("NO WARRANTY"), std::string::npos) << v.out;
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  }
}

TEST(CommandLine, AWrongCommandLineIsOneLineAndAPointerToHelp) {
  struct Case {
    const char* program;
    const char* args;
    std::string message;
  };
  const Case cases[] = {
      {VELDO_BINARY, "--frobnicate", "veldo: unrecognized option '--frobnicate'"},
      {VELDO_BINARY, "--profile", "veldo: option '--profile' needs a value"},
      {VELDO_BINARY, "--profile 9", "veldo: --profile must be -1, 0, 1 or 2, not '9'"},
      {VELDO_BINARY, "--printer ''", "veldo: --printer needs a file name or none"},
      {VELDO_BINARY, "--mouse=yes", "veldo: option '--mouse' takes no value"},
      {VELDO_BINARY, "SETUP.DAT", "veldo: unexpected argument 'SETUP.DAT'"},
      {VELDO_RUN_BINARY, "--bad", "veldo-run: unrecognized option '--bad'"},
      {VELDO_RUN_BINARY, "--max-polls ten",
       "veldo-run: --max-polls must be a positive number, not 'ten'"},
      {VELDO_RUN_BINARY, "--profile=x", "veldo-run: --profile must be -1, 0, 1 or 2, not 'x'"},
      {VELDO_RUN_BINARY, "NOSUCHKEY", "veldo-run: unknown step 'NOSUCHKEY'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = RunCommand(c.program, c.args);
    const std::string name = c.message.substr(0, c.message.find(':'));
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.message + "\nTry '" + name + " --help' for more information.\n");
  }
}

TEST(CommandLine, AFailedWriteOfHelpOrVersionIsReported) {
  for (const Executable& p : kPrograms) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(p.name) + " " + option);
      const Outcome o = RunCommand(p.path, option, "/dev/full");
      EXPECT_EQ(o.status, 1);
      EXPECT_EQ(o.err, std::string(p.name) + ": write error: No space left on device\n");
    }
  }
}

TEST(CommandLine, EveryLongOptionOfHelpIsInTheManualPage) {
  for (const Executable& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const Outcome help = RunCommand(p.path, "--help");
    std::set<std::string> options;
    const std::regex long_option("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), long_option);
         it != std::sregex_iterator(); ++it) {
      options.insert(it->str());
    }
    EXPECT_GE(options.size(), 5u) << help.out;
    // The page's source spells a dash as \-.
    std::string page = ReadFile(std::string(VELDO_TEST_DIR) + "/../packaging/" + p.manual);
    ASSERT_FALSE(page.empty()) << p.manual;
    page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
    for (const std::string& option : options) {
      EXPECT_NE(page.find(option), std::string::npos) << option << " is not in " << p.manual;
    }
  }
}

TEST(CommandLine, TheManualPagesRenderWithoutWarnings) {
  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
  for (const Executable& p : kPrograms) {
    SCOPED_TRACE(p.manual);
    const std::string page = std::string(VELDO_TEST_DIR) + "/../packaging/" + p.manual;
    const Outcome o = RunCommand("/usr/bin/env", "MANWIDTH=80 man --warnings -l '" + page + "'");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_NE(o.out.find("EXIT STATUS"), std::string::npos);
  }
}

}  // namespace
}  // namespace veldo::app
