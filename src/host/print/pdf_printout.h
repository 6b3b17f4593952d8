// SPDX-License-Identifier: GPL-3.0-or-later
// A printout drawn as a PDF page, the way the printer would have put it on paper.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/print/printout.h"
#include "pc/result.h"

namespace veldo::host {

enum class Paper { kA4, kLetter };

// The paper of a locale name such as "en_US.UTF-8": Letter in the countries that use it (the
// United States, Canada, Mexico and a few others of the Americas, and the Philippines), A4
// everywhere else, and for "C", "POSIX" and names without a country.
Paper PaperForLocale(std::string_view locale);

// The paper of the user's locale: LC_ALL, else LC_PAPER, else LANG (the first one set and not
// empty, as the C library chooses).
Paper PaperFromEnvironment();

// The file name stem for a printout of the document job_name (code page 437): "REX.HEA" gives
// "REX-HEA", "MR_M\x81LLE.GRD" "MR_MüLLE-GRD" (UTF-8). Only letters (the accented ones of the
// code page included), digits, "-" and "_" are kept; a "." becomes "-" and any other byte "_",
// so the name never starts with "." and always stays inside the directory it is made in. An
// empty name gives "printout".
std::string PrintoutFileStem(std::string_view job_name);

// A PDF file made for one printout.
struct PdfFile {
  std::string name;  // its name in the directory, e.g. "REX-HEA-2.pdf"
  // Whether the font it was drawn in gives every character the same width; without one the
  // columns of the printout may not line up.
  bool monospaced = true;
};

// What makes the PDF of a printout: WritePrintoutPdf drawn here, or the same drawing done by the
// PDF module the program opens at its first printout (PdfFromModule).
using PdfWriter = std::function<pc::Result<PdfFile>(
    const std::string& directory, std::string_view stem, const std::vector<PrintedLine>& lines,
    Paper paper, std::string_view title)>;

// Draws the lines on pages of the paper, 10 characters to the inch in a monospace font with the
// 80 columns centred, from half an inch below the top edge at 6 lines to the inch, or at 8 when
// that does not fit the page (a longer printout goes on to further pages). Double-struck
// characters are bold. The file is a new one in directory, named after the stem and never
// replacing a file there: STEM.pdf, else STEM-2.pdf, STEM-3.pdf and so on. A file that cannot
// be written completely is removed again; the failure says why.
pc::Result<PdfFile> WritePrintoutPdf(const std::string& directory, std::string_view stem,
                                     const std::vector<PrintedLine>& lines, Paper paper,
                                     std::string_view title);

}  // namespace veldo::host
