// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/disk/directory_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "support/harness.h"

namespace veldo::host {
namespace {

namespace fs = std::filesystem;
using veldo::testing::ScratchDir;

// Checks DirectoryDisk, which answers DOS-style file calls from one host directory, by building
// real files, links, pipes and sockets in a scratch directory. Each test sets up its files,
// constructs a disk over them, then compares the returned codes with what is left on the host.
// Error 0 means success throughout. Entries lists a directory and ReadAll drains an open handle,
// so a test can show both that a call succeeded and that a refused one changed nothing. Several
// tests preset the handle to -1, so a refused call that wrote to it would show.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // directory_iterator gives entries in no fixed order, so the names are sorted before they are
  // compared with literal lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAll(pc::Disk& disk, int handle) {
  std::string out;
  // Seven bytes is deliberately small: a 10-byte file comes back as 7, 3 and then 0 bytes when
  // reads are full, so the file position has to carry over from one read to the next.
  std::vector<std::uint8_t> chunk(7);
  for (;;) {
    // Starts at 0 on each pass, so a failing read that leaves it alone ends the loop instead of
    // repeating forever.
    int got = 0;
    EXPECT_EQ(disk.Read(handle, chunk, got).error, 0);
    if (got == 0) return out;
    // Only the first got bytes belong to this read; the rest of chunk may still hold bytes of the
    // one before.
    out.append(chunk.begin(), chunk.begin() + got);
  }
}

TEST(DirectoryDisk, NamesThatAreNotBareNamesNeverReachTheFileSystem) {
  ScratchDir root;
  // The disk gets a folder one level below the scratch root, so anything that climbs out with ".."
  // lands where the test can look for it.
  const std::string inside = root.Path() + "/in";
  fs::create_directory(inside);
  fs::create_directory(inside + "/sub");
  // The unnamed stream is destroyed at the end of the statement, so the file is flushed and closed
  // before the disk looks at it.
  std::ofstream(root.Path() + "/OUTSIDE.DAT") << "secret";
  DirectoryDisk disk(inside);

  // The names cover both separators, a drive letter, the two dot names, control bytes and the
  // empty name. The dot after \x01 also ends the hex escape, which would take in a following hex
  // digit such as D.
  const std::string names[] = {
      "../OUTSIDE.DAT", "../NEW.DAT", "sub/NEW.DAT", "/tmp/NEW.DAT", "..",      ".", "sub\\NEW.DAT",
      "..\\NEW.DAT",    "A:NEW.DAT",  "NEW\x01.DAT", "NEW\n.DAT",    "NEW\x7f", ""};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    int handle = -1;
    // Reading also takes folder paths below the directory (next test); none of these exists.
    EXPECT_NE(disk.Open(name, pc::Disk::Access::kRead, handle).error, 0);
    // The exact code matters: kPathNotFound rather than kFileNotFound shows that the form of the
    // name was refused, even for ../OUTSIDE.DAT, which exists.
    EXPECT_EQ(disk.Open(name, pc::Disk::Access::kReadWrite, handle).error, pc::dos::kPathNotFound);
    EXPECT_EQ(disk.Create(name, handle).error, pc::dos::kPathNotFound);
    EXPECT_EQ(disk.Delete(name).error, pc::dos::kPathNotFound);
    EXPECT_NE(disk.FindFirst(name).error, 0);
    EXPECT_EQ(handle, -1);
  }
  // Uppercase sorts before lowercase in byte order, hence OUTSIDE.DAT before in. The listings show
  // that no Create left a NEW.DAT and no Delete removed the outside file.
  EXPECT_EQ(Entries(root.Path()), (std::vector<std::string>{"OUTSIDE.DAT", "in"}));
  EXPECT_EQ(Entries(inside), std::vector<std::string>{"sub"});
  EXPECT_TRUE(fs::is_empty(inside + "/sub"));
}

