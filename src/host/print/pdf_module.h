// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF writer lives in a module of its own, veldo-pdf.so, so that the terminal program loads
// cairo and its libraries only when a form is printed. Program and module speak through this
// one C entry point.
#pragma once

#include <cstddef>

namespace veldo::host {

inline constexpr const char* kPdfModule = "veldo-pdf.so";
inline constexpr const char* kPdfEntry = "veldo_write_printout_pdf_2";

// Writes the printout's lines (texts[i] with bold[i], a string of '0' and '1' as long as the
// text) as a PDF named after stem in directory; returns 1 and the file's name in `name`, or 0
// and the reason in `error`. Both buffers get a terminating zero. `monospaced` is set to 1 when
// the font drawn in gives every character the same width, else 0.
using PdfEntry = int (*)(const char* directory, const char* stem, const char* title, int letter,
                         const char* const* texts, const char* const* bold, std::size_t count,
                         char* name, std::size_t name_size, char* error, std::size_t error_size,
                         int* monospaced);

}  // namespace veldo::host
