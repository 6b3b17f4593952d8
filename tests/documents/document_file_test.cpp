// SPDX-License-Identifier: GPL-3.0-or-later
// Document files: the names they get, their bytes, the record reader, and saving that never
// destroys the previous file.

#include "documents/document_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/field_reader.h"
#include "support/faulty_disk.h"
#include "support/stubs.h"

namespace veldo::documents {
namespace {

using testing::FaultyDisk;
using testing::MemoryDisk;

// Splits at CRLF and leaves the quotes on, so the tests can compare what was written byte for
// byte. The bytes must end with CRLF, because the next start is taken from the line end just
// found.
std::vector<std::string> Records(const std::string& bytes) {
  std::vector<std::string> records;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    records.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return records;
}

// One entry more than the last line number, so that index n is form line n and index 0 stands
// apart. The strings are empty, not padded: the writer has to bring them to each field's width.
std::vector<std::string> Blank(FormKind kind) {
  return std::vector<std::string>(static_cast<std::size_t>(LastLine(kind)) + 1, "");
}

TEST(DocumentFileName, KeepsPlainNamesAndMakesEveryOtherNameALegalLocalDosName) {
  // The typed text goes through DogNameFrom to give name, and name through FileNameFor to give the
  // two file names. Trimming and upper-casing belong to the first step; cutting to 8 characters,
  // underscores and the extra underscore after a device name belong to the second. The eleven
  // signs in one case therefore come out as eight underscores, and CONAN stays as it is because
  // only a whole device name counts.
  struct Case {
    std::string typed, name, display, disk;
    FormKind kind;
  };
  const Case cases[] = {
      {"rex", "REX", "REX.HEA", "REX.HEA", FormKind::kHealthRecord},
      {"Maximilian", "MAXIMILIAN", "MAXIMILI.BIR", "MAXIMILI.BIR", FormKind::kBirthCertificate},
      {"  Rex 2  ", "REX 2", "REX_2.GRD", "REX_2.GRD", FormKind::kGuardianData},
      {"mr.big", "MR.BIG", "MR_BIG.HEA", "MR_BIG.HEA", FormKind::kHealthRecord},
      {"../../x", "../../X", "______X.HEA", "______X.HEA", FormKind::kHealthRecord},
      {"a\\b:c*d", "A\\B:C*D", "A_B_C_D.HEA", "A_B_C_D.HEA", FormKind::kHealthRecord},
      {"\"<=>?[]|+,;", "\"<=>?[]|+,;", "________.HEA", "________.HEA", FormKind::kHealthRecord},
      {"con", "CON", "CON_.HEA", "CON_.HEA", FormKind::kHealthRecord},
      {"Lpt1", "LPT1", "LPT1_.GRD", "LPT1_.GRD", FormKind::kGuardianData},
      {"clock$", "CLOCK$", "CLOCK$_.BIR", "CLOCK$_.BIR", FormKind::kBirthCertificate},
      {"CONAN", "CONAN", "CONAN.HEA", "CONAN.HEA", FormKind::kHealthRecord},
      {"COM12", "COM12", "COM12.HEA", "COM12.HEA", FormKind::kHealthRecord},
      // Letters beyond ASCII, typed in code page 437, reach the directory in UTF-8.
      {"\x9A"
       "ber",
       "\x9A"
       "BER",
       "\x9A"
       "BER.HEA",
       "\xC3\x9C"
       "BER.HEA",
       FormKind::kHealthRecord},
      {"Ren\x82", "REN\x82", "REN\x82.BIR", "REN\xC3\xA9.BIR", FormKind::kBirthCertificate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string name = DogNameFrom(c.typed);
    EXPECT_EQ(name, c.name);
    const DocumentFileName file = FileNameFor(name, c.kind);
    EXPECT_EQ(file.display, c.display);
    EXPECT_EQ(file.disk, c.disk);
    // A slash left in the disk name would make it a path, and the file could land outside the
    // documents directory.
    EXPECT_EQ(file.disk.find('/'), std::string::npos);
  }
  // Blanks are trimmed away, so a name of four blanks is as empty as no name. The blank and dot
  // below leave a dot, which is enough to be usable.
  EXPECT_FALSE(NameUsable(DogNameFrom("")));
  EXPECT_FALSE(NameUsable(DogNameFrom("    ")));
  EXPECT_TRUE(NameUsable(DogNameFrom(" .")));
}

TEST(DocumentFileBytes, NewFormsGiveTheRecordsAndSizesOfTheFormat) {
  // Health record: the name, then the six header fields and eleven rows of the grid in blanks.
  {
    const auto lines = FormLines(FormKind::kHealthRecord, "REX");
    const std::string bytes =
        FormFileBytes(FormKind::kHealthRecord, "REX", lines, Blank(FormKind::kHealthRecord));
    const auto records = Records(bytes);
    // Has to stop the test on failure, since the loop below indexes records up to 72.
    ASSERT_EQ(records.size(), 73u);
    EXPECT_EQ(records[0], "\"REX\"");
    const int header[] = {9, 9, 7, 14, 17, 3};
    const int grid[] = {9, 13, 6, 13, 7, 21};
    for (int n = 1; n <= 72; ++n) {
      const int width = n <= 6 ? header[n - 1] : grid[(n - 7) % 6];
      EXPECT_EQ(records[static_cast<std::size_t>(n)], "\"" + std::string(width, ' ') + "\"")
          << "line " << n;
    }
    // 3 is the name REX. The header widths add up to 59 and a grid row to 69, so 59 + 11 * 69 =
    // 818. Each of the 73 records adds two quotes and CRLF, 4 bytes.
    EXPECT_EQ(bytes.size(), 3u + 818u + 73u * 4u);
  }
  // Birth certificate: 494 bytes, the name starting line 1 of a new file.
  {
    const auto lines = FormLines(FormKind::kBirthCertificate, "REX");
    auto text = Blank(FormKind::kBirthCertificate);
    text[1] = "REX";
    const std::string bytes = FormFileBytes(FormKind::kBirthCertificate, "REX", lines, text);
    // 19 records of 22 characters, each with 4 bytes of quotes and line end: 19 * 26 = 494.
    EXPECT_EQ(bytes.size(), 494u);
    const auto records = Records(bytes);
    ASSERT_EQ(records.size(), 19u);
    EXPECT_EQ(records[0], "\"REX" + std::string(19, ' ') + "\"");
    for (int n = 2; n <= 19; ++n) EXPECT_EQ(records[n - 1], "\"" + std::string(22, ' ') + "\"");
  }
  // Guardian data: 645 bytes whatever the name's length, ending with an empty record.
  for (const std::string& name :
       {std::string("REX"), std::string("MAXIMILIAN"), std::string(62, 'L')}) {
    SCOPED_TRACE(name);
    const auto lines = FormLines(FormKind::kGuardianData, name);
    EXPECT_EQ(lines[16].width, 63 - static_cast<int>(name.size()));
    const std::string bytes =
        FormFileBytes(FormKind::kGuardianData, name, lines, Blank(FormKind::kGuardianData));
    EXPECT_EQ(bytes.size(), 645u);
    const auto records = Records(bytes);
    ASSERT_EQ(records.size(), 19u);
    EXPECT_EQ(records.front(), "\"" + name + "\"");
    EXPECT_EQ(records.back(), "\"\"");
  }
}

TEST(DocumentRecords, ReadsQuotedAndUnquotedRecordsAsTheProgramWritesAndOthersDo) {
  // Quoted records keep their blanks and commas, while unquoted ones are trimmed and end at a
  // comma or line end. Byte 26 ends the data even inside quotes, and a quote left open takes what
  // remains. An empty line counts as an empty record, so later records do not move up.
  struct Case {
    std::string bytes;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"\"REX\"\r\n\"  A, B  \"\r\n", {"REX", "  A, B  "}},
      {"   \"lead\"\r\n", {"lead"}},
      // Text after the closing quote (a quote typed into the field) is passed over to the line
      // end, commas included, so the records after it keep their places.
      {"\"12\" wide, blue  \"\r\n\"NEXT\"\r\n", {"12", "NEXT"}},
      {"\"A\",\"B\"\r\n", {"A", "B"}},
      {"plain  ,  two words   \r\nlast", {"plain", "two words", "last"}},
      {"\"up to\x1A\"\r\n\"never\"", {"up to"}},
      {"\x1A\"nothing\"", {}},
      {"\"open quote runs on", {"open quote runs on"}},
      {"\"\"\r\n\r\n\"x\"", {"", "", "x"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    services::FieldReader reader(
        {reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()},
        services::kDocumentRecords);
    // Next gives no value at the end of the data, which differs from an empty record: the case
    // with two empty records before x must go on past both.
    std::vector<std::string> got;
    while (auto r = reader.Next()) got.push_back(*r);
    EXPECT_EQ(got, c.records);
  }
}

TEST(DocumentRecords, FormFilesLoadBackExactlyAndShortFilesLeaveLinesEmpty) {
  for (FormKind kind :
       {FormKind::kHealthRecord, FormKind::kBirthCertificate, FormKind::kGuardianData}) {
    SCOPED_TRACE(Number(kind));
    const auto lines = FormLines(kind, "MAXIMILIAN");
    std::vector<std::string> text(lines.size());
    for (std::size_t n = 1; n < lines.size(); ++n) {
      // Lines that cannot be edited stay empty, as they must come back from the parser. The text
      // is fitted to the field's width because records are stored padded, and the comma in it
      // shows that a quoted record is not split.
      if (lines[n].Editable()) text[n] = Fit("L" + std::to_string(n) + ", =>x", lines[n].width);
    }
    const std::string bytes = FormFileBytes(kind, "MAXIMILIAN", lines, text);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const LoadedForm loaded = ParseFormFile(kind, {data, bytes.size()});
    EXPECT_EQ(loaded.line_text, text);
    if (kind != FormKind::kBirthCertificate) {
      EXPECT_EQ(loaded.dog_name, "MAXIMILIAN");
    }
    // Cut after the third record: the rest is empty, nothing is invented.
    std::size_t cut = 0;
    for (int i = 0; i < 3; ++i) cut = bytes.find("\r\n", cut) + 2;
    const LoadedForm shorter = ParseFormFile(kind, {data, cut});
    int filled = 0;
    for (const auto& t : shorter.line_text) filled += t.empty() ? 0 : 1;
    EXPECT_EQ(filled, kind == FormKind::kBirthCertificate ? 3 : 2);
  }
}

TEST(SaveDocument, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  using Fault = FaultyDisk::Fault;
  struct Case {
    Fault fault;
    std::string reason;
  };
  const DocumentFileName name = FileNameFor("REX", FormKind::kHealthRecord);
  // One fault for each step of a save, from creating the new file to renaming it over the old one.
  // A short write has to be reported as a full disk too, not taken for success.
  for (const Case& c : {Case{Fault::kCreate, "access denied"}, Case{Fault::kWrite, "disk is full"},
                        Case{Fault::kShortWrite, "disk is full"}, Case{Fault::kFlush, "not ready"},
                        Case{Fault::kClose, "not ready"}, Case{Fault::kRename, "access denied"}}) {
    SCOPED_TRACE(c.reason + " " + std::to_string(static_cast<int>(c.fault)));
    // The faulty disk passes its work on to this one, so the files can be inspected here without
    // meeting the fault.
    MemoryDisk memory;
    memory.Put("REX.HEA", "old contents");
    FaultyDisk disk(memory);
    services::FileServices files(disk);
    disk.fault = c.fault;
    const pc::Result<> saved = SaveDocument(files, name, "new contents");
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.Error().find("REX.HEA was not saved"), std::string::npos) << saved.Error();
    EXPECT_NE(saved.Error().find(c.reason), std::string::npos) << saved.Error();
    // The form editor shows this message on its footer, which has 75 columns.
    EXPECT_LE(saved.Error().size(), 75u);
    EXPECT_EQ(memory.Get("REX.HEA"), "old contents");
    // Comparing the whole directory catches a leftover temporary file whatever its name; the open
    // count below catches a handle not closed on the error path.
    EXPECT_EQ(memory.Names(), std::vector<std::string>{"REX.HEA"});
    EXPECT_EQ(memory.OpenCount(), 0u);
    // The next save that works replaces the file and leaves nothing else behind.
    disk.fault = Fault::kNone;
    ASSERT_TRUE(SaveDocument(files, name, "new contents"));
    EXPECT_EQ(memory.Get("REX.HEA"), "new contents");
    EXPECT_EQ(memory.Names(), std::vector<std::string>{"REX.HEA"});
  }
}

TEST(DeleteDocument, AMissingFileCountsAsDeletedAndAFailureSaysSo) {
  MemoryDisk memory;
  services::FileServices files(memory);
  const DocumentFileName name = FileNameFor("REX", FormKind::kGuardianData);
  // Nothing has been stored yet, so this is the missing file: the wanted state already holds, and
  // that counts as success.
  EXPECT_TRUE(DeleteDocument(files, name));
  memory.Put("REX.GRD", "x");
  EXPECT_TRUE(DeleteDocument(files, name));
  EXPECT_FALSE(memory.Has("REX.GRD"));
  // This disk answers with access denied, which must not be mistaken for a missing file.
  testing::EmptyDisk refusing({pc::dos::kAccessDenied, 0});
  services::FileServices refusing_files(refusing);
  const auto failed = DeleteDocument(refusing_files, name);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.Error(), "REX.GRD was not deleted (access denied)");
}

TEST(ReadDocument, StopsAtTheSizeLimit) {
  MemoryDisk memory;
  services::FileServices files(memory);
  memory.Put("BIG.HEA", std::string(3 * kMaxDocumentBytes, 'x'));
  const auto bytes = ReadDocument(files, FileNameFor("BIG", FormKind::kHealthRecord));
  ASSERT_TRUE(bytes);
  // A file that is too long is cut at the limit and still read successfully, whereas the missing
  // file below is an error and not an empty document.
  EXPECT_EQ(bytes->size(), kMaxDocumentBytes);
  EXPECT_FALSE(ReadDocument(files, FileNameFor("NONE", FormKind::kHealthRecord)));
}

TEST(CheckDocumentFile, TakesWhatTheProgramWritesAndRefusesOtherNamesAndBytes) {
  const auto lines = FormLines(FormKind::kHealthRecord, "REX");
  const std::string record = FormFileBytes(FormKind::kHealthRecord, "REX", lines,
                                           std::vector<std::string>(lines.size(), "3/4/2021"));
  // Just two records, fewer than the form holds: a short file is accepted, and so is a quote
  // inside a record as long as the line begins and ends with one.
  const std::string quoted = "\"REX\"\r\n\"a \"good\" dog\"\r\n";
  struct Case {
    std::string name;
    std::string bytes;
    bool taken;
  };
  const Case cases[] = {
      {"REX.HEA", record, true},
      {"REX.HEA", quoted, true},            // a quote inside a record
      {"REX.HEA", quoted + "\x1a", true},   // byte 26 ends the data
      {"M\xC3\x9CLLER.HEA", quoted, true},  // a letter beyond ASCII, as saved
      {"NUL_.HEA", quoted, true},           // a device's name, as saved
      {"rex.hea", quoted, false},           // names are upper-cased
      {"REX (1).HEA", quoted, false},       // a browser's copy of a download
      {"MAXIMILIAN.HEA", quoted, false},    // longer than 8
      {"NUL.HEA", quoted, false},           // a device
      {"REX.TXT", quoted, false},           // not a form
      {".HEA", quoted, false},              // no name
      {"REX.HEA", "", false},               // empty
      {"REX.HEA", std::string(kMaxDocumentBytes + 1, 'x'), false},
      {"REX.HEA", "\"REX\"\r\nno quotes\r\n", false},  // a line that is no record
      {"REX.HEA", "\"REX\"", false},                   // no line end
      {"REX.HEA", "\"REX\"\n", false},                 // a bare line feed
      {"REX.HEA", "\"REX\"\r\n\x1a\"X\"\r\n", false},  // data after its end
      {"REX.HEA", record + "\"\"\r\n", false},         // more records than the form holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.bytes.substr(0, 20));
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    const auto checked = CheckDocumentFile(c.name, {data, c.bytes.size()});
    EXPECT_EQ(static_cast<bool>(checked), c.taken);
    if (checked) {
      // The accepted cases all carry the HEA extension, so one expected form serves for them.
      EXPECT_EQ(*checked, FormKind::kHealthRecord);
    } else {
      EXPECT_EQ(checked.Error().find('\n'), std::string::npos);
      EXPECT_TRUE(checked.Error().starts_with(c.name)) << checked.Error();
    }
  }
  // A single empty record is enough for a valid file. The same bytes are given under two names,
  // which shows that the form is told by the extension and not by the contents.
  const std::string birth = "\"\"\r\n";
  const auto* data = reinterpret_cast<const std::uint8_t*>(birth.data());
  EXPECT_EQ(*CheckDocumentFile("BELLA.BIR", {data, birth.size()}), FormKind::kBirthCertificate);
  EXPECT_EQ(*CheckDocumentFile("BELLA.GRD", {data, birth.size()}), FormKind::kGuardianData);
}

}  // namespace
}  // namespace veldo::documents