// The picture directory's paths: any drive letter is this directory, both separators work,
// every part is found without regard to case, and no path leads out.
TEST(DirectoryDisk, ReadingTakesPathsBelowTheDirectory) {
  ScratchDir root;
  const std::string inside = root.Path() + "/in";
  fs::create_directories(inside + "/Pics/deep");
  std::ofstream(inside + "/7pic.pcx") << "top";
  // Same name as the file above apart from case, but other content, so the text read back tells
  // which of the two was opened.
  std::ofstream(inside + "/Pics/7PIC.PCX") << "pics";
  std::ofstream(inside + "/Pics/deep/x.pcx") << "deep";
  std::ofstream(root.Path() + "/OUTSIDE.DAT") << "secret";
  // UP leads back to the scratch root without any ".." in the path, so C:\UP\OUTSIDE.DAT names an
  // existing file and must still be refused.
  fs::create_directory_symlink(root.Path(), inside + "/UP");
  DirectoryDisk disk(inside);
  struct Case {
    const char* path;
    const char* content;  // nullptr: refused
  };
  // A doubled separator counts as one, and a drive letter needs no separator after it.
  // C:\PICS\..\7PIC.PCX would end up inside the directory, yet it is refused: dot parts are not
  // resolved at all. The last case uses a regular file as a folder.
  for (const Case& c :
       {Case{"C:\\7PIC.PCX", "top"}, Case{"A:\\7PIC.PCX", "top"}, Case{"\\7pic.PCX", "top"},
        Case{"C:\\PICS\\7PIC.PCX", "pics"}, Case{"c:/pics/7pic.pcx", "pics"},
        Case{"B:PICS/DEEP\\X.PCX", "deep"}, Case{"C:\\PICS\\\\7PIC.PCX", "pics"},
        Case{"C:\\..\\OUTSIDE.DAT", nullptr}, Case{"C:\\PICS\\..\\7PIC.PCX", nullptr},
        Case{"C:\\UP\\OUTSIDE.DAT", nullptr}, Case{"C:\\.\\7PIC.PCX", nullptr}, Case{"C:", nullptr},
        Case{"C:\\", nullptr}, Case{"C:\\PICS", nullptr}, Case{"C:\\7PIC.PCX\\X", nullptr}}) {
    SCOPED_TRACE(c.path);
    int handle = -1;
    const pc::Disk::Result r = disk.Open(c.path, pc::Disk::Access::kRead, handle);
    if (c.content == nullptr) {
      EXPECT_NE(r.error, 0);
      continue;
    }
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(ReadAll(disk, handle), c.content);
    EXPECT_EQ(disk.Close(handle).error, 0);
  }
  // Writing, creating and deleting still take bare names only.
  int handle = -1;
  // The same path opened for reading above, so the refusal here comes from the path form and not
  // from a missing file.
  EXPECT_EQ(disk.Open("C:\\7PIC.PCX", pc::Disk::Access::kReadWrite, handle).error,
            pc::dos::kPathNotFound);
  EXPECT_EQ(disk.Delete("C:\\7PIC.PCX").error, pc::dos::kPathNotFound);
  EXPECT_TRUE(fs::exists(inside + "/7pic.pcx"));
}

