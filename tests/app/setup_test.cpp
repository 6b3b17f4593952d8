// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/setup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <utility>

#include "host/disk/directory_disk.h"
#include "support/harness.h"
#include "support/stubs.h"

namespace veldo::app {
namespace {

using veldo::testing::ScratchDir;

TEST(ReadSetup, Cases) {
  struct Case {
    const char* what;
    std::optional<std::string> file;  // nothing: no SETUP.DAT at all
    bool ok;
    SetupRecord record;  // when ok
    std::string reason;  // part of the reason when not ok
  };
  const Case cases[] = {
      {"shipped form", "0,\"C:\",0\r\n", true, {0, "C:", 0}, ""},
      {"unquoted directory", "0,C:\\PICS,-1", true, {0, "C:\\PICS", -1}, ""},
      {"line ends instead of commas", "7\r\n\"A:\\DOGS\"\r\n2\r\n", true, {7, "A:\\DOGS", 2}, ""},
      {"bare line feeds and blanks", " -3 \n \"B:\" \n 1 \n\x1a", true, {-3, "B:", 1}, ""},
      {"quoted comma", "0,\"C:\\A,B\",1", true, {0, "C:\\A,B", 1}, ""},
      {"empty directory", "0,\"\",0", true, {0, "", 0}, ""},
      {"missing file", std::nullopt, false, {}, "not found"},
      {"empty file", "", false, {}, "three items"},
      {"two items", "0,\"C:\"\r\n", false, {}, "three items"},
      {"end-of-file byte first",
       "\x1a"
       "0,\"C:\",0",
       false,
       {},
       "three items"},
      {"reserved not a number", "x,\"C:\",0", false, {}, "item 1"},
      {"profile not a number", "0,\"C:\",one", false, {}, "item 3"},
      {"profile with trailing junk", "0,\"C:\",1x", false, {}, "item 3"},
      {"profile beyond 16 bits", "0,\"C:\",99999", false, {}, "item 3"},
      {"profile 3", "0,\"C:\",3", false, {}, "profile 3"},
      {"profile -2", "0,\"C:\",-2", false, {}, "profile -2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    veldo::testing::MemoryDisk disk;
    if (c.file) disk.Put("SETUP.DAT", *c.file);
    const pc::Result<SetupRecord> setup = ReadSetup(disk);
    ASSERT_EQ(setup.Ok(), c.ok) << setup.Error();
    EXPECT_EQ(disk.OpenCount(), 0u) << "the file is closed on every path";
    if (setup) {
      EXPECT_EQ(setup->reserved, c.record.reserved);
      EXPECT_EQ(setup->picture_directory, c.record.picture_directory);
      EXPECT_EQ(setup->display_profile, c.record.display_profile);
    } else {
      const std::string& error = setup.Error();
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      EXPECT_NE(error.find("SETUP.DAT"), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;  // one line
    }
  }
}

TEST(ReadSetup, FindsTheFileInAnyCaseAndThroughALink) {
  ScratchDir dir;
  dir.Write("setup.dat", "0,\"C:\",1\r\n");
  host::DirectoryDisk disk(dir.Path());
  const auto setup = ReadSetup(disk);
  ASSERT_TRUE(setup) << setup.Error();
  EXPECT_EQ(setup->display_profile, 1);

  ScratchDir linked;
  linked.Write("real.dat", "0,\"C:\",2\r\n");
  std::filesystem::create_symlink("real.dat", linked.Path() + "/SETUP.DAT");
  host::DirectoryDisk through(linked.Path());
  const auto followed = ReadSetup(through);
  ASSERT_TRUE(followed) << followed.Error();
  EXPECT_EQ(followed->display_profile, 2);
}

TEST(ReadSetup, SaysWhyTheFileCannotBeOpened) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;  // makes SETUP.DAT in the directory
    std::string message;
  };
  const Case cases[] = {
      {"directory",
       [](const std::string& d) { std::filesystem::create_directory(d + "/SETUP.DAT"); },
       "SETUP.DAT: cannot be opened: is a directory"},
      {"named pipe", [](const std::string& d) { ::mkfifo((d + "/SETUP.DAT").c_str(), 0644); },
       "SETUP.DAT: cannot be opened: is not a regular file"},
      {"link to a named pipe",
       [](const std::string& d) {
         ::mkfifo((d + "/pipe").c_str(), 0644);
         std::filesystem::create_symlink("pipe", d + "/SETUP.DAT");
       },
       "SETUP.DAT: cannot be opened: is not a regular file"},
      {"link to a device",
       [](const std::string& d) { std::filesystem::create_symlink("/dev/zero", d + "/SETUP.DAT"); },
       "SETUP.DAT: cannot be opened: is not a regular file"},
      {"dangling link",
       [](const std::string& d) { std::filesystem::create_symlink("gone", d + "/SETUP.DAT"); },
       "SETUP.DAT: file not found"},
      {"unreadable",
       [](const std::string& d) {
         std::ofstream(d + "/SETUP.DAT") << "0,\"C:\",0";
         std::filesystem::permissions(d + "/SETUP.DAT", std::filesystem::perms::none);
       },
       "SETUP.DAT: cannot be opened: permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "unreadable" && ::geteuid() == 0) continue;  // root reads it
    ScratchDir dir;
    c.make(dir.Path());
    host::DirectoryDisk disk(dir.Path());
    // A named pipe would block an open that waits for a writer: run it where it can be seen.
    auto read = std::async(std::launch::async, [&] { return ReadSetup(disk); });
    if (read.wait_for(std::chrono::seconds(3)) == std::future_status::timeout) {
      ADD_FAILURE() << "still waiting to open SETUP.DAT";
      const int other = ::open((dir.Path() + "/SETUP.DAT").c_str(), O_RDWR | O_NONBLOCK);
      read.wait();
      ::close(other);
      continue;
    }
    const pc::Result<SetupRecord> setup = read.get();
    ASSERT_FALSE(setup);
    EXPECT_EQ(setup.Error(), c.message);
  }
}

// The message quotes what SETUP.DAT holds: control bytes escaped, cut to a sensible length.
TEST(ReadSetup, QuotesTheFilesBytesSafely) {
  struct Case {
    const char* what;
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"plain", "0,\"C:\",seven", "SETUP.DAT: item 3 (display profile) is not a number: \"seven\""},
      {"title sequence", "0,\"C:\",\x1b]0;owned\x07\x1b[2J",
       "SETUP.DAT: item 3 (display profile) is not a number: \"\\x1b]0;owned\\x07\\x1b[2J\""},
      {"bytes above 127",
       "\x9b"
       "31m,\"C:\",0",
       "SETUP.DAT: item 1 is not a number: \"\\x9b"
       "31m\""},
      {"backslash", "0,\"C:\",1\\2",
       "SETUP.DAT: item 3 (display profile) is not a number: \"1\\\\2\""},
      {"long item", "0,\"C:\"," + std::string(10'000'000, '7') + "x",
       "SETUP.DAT: item 3 (display profile) is not a number: \"" + std::string(40, '7') + "...\""},
      {"long item of control bytes", std::string(100, '\x01') + ",\"C:\",0",
       "SETUP.DAT: item 1 is not a number: \"" +
           [] {
             std::string s;
             for (int i = 0; i < 40; ++i) s += "\\x01";
             return s;
           }() +
           "...\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    veldo::testing::MemoryDisk disk;
    disk.Put("SETUP.DAT", c.file);
    const pc::Result<SetupRecord> setup = ReadSetup(disk);
    ASSERT_FALSE(setup);
    EXPECT_EQ(setup.Error(), c.message);
  }
}

TEST(ParseProfile, TakesOnlyThePlainNumbersOfTheFourProfiles) {
  const std::pair<const char*, int> taken[] = {{"-1", -1}, {"0", 0}, {"1", 1}, {"2", 2}};
  for (const auto& [text, profile] : taken) EXPECT_EQ(ParseProfile(text), profile) << text;
  for (const char* text : {"-0", "-2", "3", "01", "+1", " 1", "1 ", "", "-", "--1", "x"}) {
    EXPECT_EQ(ParseProfile(text), std::nullopt) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace veldo::app
