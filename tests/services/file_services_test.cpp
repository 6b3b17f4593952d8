// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/file_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/stubs.h"

namespace veldo::services {
namespace {

using veldo::testing::Rig;
using veldo::testing::ScratchDir;

// A disk holding one file under any name, that records what reaches it and fails on request.
class FakeDisk final : public pc::Disk {
 public:
  std::string content = "0123456789";
  std::vector<std::string> calls;
  Result open_result, read_result, seek_end_result;

  Result Open(std::string_view name, Access, int& handle) override {
    Note("open " + std::string(name));
    if (open_result.error == 0) handle = 7;
    return open_result;
  }
  Result Create(std::string_view name, int& handle) override {
    Note("create " + std::string(name));
    handle = 8;
    return {};
  }
  Result Read(int, std::span<std::uint8_t> buffer, int& count) override {
    Note("read " + std::to_string(buffer.size()));
    count = 0;
    if (read_result.error != 0) return read_result;
    const std::size_t n =
        std::min(buffer.size(), content.size() - std::min(content.size(), position));
    std::memcpy(buffer.data(), content.data() + position, n);
    position += n;
    count = static_cast<int>(n);
    return {};
  }
  Result Write(int, std::span<const std::uint8_t> bytes, int& count) override {
    Note("write");
    count = static_cast<int>(bytes.size());
    return {};
  }
  Result Seek(int, std::int64_t offset, Whence whence, std::int64_t& out) override {
    Note("seek");
    if (whence == Whence::kEnd) {
      if (seek_end_result.error != 0) return seek_end_result;
      position = content.size() + static_cast<std::size_t>(offset);
    } else if (whence == Whence::kCurrent) {
      position += static_cast<std::size_t>(offset);
    } else {
      position = static_cast<std::size_t>(offset);
    }
    out = static_cast<std::int64_t>(position);
    return {};
  }
  Result Close(int) override {
    Note("close");
    return {};
  }
  Result Delete(std::string_view name) override {
    Note("delete " + std::string(name));
    return {};
  }
  Result FindFirst(std::string_view name) override {
    Note("find " + std::string(name));
    return {};
  }
  std::size_t position = 0;