TEST(DirectoryDisk, LinksAreFollowedOnlyForReading) {
  ScratchDir root;
  const std::string inside = root.Path() + "/in";
  fs::create_directory(inside);
  std::ofstream(root.Path() + "/OUTSIDE.DAT") << "secret";
  fs::create_symlink(root.Path() + "/OUTSIDE.DAT", inside + "/LINK.DAT");
  // The target does not exist. Creating a file through this link would make GONE.DAT outside the
  // directory, which is checked at the end.
  fs::create_symlink(root.Path() + "/GONE.DAT", inside + "/DANGLE.DAT");
  DirectoryDisk disk(inside);
  int handle = -1;
  // Reading through a link to a regular file is harmless, and how data files are shared.
  ASSERT_EQ(disk.Open("link.dat", pc::Disk::Access::kRead, handle).error, 0);
  EXPECT_EQ(ReadAll(disk, handle), "secret");
  disk.Close(handle);
  // Reset after the successful open, so the later check for -1 covers the refused calls only.
  handle = -1;
  EXPECT_EQ(disk.Open("DANGLE.DAT", pc::Disk::Access::kRead, handle).error, pc::dos::kFileNotFound);
  // Nothing opened for writing is ever a link.
  EXPECT_NE(disk.Open("LINK.DAT", pc::Disk::Access::kReadWrite, handle).error, 0);
  EXPECT_EQ(disk.LastOpenFailure(), "is a symbolic link");
  EXPECT_NE(disk.Open("LINK.DAT", pc::Disk::Access::kWrite, handle).error, 0);
  EXPECT_NE(disk.Create("LINK.DAT", handle).error, 0);
  EXPECT_NE(disk.Create("DANGLE.DAT", handle).error, 0);
  // A link can be opened for reading, but a search does not report it.
  EXPECT_NE(disk.FindFirst("LINK.DAT").error, 0);
  EXPECT_EQ(handle, -1);
  EXPECT_FALSE(fs::exists(root.Path() + "/GONE.DAT"));
  // A Create that followed LINK.DAT would have emptied this file, so its content is checked as
  // well as the error codes.
  std::ifstream in(root.Path() + "/OUTSIDE.DAT");
  std::string content;
  in >> content;
  EXPECT_EQ(content, "secret");
}

// Opens a name on another thread; a call that blocks is reported (and let go by opening the
// pipe's other end) instead of hanging the test.
pc::Disk::Result OpenWithoutHanging(DirectoryDisk& disk, const std::string& name,
                                    pc::Disk::Access access, const std::string& pipe, int& handle) {
  // The async policy forces a separate thread; a deferred call would only run inside get() and
  // could hang there. The lambda holds references to the arguments, so this function must not
  // return before the call has finished.
  auto opened = std::async(std::launch::async, [&] { return disk.Open(name, access, handle); });
  if (opened.wait_for(std::chrono::seconds(3)) == std::future_status::timeout) {
    ADD_FAILURE() << name << ": the open is still waiting";
    // Opening the pipe for both reading and writing supplies whichever end the stuck open is
    // waiting for, and on Linux it does not itself wait for a peer.
    const int other = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    // The other end stays open until the stuck call has returned.
    opened.wait();
    ::close(other);
  }
  return opened.get();
}

