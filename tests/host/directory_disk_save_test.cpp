// SPDX-License-Identifier: GPL-3.0-or-later
// The directory disk's write, rename and delete paths as the document files use them: only
// regular files are ever created over, renamed over or deleted; nothing is followed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/disk/directory_disk.h"
#include "support/harness.h"

namespace veldo::host {
namespace {

namespace fs = std::filesystem;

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
  ASSERT_EQ(
      disk.Write(handle, {reinterpret_cast<const std::uint8_t*>(bytes.data()), 3}, written).error,
      0);
  EXPECT_EQ(disk.Flush(handle).error, 0);
  EXPECT_EQ(disk.Close(handle).error, 0);
  EXPECT_EQ(disk.Flush(handle).error, pc::dos::kInvalidHandle);
  ASSERT_EQ(disk.Rename("REX.HEA.TMP", "REX.HEA").error, 0);
  // The existing entry keeps its spelling; no second file appears beside it.
  EXPECT_EQ(Contents(dir.Path() + "/rex.hea"), "new");
  EXPECT_FALSE(fs::exists(dir.Path() + "/REX.HEA.TMP"));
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
  ASSERT_EQ(::symlink((dir.Path() + "/outside").c_str(), link.c_str()), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(sub);
  DirectoryDisk disk(dir.Path());
  for (const std::string name : {"LINK.HEA", "FIFO.HEA", "DIR.HEA"}) {
    SCOPED_TRACE(name);
    int handle = -1;
    // A FIFO without a reader would hold an open for writing up for ever; it is refused.
    EXPECT_EQ(disk.Create(name, handle).error, pc::dos::kAccessDenied);
    EXPECT_EQ(disk.Rename("SRC", name).error, pc::dos::kAccessDenied);
    EXPECT_EQ(disk.Delete(name).error, pc::dos::kAccessDenied);
    EXPECT_EQ(disk.Rename(name, "OTHER").error, pc::dos::kAccessDenied);
  }
  EXPECT_EQ(Contents(dir.Path() + "/outside"), "keep");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_directory(sub));
  EXPECT_EQ(Contents(dir.Path() + "/SRC"), "src");
  EXPECT_EQ(disk.Delete("SRC").error, 0);
  EXPECT_EQ(disk.Delete("SRC").error, pc::dos::kFileNotFound);
}

}  // namespace
}  // namespace veldo::host
