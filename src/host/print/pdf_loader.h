// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/print/pdf_printout.h"

namespace veldo::host {

// The program's PDF writer: the drawing is done by the PDF module (pdf_module.h), opened at the
// first printout that needs a PDF. When the module cannot be opened, every printout's PDF fails
// with the reason.
PdfWriter PdfFromModule();

}  // namespace veldo::host