TEST(DirectoryDisk, OnlyRegularFilesOpenAndNothingWaits) {
  ScratchDir dir;
  const std::string fifo = dir.Path() + "/PIPE.DAT";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(dir.Path() + "/FOLDER.DAT");
  // The link cases show that the type check looks at the target: TOPIPE.DAT is reported as not a
  // regular file and TOFOLDER.DAT as a directory.
  fs::create_symlink(fifo, dir.Path() + "/TOPIPE.DAT");
  fs::create_symlink(dir.Path() + "/FOLDER.DAT", dir.Path() + "/TOFOLDER.DAT");
  fs::create_symlink("/dev/null", dir.Path() + "/NULL.DAT");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = dir.Path() + "/SOCKET.DAT";
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
  // Binding is what creates the socket's entry in the directory; nothing needs to listen on it.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  DirectoryDisk disk(dir.Path());

  struct Case {
    const char* name;
    const char* why;
  };
  const Case cases[] = {
      {"PIPE.DAT", "is not a regular file"},   {"pipe.dat", "is not a regular file"},
      {"TOPIPE.DAT", "is not a regular file"}, {"FOLDER.DAT", "is a directory"},
      {"TOFOLDER.DAT", "is a directory"},      {"NULL.DAT", "is not a regular file"},
      {"SOCKET.DAT", "is not a regular file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int handle = -1;
    EXPECT_EQ(OpenWithoutHanging(disk, c.name, pc::Disk::Access::kRead, fifo, handle).error,
              pc::dos::kAccessDenied);
    EXPECT_EQ(disk.LastOpenFailure(), c.why);
    // For the writing modes only the failure is checked, not its code.
    EXPECT_NE(OpenWithoutHanging(disk, c.name, pc::Disk::Access::kWrite, fifo, handle).error, 0);
    EXPECT_NE(OpenWithoutHanging(disk, c.name, pc::Disk::Access::kReadWrite, fifo, handle).error,
              0);
    EXPECT_EQ(handle, -1);
  }
  ::close(sock);
}

TEST(DirectoryDisk, NamesAreCaseInsensitive) {
  ScratchDir dir;
  dir.Write("Hello.Dat", "hello");
  DirectoryDisk disk(dir.Path());
  int handle = 0;
  ASSERT_EQ(disk.Open("HELLO.DAT", pc::Disk::Access::kRead, handle).error, 0);
  EXPECT_EQ(ReadAll(disk, handle), "hello");
  EXPECT_EQ(disk.Close(handle).error, 0);
  EXPECT_EQ(disk.FindFirst("hello.dat").error, 0);

  // Creating under another case replaces the same file instead of adding a second one.
  ASSERT_EQ(disk.Create("HELLO.dat", handle).error, 0);
  const std::string text = "new";
  int written = 0;
  EXPECT_EQ(
      disk.Write(handle, {reinterpret_cast<const std::uint8_t*>(text.data()), 3}, written).error,
      0);
  EXPECT_EQ(written, 3);
  disk.Close(handle);
  // The entry keeps its first spelling, so Create found Hello.Dat and made no HELLO.dat beside it.
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"Hello.Dat"});
  ASSERT_EQ(disk.Open("hello.DAT", pc::Disk::Access::kRead, handle).error, 0);
  // Also shows that Create emptied the file: writing "new" over an uncut "hello" would read back
  // as "newlo".
  EXPECT_EQ(ReadAll(disk, handle), "new");
  disk.Close(handle);

  EXPECT_EQ(disk.Delete("HELLO.DAT").error, 0);
  EXPECT_TRUE(Entries(dir.Path()).empty());
  EXPECT_EQ(disk.Open("HELLO.DAT", pc::Disk::Access::kRead, handle).error, pc::dos::kFileNotFound);
}

