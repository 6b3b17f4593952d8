// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/print/print_spooler.h"

#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "documents/forms.h"
#include "documents/print_form.h"
#include "host/print/pdf_printout.h"
#include "host/print/printout.h"
#include "support/files.h"
#include "support/harness.h"
#include "support/shell.h"

extern char** environ;

namespace veldo::host {
namespace {

using testing::ReadFile;

// The font caches that drawing a PDF fills live as long as the process; they are emptied when
// the tests end so that the leak checker sees only real leaks.
class FontCaches : public ::testing::Environment {
 public:
  void TearDown() override {
    cairo_debug_reset_static_data();
    FcFini();
  }
};
[[maybe_unused]] ::testing::Environment* const kFontCaches =
    ::testing::AddGlobalTestEnvironment(new FontCaches);

namespace fs = std::filesystem;
using veldo::testing::ScratchDir;

// Printer bytes made the way the forms make them: blanks up to a column, then an item, and
// each row closed by its own line ending.
class Printout {
 public:
  Printout& At(int column, std::string_view item) {
    while (column_ < column) Put(" ");
    Put(item);
    return *this;
  }
  Printout& Repeat(int column, std::string_view item, int times) {
    At(column, item);
    for (int i = 1; i < times; ++i) Put(item);
    return *this;
  }
  Printout& End(std::string_view ending) {
    for (const char c : ending) {
      bytes_ += c;
      if (c == '\r') column_ = 1;
    }
    return *this;
  }
  Printout& Escape(char letter) {
    bytes_ += '\x1b';
    bytes_ += letter;
    return End("\r");
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  void Put(std::string_view s) {
    bytes_ += s;
    column_ += static_cast<int>(s.size());
  }
  std::string bytes_;
  int column_ = 1;
};

// A printout shaped like the health record: a double-struck title block, and a grid long
// enough (70 lines) that it needs the closer line spacing to stay on one page.
std::string HealthRecordLike() {
  Printout p;
  p.Repeat(28, "*", 24).End("\n\r");
  p.Escape('G');
  p.At(28, "*").At(33, "HEALTH RECORD").At(51, "*").End("\n\r");
  p.At(28, "*").Repeat(29, "-", 22).At(51, "*").End("\n\r");
  p.At(28, "*").At(38, "REX").At(51, "*").End("\n\r");
  p.Escape('H');
  p.Repeat(28, "*", 24).End("\n\r\n\n\r\n");
  p.Repeat(2, "*", 77).End("\n\r");
  p.At(2, "*").At(4, "Breed:").At(20, "Beagle       ").At(78, "*").End("\r\n");
  p.At(2, "*").At(4, "Born:").At(20, "12.03.2024").At(78, "*").End("\n\r\r\n");
  p.At(2, "*")
      .At(6, "DATE")
      .At(13, "|")
      .At(14, "TYPE OF SHOT")
      .At(27, "|")
      .At(28, "FECAL")
      .At(34, "|")
      .At(37, "TYPE OF")
      .At(48, "|")
      .At(49, "WORMED")
      .At(56, "|")
      .At(60, "TYPE OF SURGERY")
      .At(78, "*")
      .End("\n\r");
  p.At(2, "*").Repeat(3, "=", 75).At(78, "*").End("\n\r\r\n");
  for (int row = 1; row <= 14; ++row) {
    p.At(2, "*")
        .At(4, "03.04.25 |")
        .At(14, "rabies       |")
        .At(28, "neg.  |")
        .At(35, "             |")
        .At(49, "yes    |")
        .At(57, "                     *")
        .End("\n\r\r\n");
    p.At(2, "*")
        .Repeat(3, "-", 10)
        .At(13, "+")
        .Repeat(14, "-", 13)
        .At(27, "+")
        .Repeat(28, "-", 6)
        .At(34, "+")
        .Repeat(35, "-", 13)
        .At(48, "+")
        .Repeat(49, "-", 7)
        .At(56, "+")
        .Repeat(57, "-", 21)
        .At(78, "*")
        .End("\n\r\r\n");
  }
  return p.Bytes();
}

std::vector<std::uint8_t> AsBytes(const std::string& s) {
  return {s.begin(), s.end()};
}

void SendAll(PrintSpooler& spooler, const std::string& bytes) {
  for (const char c : bytes) ASSERT_TRUE(spooler.Send(static_cast<std::uint8_t>(c)));
}

// Runs a command line made only of the test's own paths and gives back what it printed.
std::string Output(const std::string& command) {
  return testing::Shell(command + " 2>&1");
}

bool Installed(std::initializer_list<const char*> programs) {
  for (const char* program : programs) {
    if (Output(std::string("command -v ") + program).empty()) return false;
  }
  return true;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(" \f") + 1);
    lines.push_back(line);
  }
  return lines;
}

// The printed text as pdftotext gives it back, without empty lines and with the blanks before
// the leftmost column removed (it measures columns from the leftmost character on the page).
std::vector<std::string> NonEmptyFromLeftmost(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  std::size_t left = std::string::npos;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    kept.push_back(line);
    left = std::min(left, line.find_first_not_of(' '));
  }
  for (std::string& line : kept) line.erase(0, left);
  return kept;
}