 private:
  void Note(std::string call) { calls.push_back(std::move(call)); }
};

struct FileServicesTest : ::testing::Test {
  FakeDisk disk;
  testing::NullPrinter printer;
  testing::IdleHost host;
  pc::Machine machine{host, disk, printer};
  FileServices files{machine};
};

TEST_F(FileServicesTest, NamesAreCutAt79CharactersAndEmptyNamesFailAtOnce) {
  int handle = 0;
  const std::string long_name(100, 'N');
  EXPECT_EQ(files.OpenFile(long_name, FileServices::kRead, 2, handle), 0);
  EXPECT_EQ(files.FindFirst(long_name, 0), 0);
  EXPECT_EQ(files.OpenFile(std::string("AB\0CD", 5), FileServices::kRead, 2, handle), 0);
  const std::string cut(79, 'N');
  EXPECT_EQ(disk.calls, (std::vector<std::string>{"open " + cut, "find " + cut, "open AB"}));

  disk.calls.clear();
  EXPECT_EQ(files.OpenFile("", FileServices::kRead, 2, handle), pc::dos::kPathNotFound);
  EXPECT_EQ(files.FindFirst("", 0), pc::dos::kPathNotFound);
  EXPECT_EQ(files.CreateFile("", handle), pc::dos::kPathNotFound);
  EXPECT_EQ(files.DeleteFile(""), pc::dos::kPathNotFound);
  EXPECT_EQ(files.Rename("", "B"), pc::dos::kPathNotFound);
  EXPECT_EQ(files.Rename("A", ""), pc::dos::kPathNotFound);
  EXPECT_TRUE(disk.calls.empty());
}

TEST_F(FileServicesTest, ResultCodesFromTheCriticalErrorGuard) {
  struct Case {
    int error, critical, result;
  };
  const Case cases[] = {
      {0, 2, 0},                       // success whatever was recorded
      {pc::dos::kFileNotFound, 0, 2},  // the DOS code itself
      {pc::dos::kReadFault, 1, 21},    // bad unit, drive not ready, bad command: 21
      {pc::dos::kDriveNotReady, 2, 21},
      {pc::dos::kReadFault, 3, 21},
      {pc::dos::kReadFault, 4, 4},  // other recorded codes come through
      {pc::dos::kAccessDenied, 9, 9},
      {200, 0, -56},  // sign-extended from the low byte
      {pc::dos::kReadFault, 0x90, -112},
  };
  for (const Case& c : cases) {
    disk.open_result = {c.error, c.critical};
    int handle = 0;
    EXPECT_EQ(files.OpenFile("SETUP.DAT", FileServices::kRead, 2, handle), c.result)
        << c.error << "/" << c.critical;
    EXPECT_EQ(files.LastCriticalError(), c.critical);
  }
}

TEST_F(FileServicesTest, ReadBlockResults) {
  int handle = 0;
  ASSERT_EQ(files.OpenFile("F", FileServices::kRead, 2, handle), 0);
  disk.calls.clear();

  // A count of 0 makes no call and leaves the output alone.
  int got = 1234;
  std::vector<std::uint8_t> none;
  EXPECT_EQ(files.ReadBlock(handle, none, got), 0);
  EXPECT_EQ(got, 1234);
  EXPECT_TRUE(disk.calls.empty());

  std::vector<std::uint8_t> four(4);
  EXPECT_EQ(files.ReadBlock(handle, four, got), 0);
  EXPECT_EQ(got, 4);
  EXPECT_EQ(four, (std::vector<std::uint8_t>{'0', '1', '2', '3'}));

  std::vector<std::uint8_t> many(20);
  EXPECT_EQ(files.ReadBlock(handle, many, got), -1);  // end of file: a short read
  EXPECT_EQ(got, 6);

  disk.read_result = {pc::dos::kReadFault, 2};
  EXPECT_EQ(files.ReadBlock(handle, four, got), pc::dos::kDriveNotReady);
  EXPECT_EQ(got, 4);  // the requested count

  std::string empty;
  got = 99;
  EXPECT_EQ(files.ReadIntoString(handle, empty, got), -1);
  EXPECT_EQ(got, 0);

  disk.read_result = {};
  disk.position = 2;
  std::string three(3, ' ');
  EXPECT_EQ(files.ReadIntoString(handle, three, got), 0);
  EXPECT_EQ(three, "234");
}

TEST_F(FileServicesTest, FileLengthKeepsThePositionAndIsZeroWhenASeekFails) {
  int handle = 0;
  ASSERT_EQ(files.OpenFile("F", FileServices::kRead, 2, handle), 0);
  disk.position = 3;
  EXPECT_EQ(files.FileLength(handle), 10);
  EXPECT_EQ(disk.position, 3u);
  disk.seek_end_result = {pc::dos::kInvalidHandle, 0};
  EXPECT_EQ(files.FileLength(handle), 0);
}

TEST(FileServicesOnDirectory, FindFirstTakesWildcardsLiterally) {
  ScratchDir dir;
  dir.Write("DOG1.DOC", "x");
  Rig rig(dir.Path());
  FileServices files(rig.machine);
  EXPECT_EQ(files.FindFirst("DOG1.DOC", 0), 0);
  EXPECT_EQ(files.FindFirst("dog1.doc", 0), 0);
  for (const char* pattern : {"*.DOC", "DOG?.DOC", "*", "DOG1.*", "DOG2.DOC"}) {
    EXPECT_NE(files.FindFirst(pattern, 0), 0) << pattern;
  }
  int handle = 0;
  EXPECT_EQ(files.OpenFile("NOFILE.DAT", FileServices::kRead, 2, handle), pc::dos::kFileNotFound);
}

TEST(FileServicesOnDirectory, AFileMadeInAFolderThatIsGoneSaysSo) {
  ScratchDir dir;
  dir.Write("REX.GRD", "old");
  Rig rig(dir.Path());
  FileServices files(rig.machine);
  std::filesystem::remove_all(dir.Path());
  const std::uint8_t bytes[] = {'n', 'e', 'w'};
  const pc::Result<> saved = files.ReplaceFile("REX.GRD", bytes);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.Error(), "the folder is gone");
  // Reading a file that is not there is still just that.
  EXPECT_EQ(files.ReadFile("REX.GRD", 10).Error(), "file not found");
  std::filesystem::create_directory(dir.Path());
}

TEST(DiskFailureReason, EveryFailureIsSaidInWords) {
  struct Case {
    int error, critical;
    DiskTask task;
    std::string words;
  };
  const Case cases[] = {
      {pc::dos::kAccessDenied, 9, DiskTask::kMaking, "the disk is full"},
      {pc::dos::kReadFault, 2, DiskTask::kFinding, "the disk is not ready"},
      {pc::dos::kFileNotFound, 0, DiskTask::kFinding, "file not found"},
      {pc::dos::kFileNotFound, 0, DiskTask::kMaking, "the folder is gone"},
      {pc::dos::kAccessDenied, 0, DiskTask::kMaking, "access denied"},
      {pc::dos::kTooManyOpenFiles, 0, DiskTask::kFinding, "too many files are open"},
      {pc::dos::kDriveNotReady, 0, DiskTask::kFinding, "the disk is not ready"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DiskFailureReason(c.error, c.critical, c.task), c.words) << c.error;
  }
  // No code, known or not, comes out as a number.
  for (int error = 1; error < 100; ++error) {
    const std::string words = DiskFailureReason(error, 0);
    EXPECT_EQ(words.find_first_of("0123456789"), std::string::npos) << error << ": " << words;
  }
}

TEST(BufferSearch, Cases) {
  const std::string text = "ab\r\ncd\r\nEfg{x}";
  const std::vector<std::uint8_t> buffer(text.begin(), text.end());
  const std::string long_pattern = std::string(41, 'q') + "Z";
  std::vector<std::uint8_t> long_buffer(60, 'Q');
  long_buffer.back() = 'z';
  struct Case {
    std::uint16_t start, length;
    std::string pattern;
    int case_sensitive;
    std::uint16_t found;
  };
  const Case cases[] = {
      {1, 14, "\r\n", 0, 3}, {3, 14, "\r\n", 0, 3},  // at the start position itself
      {4, 14, "\r\n", 0, 7}, {8, 14, "\r\n", 0, 0},
      {1, 14, "ab", 0, 1},   {1, 14, "EFG", 0, 9},  // a to z folded with the flag 0
      {1, 14, "efg", 0, 9},  {1, 14, "efg", 1, 0},
      {1, 14, "Efg", 1, 9},  {1, 14, "[X]", 0, 0},  // only letters fold: { and [ stay different
      {1, 14, "{X}", 0, 12}, {1, 6, "\r\n", 0, 3},
      {4, 6, "\r\n", 0, 0},                         // the length limits the search
      {4, 7, "\r\n", 0, 0},                         // fewer bytes left than the pattern needs
      {4, 8, "\r\n", 0, 7},  {1, 500, "}", 0, 14},  // a length past the buffer is cut to it
      {0, 14, "ab", 0, 0},                          // start 0
      {1, 0, "ab", 0, 0},                           // empty length
      {1, 14, "", 0, 0},                            // empty pattern
      {15, 14, "x", 0, 0},   {65535, 14, "x", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BufferSearch(buffer, c.start, c.length, c.pattern, c.case_sensitive), c.found)
        << c.pattern << " from " << c.start << " in " << c.length;
  }
  // Patterns longer than 40 characters fold as well.
  EXPECT_EQ(BufferSearch(long_buffer, 1, 60, long_pattern, 0), 19);
  EXPECT_EQ(BufferSearch(long_buffer, 1, 60, long_pattern, 1), 0);
}

TEST(BufferCopy, Cases) {
  const std::string text = "abcdef";
  const std::vector<std::uint8_t> buffer(text.begin(), text.end());
  struct Case {
    std::uint16_t start;
    std::string target, result;
  };
  const Case cases[] = {
      {1, "...", "abc"}, {4, "...", "def"}, {5, "....", "ef.."},  // stops at the buffer's end
      {7, "..", ".."},   {0, "..", ".."},   {2, "", ""},
  };
  for (const Case& c : cases) {
    std::string target = c.target;
    BufferCopy(buffer, c.start, target);
    EXPECT_EQ(target, c.result) << c.start;
  }
}

}  // namespace
}  // namespace veldo::services
