// SPDX-License-Identifier: GPL-3.0-or-later
// The directory disk's write, rename and delete paths as the document files use them: only
// regular files are ever created over, renamed over or deleted; nothing is followed; a save
// writes a new file nobody could have planted and keeps the old file's permissions.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "host/disk/directory_disk.h"
#include "services/file_services.h"
#include "support/harness.h"
#include "support/planted_links.h"

namespace veldo::host {
namespace {

namespace fs = std::filesystem;

// Reads the file in binary, so line ends come back unchanged. A file that cannot be opened gives
// an empty string, just as an empty file does, and a symbolic link is followed to its target.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DirectoryDiskSave, RenameReplacesTheFileOfAnyCaseAndFlushWorks) {
  testing::ScratchDir dir;
  dir.Write("rex.hea", "old");
  DirectoryDisk disk(dir.Path());
  int handle = -1;
  ASSERT_EQ(disk.Create("REX.HEA.TMP", handle).error, 0);
  const std::string bytes = "new";
  int written = 0;
  // The 3 is the length of "new"; the Contents check after the rename shows that all of it
  // arrived.
  ASSERT_EQ(
      disk.Write(handle, {reinterpret_cast<const std::uint8_t*>(bytes.data()), 3}, written).error,
      0);
  EXPECT_EQ(disk.Flush(handle).error, 0);
  EXPECT_EQ(disk.Close(handle).error, 0);
  EXPECT_EQ(disk.Flush(handle).error, pc::dos::kInvalidHandle);
  // The target is named in capitals while the entry on disk is rex.hea. On a file system that
  // tells case apart, a plain rename would leave both files side by side.
  ASSERT_EQ(disk.Rename("REX.HEA.TMP", "REX.HEA").error, 0);
  // The existing entry keeps its spelling; no second file appears beside it.
  EXPECT_EQ(Contents(dir.Path() + "/rex.hea"), "new");
  EXPECT_FALSE(fs::exists(dir.Path() + "/REX.HEA.TMP"));
  // The iterator skips "." and "..", so 1 means rex.hea alone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
  EXPECT_EQ(disk.Rename("NONE", "REX.HEA").error, pc::dos::kFileNotFound);
  EXPECT_EQ(disk.Rename("rex.hea", "../OUT").error, pc::dos::kPathNotFound);
}

TEST(DirectoryDiskSave, NothingButARegularFileIsCreatedOverRenamedOverOrDeleted) {
  testing::ScratchDir dir;
  dir.Write("outside", "keep");
  dir.Write("SRC", "src");
  const std::string link = dir.Path() + "/LINK.HEA";
  const std::string fifo = dir.Path() + "/FIFO.HEA";
  const std::string sub = dir.Path() + "/DIR.HEA";
  // The link points at an existing regular file, so a call that followed it would succeed and
  // change "outside" instead of failing.
  ASSERT_EQ(::symlink((dir.Path() + "/outside").c_str(), link.c_str()), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(sub);
  DirectoryDisk disk(dir.Path());
  for (const std::string name : {"LINK.HEA", "FIFO.HEA", "DIR.HEA"}) {
    SCOPED_TRACE(name);
    int handle = -1;
    // A FIFO without a reader would hold an open for writing up for ever; it is refused.
    EXPECT_EQ(disk.Create(name, handle).error, pc::dos::kAccessDenied);
    // SRC must survive each refusal: if one rename moved it, the next name would meet a missing
    // source instead of a refused target.
    EXPECT_EQ(disk.Rename("SRC", name).error, pc::dos::kAccessDenied);
    EXPECT_EQ(disk.Delete(name).error, pc::dos::kAccessDenied);
    EXPECT_EQ(disk.Rename(name, "OTHER").error, pc::dos::kAccessDenied);
  }
  // The error codes alone do not show that nothing happened, so the link's target, the three
  // special entries and SRC are each looked at again.
  EXPECT_EQ(Contents(dir.Path() + "/outside"), "keep");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_directory(sub));
  EXPECT_EQ(Contents(dir.Path() + "/SRC"), "src");
  EXPECT_EQ(disk.Delete("SRC").error, 0);
  EXPECT_EQ(disk.Delete("SRC").error, pc::dos::kFileNotFound);
}

// The span borrows the string's bytes. A temporary made from a literal lives to the end of the
// full expression, long enough for a call that takes the span as an argument, but the span must
// not be stored.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(DirectoryDiskSave, ASaveNeverWritesThroughALinkAtATemporaryName) {
  using Kind = testing::PlantedLinks::Kind;
  for (const Kind kind : {Kind::kHard, Kind::kSymbolic}) {
    SCOPED_TRACE(kind == Kind::kHard ? "hard links" : "symbolic links");
    testing::ScratchDir dir;
    const testing::PlantedLinks links(dir.Path(), "REX.HEA", kind);
    ASSERT_EQ(links.Count(), 6u);
    // What a save cut short left behind: removed, as it is a file of the directory's own.
    dir.Write("REX.HEA.QWERTY12.TMP", "half a save");
    DirectoryDisk disk(dir.Path());
    services::FileServices files(disk);
    // The first save finds no REX.HEA and creates it; the second has to replace an existing file.
    // Both run with the links in place.
    for (const std::string text : {"first", "second"}) {
      ASSERT_TRUE(files.ReplaceFile("REX.HEA", Bytes(text)).Ok());
      EXPECT_EQ(Contents(dir.Path() + "/REX.HEA"), text);
    }
    EXPECT_EQ(links.Faults(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(dir.Path() + "/REX.HEA.QWERTY12.TMP"));
    // Six links and REX.HEA make 7, so a temporary file left by either save would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 7)
        << "the planted links and the document";
  }
}

TEST(DirectoryDiskSave, ATemporaryFileIsNewAndItsNameCannotBeForetold) {
  testing::ScratchDir dir;
  DirectoryDisk disk(dir.Path());
  std::vector<std::string> names;
  for (int n = 0; n < 2; ++n) {
    std::string name;
    int handle = -1;
    ASSERT_EQ(disk.CreateTemporary("REX.HEA", name, handle).error, 0);
    // The random part is eight characters out of 36, about 2.8 million million possible names.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(REX\.HEA\.[A-Z0-9]{8}\.TMP)"))) << name;
    EXPECT_EQ(disk.Close(handle).error, 0);
    names.push_back(name);
  }
  EXPECT_NE(names[0], names[1]);
  EXPECT_FALSE(fs::exists(dir.Path() + "/" + names[0])) << "the second removed the first";
  std::string name;
  int handle = -1;
  EXPECT_EQ(disk.CreateTemporary("../REX.HEA", name, handle).error, pc::dos::kPathNotFound);
}

TEST(DirectoryDiskSave, ASaveKeepsTheFilesPermissionsAndANewFileTakesTheUmasks) {
  testing::ScratchDir dir;
  // The mask belongs to the whole process and is put back on the last line. The checks here are
  // EXPECT, as a failing ASSERT would return early and leave 027 to later tests.
  const mode_t mask = ::umask(027);
  DirectoryDisk disk(dir.Path());
  services::FileServices files(disk);
  // 07777 drops the file type from st_mode and keeps the permission bits with set-user-ID,
  // set-group-ID and sticky.
  auto mode = [&](const char* name) {
    struct stat st {};
    ::stat((dir.Path() + "/" + name).c_str(), &st);
    return st.st_mode & 07777;
  };
  EXPECT_TRUE(files.ReplaceFile("NEW.HEA", Bytes("new")).Ok());
  // 0666 without the bits of 027 is 0640.
  EXPECT_EQ(mode("NEW.HEA"), 0640u);
  // None of these equals the 0640 a new file gets: 0600 is narrower, while 0644 and 0604 grant
  // others a read that the mask would strip. A save that just created its file afresh would fail
  // on all three.
  for (const mode_t kept : {0600u, 0644u, 0604u}) {
    SCOPED_TRACE(kept);
    ::chmod((dir.Path() + "/NEW.HEA").c_str(), kept);
    EXPECT_TRUE(files.ReplaceFile("NEW.HEA", Bytes("again")).Ok());
    EXPECT_EQ(mode("NEW.HEA"), kept);
  }
  ::umask(mask);
}

}  // namespace
}  // namespace veldo::host