TEST(DirectoryDisk, FindFirstIsLiteral) {
  ScratchDir dir;
  dir.Write("REX.DOC", "x");
  // A file whose name really contains a star. Searching for *.TXT finds it by exact name, while
  // ?.TXT does not.
  dir.Write("*.TXT", "x");
  fs::create_directory(dir.Path() + "/FOLDER");
  DirectoryDisk disk(dir.Path());
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {{"REX.DOC", true},  {"rex.doc", true}, {"*.DOC", false},
                        {"R?X.DOC", false}, {"*.*", false},    {"*.TXT", true},
                        {"?.TXT", false},   {"FOLDER", false}, {"REX", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(disk.FindFirst(c.name).error == 0, c.found) << c.name;
  }
  int handle = 0;
  // The folder that FindFirst does not report is still recognised by Open, which answers access
  // denied rather than not found.
  EXPECT_EQ(disk.Open("FOLDER", pc::Disk::Access::kRead, handle).error, pc::dos::kAccessDenied);
}

TEST(DirectoryDisk, HandlesSeeksAndAMissingDirectory) {
  ScratchDir dir;
  dir.Write("A.DAT", "0123456789");
  DirectoryDisk disk(dir.Path());
  int handle = 0;
  ASSERT_EQ(disk.Open("A.DAT", pc::Disk::Access::kRead, handle).error, 0);
  std::int64_t pos = -1;
  EXPECT_EQ(disk.Seek(handle, 0, pc::Disk::Whence::kEnd, pos).error, 0);
  EXPECT_EQ(pos, 10);
  // Offset 4 of the ten digits leaves six bytes, "456789".
  EXPECT_EQ(disk.Seek(handle, 4, pc::Disk::Whence::kStart, pos).error, 0);
  EXPECT_EQ(ReadAll(disk, handle), "456789");
  EXPECT_EQ(disk.Close(handle).error, 0);
  int got = 0;
  std::vector<std::uint8_t> buffer(4);
  EXPECT_EQ(disk.Read(handle, buffer, got).error, pc::dos::kInvalidHandle);
  EXPECT_EQ(disk.Close(handle).error, pc::dos::kInvalidHandle);
  EXPECT_EQ(disk.Seek(99, 0, pc::Disk::Whence::kStart, pos).error, pc::dos::kInvalidHandle);

  // Constructing a disk over a missing directory succeeds; the failure shows in Usable() and in
  // each call below.
  DirectoryDisk nowhere(dir.Path() + "/missing");
  EXPECT_FALSE(nowhere.Usable());
  EXPECT_EQ(nowhere.Open("A.DAT", pc::Disk::Access::kRead, handle).error, pc::dos::kPathNotFound);
  EXPECT_EQ(nowhere.Create("A.DAT", handle).error, pc::dos::kPathNotFound);
  EXPECT_NE(nowhere.FindFirst("A.DAT").error, 0);
}

TEST(DirectoryDisk, AFileReadWholeAtItsOpenReadsAsOneReadFromTheDisk) {
  // A small file is read into memory at its open, a larger one is read from the disk as it
  // goes: the reads, seeks and refusals are the same.
  ScratchDir dir;
  std::string large(static_cast<std::size_t>(DirectoryDisk::kWholeReadBytes) + 3, 'x');
  // Puts a letter at every 4096th byte: offset 0 gets a, 4096 gets o (4096 % 26 = 14) and 8192
  // gets c. Neighbouring blocks therefore differ, and a read from the wrong one shows.
  for (std::size_t i = 0; i < large.size(); i += 4096) large[i] = static_cast<char>('a' + i % 26);
  for (const std::string& bytes : {std::string("0123456789"), large}) {
    SCOPED_TRACE(bytes.size());
    dir.Write("A.DAT", bytes);
    DirectoryDisk disk(dir.Path());
    int handle = 0;
    ASSERT_EQ(disk.Open("A.DAT", pc::Disk::Access::kRead, handle).error, 0);
    const auto size = static_cast<std::int64_t>(bytes.size());
    std::int64_t pos = -1;
    // For the ten digits this goes to offset 6, and ReadAll then returns "6789" and leaves the
    // position at the end.
    EXPECT_EQ(disk.Seek(handle, -4, pc::Disk::Whence::kEnd, pos).error, 0);
    EXPECT_EQ(pos, size - 4);
    EXPECT_EQ(ReadAll(disk, handle), bytes.substr(bytes.size() - 4));
    // Counts from the end that ReadAll reached: 10 - 6 = 4, so the two bytes read next are "45".
    EXPECT_EQ(disk.Seek(handle, -6, pc::Disk::Whence::kCurrent, pos).error, 0);
    EXPECT_EQ(pos, size - 6);
    std::vector<std::uint8_t> two(2);
    int got = 0;
    EXPECT_EQ(disk.Read(handle, two, got).error, 0);
    EXPECT_EQ(std::string(two.begin(), two.end()), bytes.substr(bytes.size() - 6, 2));
    // Seeking past the end is allowed. The read there succeeds with 0 bytes, and since got still
    // held the count of the earlier read, the disk must have set it.
    EXPECT_EQ(disk.Seek(handle, size + 10, pc::Disk::Whence::kStart, pos).error, 0);
    EXPECT_EQ(disk.Read(handle, two, got).error, 0);
    EXPECT_EQ(got, 0) << "nothing past the end";
    EXPECT_NE(disk.Seek(handle, -1, pc::Disk::Whence::kStart, pos).error, 0);
    // An absolute seek after the refused one shows that the handle still works.
    EXPECT_EQ(disk.Seek(handle, 0, pc::Disk::Whence::kStart, pos).error, 0);
    EXPECT_EQ(ReadAll(disk, handle), bytes);
    const std::uint8_t byte = 'z';
    EXPECT_EQ(disk.Write(handle, {&byte, 1}, got).error, pc::dos::kInvalidHandle)
        << "a file opened for reading takes no bytes";
    EXPECT_EQ(disk.Close(handle).error, 0);
    EXPECT_EQ(disk.Close(handle).error, pc::dos::kInvalidHandle);
  }
}

}  // namespace
}  // namespace veldo::host