std::vector<std::string> Words(const std::vector<std::string>& lines) {
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string joined;
    for (std::string word; in >> word;) joined += (joined.empty() ? "" : " ") + word;
    words.push_back(joined);
  }
  return words;
}

std::vector<std::string> TextOf(const std::vector<PrintedLine>& lines) {
  std::vector<std::string> text;
  for (const PrintedLine& line : lines) text.push_back(line.text);
  return text;
}

// The line a printout gets as the form's footer row shows it: its first 75 characters.
std::string Footer(std::string line) {
  if (line.size() > 75) line.resize(75);
  return line;
}

SpoolerSettings Settings(const ScratchDir& dir, std::string program_path = "") {
  SpoolerSettings settings;
  settings.directory = dir.Path();
  settings.home = dir.Path();  // the PDFs' paths in the lines are then "~/NAME.pdf"
  settings.program_path = std::move(program_path);
  settings.pdf = WritePrintoutPdf;
  return settings;
}

// Collects the spooler's child processes until none is left.
void WaitUntilIdle(PrintSpooler& spooler) {
  for (int i = 0; i < 1000 && spooler.Busy(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    spooler.Collect();
  }
  ASSERT_FALSE(spooler.Busy()) << "a child process did not finish";
}

void WriteScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  ::chmod(path.c_str(), 0755);
}

class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Files of this process cannot grow past the size while it lives, as on a disk that is full.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

