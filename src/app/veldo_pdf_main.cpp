// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF module's entry: draws a printout as a PDF for the program that loaded it (see
// host/print/pdf_module.h).
#include <cstring>
#include <string>
#include <vector>

#include "host/print/pdf_module.h"
#include "host/print/pdf_printout.h"

namespace {

// Copies at most size - 1 bytes and ends them with a zero: "REX.pdf" into 4 bytes gives "REX". A
// size of 0 returns first, as size - 1 would wrap round.
void CopyOut(const std::string& text, char* out, std::size_t size) {
  if (size == 0) return;
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int veldo_write_printout_pdf_2(
    const char* directory, const char* stem, const char* title, int letter,
    const char* const* texts, const char* const* bold, std::size_t count, char* name,
    std::size_t name_size, char* error, std::size_t error_size, int* monospaced) {
  using namespace veldo::host;
  std::vector<PrintedLine> lines(count);
  for (std::size_t i = 0; i < count; ++i) {
    lines[i].text = texts[i];
    // The flags come as text, one character for each flag: "011" makes false, true, true.
    for (const char* b = bold[i]; *b != '\0'; ++b) lines[i].bold.push_back(*b == '1');
  }
  const auto pdf =
      WritePrintoutPdf(directory, stem, lines, letter != 0 ? Paper::kLetter : Paper::kA4, title);
  // Both buffers are filled on either outcome: success leaves an empty error, failure an empty
  // name.
  CopyOut(pdf ? pdf->name : std::string(), name, name_size);
  CopyOut(pdf ? std::string() : pdf.Error(), error, error_size);
  *monospaced = pdf && !pdf->monospaced ? 0 : 1;
  return pdf ? 1 : 0;
}
