// SPDX-License-Identifier: GPL-3.0-or-later
// The printouts of the three forms, byte for byte, and where their frame characters stand.

#include "documents/print_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "documents/form_editor.h"
#include "pc/keys.h"
#include "screens/kit.h"
#include "support/stubs.h"

namespace veldo::documents {
namespace {

std::string Golden(const std::string& name) {
  std::ifstream in(std::string(VELDO_TEST_DIR) + "/documents/printouts/" + name + ".prn",
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

enum class Fill { kNew, kFull, kPunctuation };

// The line texts of a form: empty, every cell holding a letter, or a comma and quotes.
std::vector<std::string> Texts(FormKind kind, const std::string& name,
                               const std::vector<FormLine>& lines, Fill fill) {
  std::vector<std::string> text(lines.size());
  for (std::size_t n = 1; n < lines.size(); ++n) {
    if (!lines[n].Editable()) continue;
    if (fill == Fill::kFull) {
      for (int i = 0; i < lines[n].width; ++i) text[n] += static_cast<char>('A' + (n + i) % 26);
    } else if (fill == Fill::kPunctuation) {
      text[n] = "a,b \"c\" " + std::to_string(n);
    }
  }
  if (kind == FormKind::kBirthCertificate && fill == Fill::kNew) text[1] = name;
  return text;
}

// The printed rows: the bytes between line feeds, carriage returns and printer control left out.
std::vector<std::string> Rows(const std::string& bytes) {
  std::vector<std::string> rows(1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1B') {
      ++i;
    } else if (bytes[i] == '\n') {
      rows.emplace_back();
    } else if (bytes[i] != '\r') {
      rows.back() += bytes[i];
    }
  }
  return rows;
}

TEST(PrintForm, ThePrintoutsOfTheThreeFormsByteForByte) {
  const std::string n22 = "ABCDEFGHIJKLMNOPQRSTUV",
                    n40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD";
  struct Case {
    std::string golden;
    FormKind kind;
    std::string name;
    Fill fill;
  };
  const Case cases[] = {
      {"hea-new", FormKind::kHealthRecord, "REX", Fill::kNew},
      {"bir-new", FormKind::kBirthCertificate, "REX", Fill::kNew},
      {"grd-new", FormKind::kGuardianData, "REX", Fill::kNew},
      {"hea-full", FormKind::kHealthRecord, "REX", Fill::kFull},
      {"bir-full", FormKind::kBirthCertificate, "REX", Fill::kFull},
      {"grd-full", FormKind::kGuardianData, "REX", Fill::kFull},
      {"hea-name22", FormKind::kHealthRecord, n22, Fill::kFull},
      {"hea-name40", FormKind::kHealthRecord, n40, Fill::kFull},
      {"grd-name22", FormKind::kGuardianData, n22, Fill::kFull},
      {"grd-name40", FormKind::kGuardianData, n40, Fill::kFull},
      {"hea-punct", FormKind::kHealthRecord, "REX", Fill::kPunctuation},
      {"bir-punct", FormKind::kBirthCertificate, "REX", Fill::kPunctuation},
      {"grd-punct", FormKind::kGuardianData, "REX", Fill::kPunctuation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const auto lines = FormLines(c.kind, c.name);
    const std::string bytes =
        PrintForm(c.kind, c.name, lines, Texts(c.kind, c.name, lines, c.fill));
    const std::string golden = Golden(c.golden);
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(bytes, golden);

    // Every "*" and "|" of the frame stands in its column on every row, whatever the texts.
    const auto rows = Rows(bytes);
    auto at = [](const std::string& row, int column) {
      return static_cast<std::size_t>(column) <= row.size() ? row[column - 1] : '\0';
    };
    for (const std::string& row : rows) {
      if (row.empty()) continue;
      SCOPED_TRACE(row);
      switch (c.kind) {
        case FormKind::kHealthRecord:
          if (at(row, 2) == '*') {
            EXPECT_EQ(row.size(), 78u);
            EXPECT_EQ(at(row, 78), '*');
          } else {
            EXPECT_EQ(at(row, 28), row.find('=') == std::string::npos ? '*' : '=');
            EXPECT_EQ(row.size(), 51u);
          }
          break;
        case FormKind::kBirthCertificate:
          EXPECT_EQ(row.size(), 77u);
          EXPECT_EQ(at(row, 4), '*');
          EXPECT_EQ(at(row, 77), '*');
          break;
        case FormKind::kGuardianData:
          if (at(row, 28) != ' ' && row.size() == 51u) break;  // the title block
          EXPECT_EQ(row.size(), 79u);
          if (at(row, 3) == '*') {
            EXPECT_EQ(at(row, 79), '*');
            if (at(row, 40) == '*') {
              EXPECT_EQ(at(row, 43), '*');
            }
          }
          break;
      }
    }
    if (c.kind == FormKind::kBirthCertificate) {
      for (std::size_t r = 5; r + 2 < rows.size(); ++r) {  // the last rows: stars, then nothing
        EXPECT_EQ(at(rows[r], 29), '|') << r;
        EXPECT_EQ(at(rows[r], 53), '|') << r;
      }
    }
  }
}

TEST(PrintForm, EveryCharacterOfEveryFullFieldReachesThePaper) {
  // Every cell of every field holds a character; each field's whole text stands on one printed
  // row, from the column its item starts at, and no row is longer than the paper.
  struct Case {
    FormKind kind;
    std::vector<int> columns;  // where the field items start
  };
  for (const Case& c :
       {Case{FormKind::kHealthRecord, {}}, Case{FormKind::kBirthCertificate, {6, 31, 55}},
        Case{FormKind::kGuardianData, {5, 45}}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const auto lines = FormLines(c.kind, "REX");
    const auto text = Texts(c.kind, "REX", lines, Fill::kFull);
    const auto rows = Rows(PrintForm(c.kind, "REX", lines, text));
    for (const std::string& row : rows) EXPECT_LE(row.size(), 80u) << row;
    for (std::size_t n = 1; n < lines.size(); ++n) {
      if (!lines[n].Editable()) continue;
      SCOPED_TRACE(n);
      // A guardian data item is the label, a blank and the field text.
      const std::string item =
          c.kind == FormKind::kGuardianData ? std::string(lines[n].label) + " " + text[n] : text[n];
      std::size_t found = std::string::npos;
      for (const std::string& row : rows) {
        found = row.find(item);
        if (found != std::string::npos) break;
      }
      ASSERT_NE(found, std::string::npos) << item;
      if (c.columns.empty()) continue;
      EXPECT_NE(std::find(c.columns.begin(), c.columns.end(), static_cast<int>(found) + 1),
                c.columns.end())
          << item;
    }
  }
}

TEST(PrintForm, TheLayoutsKeepTheirColumnsLineEndsAndControlPairs) {
  const auto hea_lines = FormLines(FormKind::kHealthRecord, "REX");
  const std::string hea = PrintForm(FormKind::kHealthRecord, "REX", hea_lines,
                                    Texts(FormKind::kHealthRecord, "REX", hea_lines, Fill::kNew));
  // Row 4 of the health record: the name at column 38; rows end LF CR.
  EXPECT_EQ(Rows(hea)[3],
            std::string(27, ' ') + "*" + std::string(9, ' ') + "REX" + std::string(10, ' ') + "*");
  EXPECT_EQ(hea.substr(0, 53), std::string(27, ' ') + std::string(24, '*') + "\n\r");
  EXPECT_EQ(hea.find("\n\r\n\n\r\n"), 51u * 5 + 4 * 2);
  // Names of 5 and 7 characters: columns 38 and 36.
  for (auto [name, column] : {std::pair{std::string("BELLA"), 38}, {std::string("BUSTER1"), 36}}) {
    const auto lines = FormLines(FormKind::kHealthRecord, name);
    const auto rows = Rows(PrintForm(FormKind::kHealthRecord, name, lines, {}));
    EXPECT_EQ(rows[3].find(name), static_cast<std::size_t>(column - 1)) << name;
  }
  // The guardian data: three double-strike pairs, each "ESC G CR" ... "ESC H CR".
  const auto grd_lines = FormLines(FormKind::kGuardianData, "REX");
  const std::string grd = PrintForm(FormKind::kGuardianData, "REX", grd_lines, {});
  std::vector<std::string> controls;
  for (std::size_t at = grd.find('\x1B'); at != std::string::npos; at = grd.find('\x1B', at + 1)) {
    controls.push_back(grd.substr(at, 3));
  }
  EXPECT_EQ(controls, (std::vector<std::string>{"\x1BG\r", "\x1BH\r", "\x1BG\r", "\x1BH\r",
                                                "\x1BG\r", "\x1BH\r"}));
  // Control characters from a file never reach the printer inside a text.
  auto text = Texts(FormKind::kBirthCertificate, "REX",
                    FormLines(FormKind::kBirthCertificate, "REX"), Fill::kNew);
  text[7] =
      "A\x1B"
      "E\x0C"
      "B";
  const std::string bir = PrintForm(FormKind::kBirthCertificate, "REX",
                                    FormLines(FormKind::kBirthCertificate, "REX"), text);
  EXPECT_EQ(bir.find('\x1B'), std::string::npos);
  EXPECT_EQ(bir.find('\x0C'), std::string::npos);
  EXPECT_NE(bir.find("A E B"), std::string::npos);
}

TEST(PrintForm, F2TwiceSendsTheLayoutTwiceAsTwoJobs) {
  class Port final : public pc::PrinterPort {
   public:
    bool Send(std::uint8_t b) override {
      bytes += static_cast<char>(b);
      return true;
    }
    std::string EndJob(std::string_view name) override {
      jobs.emplace_back(name);
      sizes.push_back(bytes.size());
      return {};
    }
    std::string bytes;
    std::vector<std::string> jobs;
    std::vector<std::size_t> sizes;
  };
  for (FormKind kind :
       {FormKind::kHealthRecord, FormKind::kBirthCertificate, FormKind::kGuardianData}) {
    testing::IdleHost host;
    testing::MemoryDisk disk;
    Port port;
    pc::Machine machine(host, disk, port);
    screens::Kit kit(machine);
    std::string name = "REX";
    FormEditor editor(kit, kind, name, 1, FileNameFor(name, kind));
    editor.Start();
    for (char ch : std::string("a,\"b")) editor.Turn(pc::Key{std::string(1, ch)});
    editor.Turn(pc::Key{std::string(1, pc::key::kEnter)});  // commits the line
    const std::string f2{'\0', static_cast<char>(pc::scan::kF2)};
    editor.Turn(pc::Key{f2});
    editor.Turn(pc::Key{f2});
    const std::string once = PrintForm(kind, "REX", editor.Lines(), editor.line_text);
    EXPECT_NE(once.find("a,\"b"), std::string::npos);
    EXPECT_EQ(port.bytes, once + once);
    const std::string file(FileNameFor("REX", kind).disk);
    EXPECT_EQ(port.jobs, (std::vector<std::string>{file, file}));
    EXPECT_EQ(port.sizes, (std::vector<std::size_t>{once.size(), 2 * once.size()}));
  }
}

}  // namespace
}  // namespace veldo::documents