TEST(PrintoutPdf, IsOnePageWhosePrintedTextComesBackWithBoldTitleOnThePaperOfTheLocale) {
  if (!Installed({"pdftotext", "pdfinfo", "pdffonts"})) {
    GTEST_SKIP() << "pdftotext, pdfinfo and pdffonts (poppler-utils) are not installed";
  }
  const std::vector<PrintedLine> lines = ReadPrintout(AsBytes(HealthRecordLike()));
  ASSERT_EQ(lines.size(), 70u);
  for (const Paper paper : {Paper::kA4, Paper::kLetter}) {
    SCOPED_TRACE(paper == Paper::kA4 ? "A4" : "Letter");
    ScratchDir dir;
    const pc::Result<PdfFile> pdf =
        WritePrintoutPdf(dir.Path(), "REX.HEA", lines, paper, "REX.HEA");
    ASSERT_TRUE(pdf) << pdf.Error();
    EXPECT_EQ(pdf->name, "REX-HEA.pdf");
    const std::string path = dir.Path() + "/" + pdf->name;

    const std::string info = Output("pdfinfo " + path);
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(
        info.find(paper == Paper::kA4 ? "595.276 x 841.89 pts (A4)" : "612 x 792 pts (letter)"),
        std::string::npos)
        << info;
    EXPECT_NE(info.find("Title:           REX.HEA"), std::string::npos) << info;
    const std::string fonts = Output("pdffonts " + path);
    EXPECT_NE(fonts.find("DejaVuSansMono-Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("DejaVuSansMono "), std::string::npos) << fonts;

    // Read at the page's pitch of 10 characters to the inch, every character is back in its
    // column; read with the columns guessed, every line still has its words in order.
    const std::vector<std::string> exact =
        Lines(Output("pdftotext -layout -fixed 7.2 " + path + " -"));
    EXPECT_EQ(NonEmptyFromLeftmost(exact), NonEmptyFromLeftmost(TextOf(lines)));
    const std::vector<std::string> guessed = Lines(Output("pdftotext -layout " + path + " -"));
    EXPECT_EQ(Words(NonEmptyFromLeftmost(guessed)), Words(NonEmptyFromLeftmost(TextOf(lines))));
  }
}

TEST(PrintoutPdf, EveryCharacterOfEveryFullFieldOfTheThreeFormsIsOnThePage) {
  if (!Installed({"pdftotext"})) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  using documents::FormKind;
  for (const FormKind kind :
       {FormKind::kGuardianData, FormKind::kBirthCertificate, FormKind::kHealthRecord}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Every cell of every field holds a letter, in a run no other field has.
    const auto form = documents::FormLines(kind, "REX");
    std::vector<std::string> text(form.size());
    for (std::size_t n = 1; n < form.size(); ++n) {
      for (int i = 0; i < form[n].width; ++i) text[n] += static_cast<char>('A' + (n + i) % 26);
    }
    const std::vector<PrintedLine> lines =
        ReadPrintout(AsBytes(documents::PrintForm(kind, "REX", form, text)));
    ScratchDir dir;
    const pc::Result<PdfFile> pdf = WritePrintoutPdf(dir.Path(), "REX", lines, Paper::kA4, "REX");
    ASSERT_TRUE(pdf) << pdf.Error();
    const std::string path = dir.Path() + "/" + pdf->name;

    // Each printed row is one line of the page, and every field's text stands whole on one.
    const std::vector<std::string> page =
        NonEmptyFromLeftmost(Lines(Output("pdftotext -layout " + path + " -")));
    EXPECT_EQ(page.size(), NonEmptyFromLeftmost(TextOf(lines)).size());
    for (std::size_t n = 1; n < form.size(); ++n) {
      if (!form[n].Editable()) continue;
      EXPECT_TRUE(std::any_of(page.begin(), page.end(),
                              [&](const std::string& l) { return l.find(text[n]) != l.npos; }))
          << "line " << n << ": " << text[n];
    }
    // Read at the page's pitch, nothing past any column is cut off the page.
    EXPECT_EQ(NonEmptyFromLeftmost(Lines(Output("pdftotext -layout -fixed 7.2 " + path + " -"))),
              NonEmptyFromLeftmost(TextOf(lines)));
  }
}

TEST(PrintoutPdf, TheLocaleChoosesTheLetterCountriesAndA4ElsewhereInTheCLibrarysOrder) {
  const std::pair<const char*, Paper> names[] = {
      {"en_US.UTF-8", Paper::kLetter},
      {"en_CA.UTF-8", Paper::kLetter},
      {"fr_CA", Paper::kLetter},
      {"es_MX.UTF-8@x", Paper::kLetter},
      {"en_PH", Paper::kLetter},
      {"en_GB.UTF-8", Paper::kA4},
      {"de_DE@euro", Paper::kA4},
      {"fr_FR.UTF-8", Paper::kA4},
      {"C.UTF-8", Paper::kA4},
      {"POSIX", Paper::kA4},
      {"en", Paper::kA4},
      {"", Paper::kA4},
  };
  for (const auto& [name, paper] : names) EXPECT_EQ(PaperForLocale(name), paper) << name;

  EnvironmentVariable all("LC_ALL", "en_US.UTF-8");
  EnvironmentVariable paper("LC_PAPER", "de_DE.UTF-8");
  EnvironmentVariable lang("LANG", "de_DE.UTF-8");
  EXPECT_EQ(PaperFromEnvironment(), Paper::kLetter);
  {
    EnvironmentVariable no_all("LC_ALL", "");
    EXPECT_EQ(PaperFromEnvironment(), Paper::kA4);
    EnvironmentVariable us_paper("LC_PAPER", "en_CA.UTF-8");
    EXPECT_EQ(PaperFromEnvironment(), Paper::kLetter);
    EnvironmentVariable no_paper("LC_PAPER", nullptr);
    EnvironmentVariable us_lang("LANG", "es_MX.UTF-8");
    EXPECT_EQ(PaperFromEnvironment(), Paper::kLetter);
  }
}

TEST(PrintoutPdf, FileNamesStayInTheDirectoryAndNeverReplaceAnEarlierPrintout) {
  const std::pair<const char*, const char*> stems[] = {
      {"REX.HEA", "REX-HEA"},
      {"MAX II.GRD", "MAX_II-GRD"},
      {"../../x/y.BIR", "--_--_x_y-BIR"},
      {"\x8e"
       "DI.HEA",
       "\xc3\x84"
       "DI-HEA"},
      {"MR_M\x81LLE.GRD", "MR_M\xc3\xbcLLE-GRD"},
      {".\xb3\xdb\x01.HEA", "-___-HEA"},
      {"", "printout"},
  };
  for (const auto& [job, stem] : stems) EXPECT_EQ(PrintoutFileStem(job), stem) << job;

  ScratchDir dir;
  dir.Write("REX-HEA.pdf", "an earlier printout");
  dir.Write("REX-HEA-3.pdf", "another one");
  PrintSpooler spooler(Settings(dir));  // no lp anywhere: PDFs only
  std::vector<std::string> messages;
  for (int i = 0; i < 2; ++i) {
    SendAll(spooler, "\x1bG\r* REX *\n\r\x1bH\r");
    messages.push_back(spooler.EndJob("REX.HEA"));
  }
  EXPECT_EQ(messages[0], "The printout is in ~/REX-HEA-2.pdf: no printer (lp not found)");
  EXPECT_EQ(messages[1], "The printout is in ~/REX-HEA-4.pdf: no printer (lp not found)");
  EXPECT_EQ(ReadFile(dir.Path() + "/REX-HEA.pdf"), "an earlier printout");
  EXPECT_EQ(ReadFile(dir.Path() + "/REX-HEA-3.pdf"), "another one");
  EXPECT_EQ(ReadFile(dir.Path() + "/REX-HEA-4.pdf").substr(0, 5), "%PDF-");

  // A name that would climb out of the directory makes a file inside it.
  SendAll(spooler, "x");
  EXPECT_EQ(spooler.EndJob("../ESCAPE.HEA"),
            "The printout is in ~/--_ESCAPE-HEA.pdf: no printer (lp not found)");
  EXPECT_TRUE(fs::exists(dir.Path() + "/--_ESCAPE-HEA.pdf"));
}

TEST(PrintSpooler, WithoutLpOnThePathOrADefaultPrinterTheLineSaysWhereThePrintoutWent) {
  ScratchDir dir;
  {
    // The PATH of the environment, less every directory that holds lp.
    std::string path;
    std::istringstream entries(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    for (std::string entry; std::getline(entries, entry, ':');) {
      if (!fs::exists(entry + "/lp")) path += (path.empty() ? "" : ":") + entry;
    }
    PrintSpooler spooler(Settings(dir, path));
    SendAll(spooler, HealthRecordLike());
    EXPECT_EQ(spooler.EndJob("REX.HEA"),
              "The printout is in ~/REX-HEA.pdf: no printer (lp not found)");
    EXPECT_FALSE(spooler.Busy());
  }
  {
    const std::string bin = dir.Path() + "/bin";
    fs::create_directory(bin);
    WriteScript(bin + "/lpstat", "echo 'no system default destination'\n");
    WriteScript(bin + "/lp", "exit 0\n");
    PrintSpooler spooler(Settings(dir, bin));
    EXPECT_FALSE(spooler.Busy()) << "the print system is asked nothing before the first printout";
    SendAll(spooler, "REX\n\r");
    EXPECT_EQ(spooler.EndJob("REX.HEA"),
              "The printout is in ~/REX-HEA-2.pdf: no default printer is set up");
  }
  {
    // Nowhere to write the PDF either: the line says that nothing was printed.
    SpoolerSettings settings = Settings(dir);
    settings.directory = dir.Path() + "/missing/deeper";
    PrintSpooler spooler(settings);
    SendAll(spooler, "REX\n\r");
    EXPECT_EQ(spooler.EndJob("REX.HEA"),
              "Not printed: no printer (lp not found), and cannot make the folder "
              "~/missing/deeper (No such file or directory)");
  }
  {
    // A disk that fills up while the PDF is written: the part written is removed again.
    PrintSpooler spooler(Settings(dir));
    SendAll(spooler, HealthRecordLike());
    FileSizeLimit full(2000);
    EXPECT_EQ(spooler.EndJob("REX.HEA"),
              "Not printed: no printer (lp not found), and cannot write REX-HEA-3.pdf (File too "
              "large)");
    EXPECT_FALSE(fs::exists(dir.Path() + "/REX-HEA-3.pdf"));
  }
}

TEST(PrintSpooler, HandsLpATextJobWithoutWaitingAndTellsOfItsFailureAtTheNextPrintout) {
  ScratchDir dir;
  const std::string bin = dir.Path() + "/bin";
  fs::create_directory(bin);
  // lpstat answers in the user's language unless asked for the untranslated answer.
  WriteScript(bin + "/lpstat",
              "if [ \"$LC_ALL\" = C ]; then echo 'system default destination: desk'; "
              "else echo 'Standardziel des Systems: desk'; fi\n");
  EnvironmentVariable german("LC_ALL", "de_DE.UTF-8");
  // The first job is taken, the second one refused.
  WriteScript(
      bin + "/lp",
      "n=$(ls " + dir.Path() +
          " | grep -c 'args$')\n"
          "printf '%s\\n' \"$@\" > " +
          dir.Path() +
          "/job$n.args\n"
          "cat > " +
          dir.Path() +
          "/job$n.text\n"
          "[ $n -eq 0 ] || { echo 'lp: Error - The printer is out of paper.' >&2; exit 1; }\n");
  PrintSpooler spooler(Settings(dir, bin));

  const std::string form = HealthRecordLike();
  SendAll(spooler, form);
  EXPECT_EQ(spooler.EndJob("REX.HEA"), "Sent to the printer; the PDF is in ~/REX-HEA.pdf");
  WaitUntilIdle(spooler);
  const std::vector<PrintedLine> lines = ReadPrintout(AsBytes(form));
  EXPECT_EQ(ReadFile(dir.Path() + "/job0.text"), PrintoutAsText(lines));
  // 70 lines of up to 78 columns: closer lines and narrower characters keep one sheet.
  EXPECT_EQ(ReadFile(dir.Path() + "/job0.args"),
            "-t\nREX.HEA\n-o\ndocument-format=text/plain\n-o\nlpi=8\n-o\ncpi=12\n");
  EXPECT_TRUE(fs::exists(dir.Path() + "/REX-HEA.pdf"));

  SendAll(spooler, "\x1bG\r* GUARDIAN DATA *\n\r\x1bH\r");
  EXPECT_EQ(spooler.EndJob("REX.GRD"), "Sent to the printer; the PDF is in ~/REX-GRD.pdf");
  WaitUntilIdle(spooler);
  EXPECT_EQ(ReadFile(dir.Path() + "/job1.args"),
            "-t\nREX.GRD\n-o\ndocument-format=text/plain\n-o\nlpi=6\n-o\ncpi=10\n");
  SendAll(spooler, "x");
  EXPECT_EQ(spooler.EndJob("REX.BIR"),
            Footer("REX.GRD is in ~/REX-GRD.pdf: the printer refused it (The printer is out of "
                   "paper.)"));
}

TEST(PrintSpooler, RawFileRouteAppendsTheBytesAndFallsBackToAPdf) {
  ScratchDir dir;
  const std::string file = dir.Path() + "/printer.out";
  dir.Write("printer.out", "earlier bytes|");
  {
    SpoolerSettings settings = Settings(dir);
    settings.route = RouteFromArgument(file);
    PrintSpooler spooler(settings);
    const std::string form = HealthRecordLike();
    for (int i = 0; i < 2; ++i) {
      SendAll(spooler, form);
      EXPECT_EQ(spooler.EndJob("REX.HEA"), "");
    }
    EXPECT_EQ(ReadFile(file), "earlier bytes|" + form + form);
    EXPECT_FALSE(fs::exists(dir.Path() + "/REX-HEA.pdf"));

    // The file cannot take a whole printout: the part written is taken back. (The file is
    // larger than a PDF, so that the limit stops the raw bytes only.)
    std::ofstream(file, std::ios::app) << std::string(40000, '.');
    const std::string before = ReadFile(file);
    SendAll(spooler, form);
    {
      FileSizeLimit full(before.size() + form.size() / 2);
      EXPECT_EQ(spooler.EndJob("REX.HEA"),
                Footer("The printout is in ~/REX-HEA.pdf: cannot write to ~/printer.out (File too "
                       "large)"));
    }
    EXPECT_EQ(ReadFile(file), before);
  }
  {
    // A place that is not there, and a device that is not there (never made as a file).
    SpoolerSettings settings = Settings(dir);
    settings.route = RouteFromArgument(dir.Path() + "/usb/lp0");
    PrintSpooler spooler(settings);
    SendAll(spooler, "REX\n\r");
    EXPECT_EQ(spooler.EndJob("REX.HEA"),
              Footer("The printout is in ~/REX-HEA-2.pdf: cannot write to ~/usb/lp0 (No such file "
                     "or directory)"));
    EXPECT_TRUE(fs::exists(dir.Path() + "/REX-HEA-2.pdf"));

    settings.route = RouteFromArgument("/dev/veldo-test-no-such-printer");
    PrintSpooler device(settings);
    SendAll(device, "REX\n\r");
    EXPECT_EQ(device.EndJob("REX.HEA"),
              Footer("The printout is in ~/REX-HEA-3.pdf: cannot write to "
                     "/dev/veldo-test-no-such-printer (No such file or directory)"));
    EXPECT_FALSE(fs::exists("/dev/veldo-test-no-such-printer"));
  }
  if (fs::exists("/dev/full")) {
    // A device that takes no bytes (a full disk): written by a child, told at the next printout.
    SpoolerSettings settings = Settings(dir, "/usr/bin:/bin");
    settings.route = RouteFromArgument("/dev/full");
    PrintSpooler spooler(settings);
    SendAll(spooler, "REX\n\r");
    EXPECT_EQ(spooler.EndJob("REX.HEA"), "");
    WaitUntilIdle(spooler);
    SendAll(spooler, "REX\n\r");
    const std::string line = spooler.EndJob("REX.HEA");
    EXPECT_EQ(line, Footer("REX.HEA is in ~/REX-HEA-4.pdf: writing to /dev/full failed (write "
                           "error: No space left on device)"));
  }
}

// The descriptors this process has open.
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Whether a child of this process has ended without being collected (it is collected here).
bool ZombieChild() {
  int status = 0;
  return ::waitpid(-1, &status, WNOHANG) > 0;
}

TEST(PrintSpooler, ALpThatHangsIsEndedAfterTheTimeLimitAndLeftToItselfAtQuit) {
  ScratchDir dir;
  const std::string bin = dir.Path() + "/bin";
  fs::create_directory(bin);
  // An lp that never ends on its own (within the test), and tells where it is.
  WriteScript(bin + "/lp", "echo $$ >> " + dir.Path() + "/lp.pids\nexec sleep 30\n");
  const int before = OpenDescriptors();
  {
    PrintSpooler spooler(Settings(dir, bin), std::chrono::milliseconds(20));
    SendAll(spooler, "REX\n\r");
    EXPECT_EQ(spooler.EndJob("REX.HEA"), "Sent to the printer; the PDF is in ~/REX-HEA.pdf");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SendAll(spooler, "REX\n\r");
    EXPECT_EQ(spooler.EndJob("REX.HEA"), "REX.HEA is in ~/REX-HEA.pdf: lp was stopped after 20 ms");
  }
  {
    // Every earlier job is over its limit at the next printout: however many there are, one
    // is left running, nothing is left uncollected and no descriptor stays open.
    SpoolerSettings settings = Settings(dir, bin);
    settings.pdf = [](const std::string&, std::string_view, const std::vector<PrintedLine>&, Paper,
                      std::string_view) -> pc::Result<PdfFile> { return PdfFile{"REX-HEA.pdf"}; };
    PrintSpooler spooler(settings, std::chrono::milliseconds(0));
    SendAll(spooler, "REX\n\r");
    spooler.EndJob("REX.HEA");
    const int running = OpenDescriptors();
    for (int i = 0; i < 1000; ++i) {
      SendAll(spooler, "REX\n\r");
      EXPECT_EQ(spooler.EndJob("REX.HEA"),
                "REX.HEA is in ~/REX-HEA.pdf: lp was stopped after 0 ms");
    }
    EXPECT_EQ(OpenDescriptors(), running);
    EXPECT_FALSE(ZombieChild());
    EXPECT_TRUE(spooler.Busy());
  }
  // At quit the job still running is left to run: it keeps none of the spooler's descriptors.
  EXPECT_EQ(OpenDescriptors(), before);
  int left = 0;
  int status = 0;
  std::istringstream pids(ReadFile(dir.Path() + "/lp.pids"));
  for (pid_t pid = 0; pids >> pid;) {
    if (::waitpid(pid, &status, WNOHANG) != 0) continue;  // ended and collected
    ++left;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  EXPECT_EQ(left, 2) << "the last job of each spooler was left running";

  // A job that ends within the moment it is given at quit is collected.
  WriteScript(bin + "/lp", "sleep 0.2\n");
  {
    PrintSpooler spooler(Settings(dir, bin));
    SendAll(spooler, "REX\n\r");
    spooler.EndJob("REX.HEA");
    EXPECT_TRUE(spooler.Busy());
  }
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "no child is left";
  EXPECT_EQ(errno, ECHILD);
}

TEST(PrintSpooler, APdfWithoutAMonospacedFontSaysItsColumnsMayNotLineUp) {
  ScratchDir dir;
  // The drawing itself, in a process whose font library finds only a proportional font.
  const std::string sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (fs::exists(sans)) {
    fs::create_directory(dir.Path() + "/fonts");
    fs::copy_file(sans, dir.Path() + "/fonts/DejaVuSans.ttf");
    dir.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + dir.Path() +
                                "/fonts</dir><cachedir>" + dir.Path() +
                                "/cache</cachedir></fontconfig>\n");
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
          ::setenv("FONTCONFIG_FILE", (dir.Path() + "/fonts.conf").c_str(), 1);
          const auto pdf = WritePrintoutPdf(dir.Path(), "REX.HEA", {}, Paper::kA4, "REX.HEA");
          const bool noted = pdf && !pdf->monospaced;
          cairo_debug_reset_static_data();
          FcFini();
          std::exit(noted ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    const auto pdf = WritePrintoutPdf(dir.Path(), "REX.HEA", {}, Paper::kA4, "REX.HEA");
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->monospaced) << "with the system's fonts";
  }

  // The lines of the spooler with such a PDF.
  SpoolerSettings settings = Settings(dir);
  settings.pdf = [](const std::string&, std::string_view, const std::vector<PrintedLine>&, Paper,
                    std::string_view) -> pc::Result<PdfFile> {
    return PdfFile{"REX-HEA.pdf", false};
  };
  PrintSpooler without_lp(settings);
  SendAll(without_lp, "REX\n\r");
  EXPECT_EQ(without_lp.EndJob("REX.HEA"),
            "The printout is in ~/REX-HEA.pdf: no monospace font, columns may not align");
  const std::string bin = dir.Path() + "/bin";
  fs::create_directory(bin);
  WriteScript(bin + "/lp", "exit 0\n");
  settings.program_path = bin;
  PrintSpooler with_lp(settings);
  SendAll(with_lp, "REX\n\r");
  EXPECT_EQ(with_lp.EndJob("REX.HEA"),
            "PDF ~/REX-HEA.pdf: no monospace font, columns may not align");
  WaitUntilIdle(with_lp);
}

TEST(PrintSpooler, ThePdfsGoToTheFolderVeldoOfTheDocumentsFolderMadeAtTheFirstPrintout) {
  ScratchDir dir;
  fs::create_directories(dir.Path() + "/Documents");
  EnvironmentVariable home("HOME", dir.Path().c_str());
  EnvironmentVariable config("XDG_CONFIG_HOME", nullptr);
  EnvironmentVariable documents("XDG_DOCUMENTS_DIR", nullptr);
  EnvironmentVariable path("PATH", "");
  SpoolerSettings settings = SettingsFromEnvironment({}, WritePrintoutPdf);
  EXPECT_EQ(settings.directory, dir.Path() + "/Documents/VELDO");
  EXPECT_EQ(settings.home, dir.Path());
  PrintSpooler spooler(settings);
  SendAll(spooler, "REX\n\r");
  EXPECT_EQ(spooler.EndJob("MR_M\x81LLE.GRD"),
            "The printout is in ...nts/VELDO/MR_M\x81LLE-GRD.pdf: no printer (lp not found)");
  EXPECT_TRUE(fs::exists(dir.Path() + "/Documents/VELDO/MR_M\xc3\xbcLLE-GRD.pdf"));

  // A folder of one's own choosing, made when missing.
  PrintSpooler chosen(SettingsFromEnvironment({}, WritePrintoutPdf, dir.Path() + "/out"));
  SendAll(chosen, "REX\n\r");
  EXPECT_EQ(chosen.EndJob("REX.HEA"),
            "The printout is in ~/out/REX-HEA.pdf: no printer (lp not "
            "found)");
}

TEST(PrintSpooler, NoneTurnsPrintingOff) {
  ScratchDir dir;
  SpoolerSettings settings = Settings(dir);
  settings.route = RouteFromArgument("none");
  PrintSpooler spooler(settings);
  SendAll(spooler, "REX\n\r");
  EXPECT_EQ(spooler.EndJob("REX.HEA"), "Printing is off (veldo --printer none)");
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// A print scheduler of the test's own: its configuration, spool and socket in a scratch
// directory, one queue that is the default and holds its jobs (it is not enabled), so that a
// job's name and document can be read back.
class TestScheduler {
 public:
  // Empty when the scheduler is running, else why not.
  std::string Start() {
    if (!Installed({"cupsd", "lpadmin", "cupsaccept", "cupsdisable", "lpstat", "lp"})) {
      return "the print scheduler (cups-daemon, cups-client) is not installed";
    }
    const std::string d = dir_.Path();
    for (const char* sub : {"/conf", "/spool", "/spool/tmp", "/cache", "/state", "/log"}) {
      fs::create_directory(d + sub);
    }
    // The scheduler's helpers may run as another user: they must reach the spool.
    fs::permissions(d, fs::perms::all);
    fs::permissions(d + "/spool/tmp", fs::perms::all);
    socket_ = d + "/cups.sock";
    std::ofstream(d + "/conf/cupsd.conf")
        << "Listen " << socket_ << "\nBrowsing No\nDefaultAuthType None\nLogLevel warn\n"
        << "<Policy default>\n<Limit All>\nOrder deny,allow\nAllow all\n</Limit>\n</Policy>\n"
        << "<Location />\nOrder deny,allow\nAllow all\n</Location>\n";
    std::ofstream(d + "/conf/cups-files.conf")
        << "ServerRoot " << d << "/conf\nRequestRoot " << d << "/spool\nTempDir " << d
        << "/spool/tmp\nCacheDir " << d << "/cache\nStateDir " << d << "/state\nErrorLog " << d
        << "/log/error_log\nAccessLog " << d << "/log/access_log\nPageLog " << d
        << "/log/page_log\nFileDevice Yes\n";
    const std::string conf = d + "/conf/cupsd.conf";
    const std::string files = d + "/conf/cups-files.conf";
    std::vector<std::string> args = {"cupsd", "-f", "-c", conf, "-s", files};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (d + "/log/stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int spawned = posix_spawnp(&pid_, "cupsd", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid_ = -1;
      return std::string("cupsd could not be started: ") + std::strerror(spawned);
    }
    server_.emplace("CUPS_SERVER", socket_.c_str());
    bool running = false;
    for (int i = 0; i < 400 && !running; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      running = fs::exists(socket_) &&
                Output("lpstat -r").find("scheduler is running") != std::string::npos;
      if (int status = 0; ::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
    }
    if (!running) {
      return "cupsd could not be started as this user: " + ReadFile(d + "/log/stdout") +
             ReadFile(d + "/log/error_log");
    }
    const std::string added = Output(
        "lpadmin -p veldo-test -v file:///dev/null && "
        "cupsaccept veldo-test && cupsdisable veldo-test && "
        "lpadmin -d veldo-test && lpstat -d");
    if (added.find("system default destination: veldo-test") == std::string::npos) {
      return "the test queue could not be set up: " + added;
    }
    return {};
  }

  // Stops the scheduler, which writes out what it holds of its jobs.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  ~TestScheduler() { Stop(); }

  std::string Queue() const { return Output("lpstat -o veldo-test"); }
  std::string Spooled(const std::string& name) const {
    return ReadFile(dir_.Path() + "/spool/" + name);
  }

 private:
  ScratchDir dir_;
  std::string socket_;
  pid_t pid_ = -1;
  std::optional<EnvironmentVariable> server_;
};

TEST(PrintSpooler, PutsTheFormAsOneTextJobInTheQueueOfTheDefaultPrinter) {
  TestScheduler scheduler;
  if (const std::string why = scheduler.Start(); !why.empty()) GTEST_SKIP() << why;

  ScratchDir dir;
  PrintSpooler spooler(Settings(dir, std::getenv("PATH")));
  const std::string form = HealthRecordLike();
  SendAll(spooler, form);
  EXPECT_EQ(spooler.EndJob("REX.HEA"), "Sent to the printer; the PDF is in ~/REX-HEA.pdf");
  WaitUntilIdle(spooler);
  EXPECT_TRUE(fs::exists(dir.Path() + "/REX-HEA.pdf"));

  const std::string queue = scheduler.Queue();
  EXPECT_EQ(queue.rfind("veldo-test-1 ", 0), 0u) << queue;
  EXPECT_EQ(std::count(queue.begin(), queue.end(), '\n'), 1) << queue;
  EXPECT_EQ(scheduler.Spooled("d00001-001"), PrintoutAsText(ReadPrintout(AsBytes(form))));
  scheduler.Stop();
  EXPECT_NE(scheduler.Spooled("c00001").find("REX.HEA"), std::string::npos)
      << "the job is named after the document";
}

}  // namespace
}  // namespace veldo::host
