// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's printouts go on this computer: the user's printer through the print
// spooler, and a PDF of each printout; or the raw bytes to a file or device; or nowhere.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/print/pdf_printout.h"
#include "host/print/printout.h"
#include "pc/devices.h"

namespace veldo::host {

struct PrintRoute {
  enum class Kind {
    kPrinterAndPdf,  // the default printer through lp when there is one, and always a PDF
    kFile,           // the raw bytes appended to a file or written to a device
    kOff,            // nothing is printed
  };
  Kind kind = Kind::kPrinterAndPdf;
  std::string file;  // for kFile
};

// The route of the argument of --printer: "none" turns printing off, anything else names the
// file or device that takes the raw bytes.
PrintRoute RouteFromArgument(std::string_view argument);

struct SpoolerSettings {
  PrintRoute route;
  // Where the PDFs are made; the folder itself is made at the first PDF when it is missing.
  std::string directory = ".";
  // The home folder, shown as "~" in the paths the messages name.
  std::string home;
  // The directories, separated by ":", where lp, lpstat and cat are looked for.
  std::string program_path;
  Paper paper = Paper::kA4;
  // What makes the PDFs; without one, a printout that needs a PDF says none can be made.
  PdfWriter pdf;
};

// The settings for this user: the PATH of the environment, the paper of the locale and the
// user's documents folder (PrintoutFolder), or `printouts` (a directory, made when missing) when
// it is not empty, with the PDFs made by pdf.
SpoolerSettings SettingsFromEnvironment(PrintRoute route, PdfWriter pdf,
                                        const std::string& printouts = "");

// How long a print job (lp, or the writer of a device) may run before it is ended.
inline constexpr std::chrono::milliseconds kJobTimeLimit{30000};
// How long the jobs still running when the program ends are waited for before they are left to
// the print system.
inline constexpr std::chrono::milliseconds kQuitGrace{1000};
// How long the first printout waits for the print system to say whether it has a default
// printer.
inline constexpr std::chrono::milliseconds kDefaultCheckWait{2000};

// A printer port on the real computer. Each printout is collected in memory and handed off at
// EndJob: to lp as one text job (started as a child process, never waited for) together with a
// PDF in the directory, or to the file or device. EndJob's line names the PDF by its whole path.
// The print system is first asked for a default printer at the first printout, which waits for
// the answer a short while (kDefaultCheckWait). Child processes are collected when they have
// finished, at the next printout; one that has run longer than the time limit by then is ended.
// A printout that cannot go where it should goes to a PDF instead, and EndJob says so in one
// line; a failure that only shows once lp or the device writer has finished (or was ended) is
// told at the next printout. When the spooler goes, the jobs still running get kQuitGrace to
// finish and are then left to run on their own, with none of the program's descriptors.
class PrintSpooler final : public pc::PrinterPort {
 public:
  explicit PrintSpooler(SpoolerSettings settings,
                        std::chrono::milliseconds time_limit = kJobTimeLimit);
  ~PrintSpooler() override;
  PrintSpooler(const PrintSpooler&) = delete;
  PrintSpooler& operator=(const PrintSpooler&) = delete;

  bool Send(std::uint8_t byte) override;
  std::string EndJob(std::string_view job_name) override;

  // Collects the child processes that have finished, without waiting for the others.
  void Collect();
  // Whether a child process (a print job being handed over, or the check for a default
  // printer) is still running.
  bool Busy() const { return !children_.empty(); }

 private:
  enum class Role { kDefaultCheck, kPrintJob, kDeviceWriter };
  struct Child {
    pid_t pid = -1;
    int output = -1;  // read end of the pipe of what the child says
    std::string said;
    Role role = Role::kPrintJob;
    std::string job_name;
    std::string went_to;                // where else the printout went, for the message
    std::vector<PrintedLine> printout;  // for a PDF when the device writer fails
    std::chrono::steady_clock::time_point started;
  };
  enum class DefaultPrinter { kUnknown, kPresent, kMissing };

  std::string ToPrinter(std::string_view job_name, const std::vector<PrintedLine>& lines);
  std::string ToFile(std::string_view job_name, const std::vector<std::uint8_t>& bytes,
                     const std::vector<PrintedLine>& lines);
  // A child just started, kept with its role and the job it works for.
  Child& Started(pid_t pid, int output, Role role, std::string_view job_name);
  void StartDefaultCheck();
  void AwaitDefaultCheck();
  void Finish(Child& child, int status, bool exited);
  void Ended(const Child& child);
  std::string Program(std::string_view name) const;
  pc::Result<PdfFile> Pdf(std::string_view job_name, const std::vector<PrintedLine>& lines) const;
  // The PDF by its whole path as the footer shows it.
  std::string Shown(const PdfFile& pdf) const;
  // A line naming the PDF: prefix, the PDF's path, then suffix, within a footer's width, and
  // the note that the columns may not line up when the PDF's font is not monospaced (in place of
  // suffix when both do not fit and note_first).
  std::string NamingPdf(std::string_view prefix, const PdfFile& pdf, std::string_view suffix,
                        bool note_first = false) const;
  std::string Elsewhere(const pc::Result<PdfFile>& pdf, const std::string& problem,
                        bool note_first = false) const;

  SpoolerSettings settings_;
  std::chrono::milliseconds time_limit_;
  bool asked_for_default_ = false;
  std::vector<std::uint8_t> job_;
  std::vector<Child> children_;
  DefaultPrinter default_printer_ = DefaultPrinter::kUnknown;
  std::string late_news_;  // a failure found after its printout was handed off
  std::string success_;    // the line of this printout when it went well
};

}  // namespace veldo::host
