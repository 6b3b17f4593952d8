// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/print/pdf_printout.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace veldo::host {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kColumnWidth = kPointsPerInch / 10.0;  // 10 characters to the inch
constexpr double kTopMargin = kPointsPerInch / 2.0;
constexpr double kBottomMargin = kPointsPerInch / 2.0;
constexpr int kMaxNumberedFiles = 9999;

struct PageSize {
  double width;
  double height;
};

PageSize SizeOf(Paper paper) {
  if (paper == Paper::kLetter) return {8.5 * kPointsPerInch, 11.0 * kPointsPerInch};
  return {210.0 / 25.4 * kPointsPerInch, 297.0 / 25.4 * kPointsPerInch};
}

// The PDF goes out through a descriptor the caller opened, so that the file is created only if
// it did not exist; a write error is kept for the message.
struct Sink {
  int fd = -1;
  int error = 0;
};

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<Sink*>(closure);
  while (length > 0) {
    const ssize_t written = ::write(sink->fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      sink->error = errno;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += written;
    length -= static_cast<unsigned int>(written);
  }
  return CAIRO_STATUS_SUCCESS;
}

// Selects the monospace face in the weight and scales it so that one character is one column
// wide and no taller than a line, so that close lines do not run into each other (as a
// printer's characters are shorter at 8 lines to the inch).
void SelectFont(cairo_t* cr, bool bold, double pitch) {
  cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12.0);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "M", &extents);
  const double width = extents.x_advance > 0 ? 12.0 * kColumnWidth / extents.x_advance : 12.0;
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, width, std::min(width, pitch));
  cairo_set_font_matrix(cr, &matrix);
}

// Whether the face that "monospace" finds gives a narrow and a wide letter the same width: on a
// system without a monospaced font the font library falls back to a proportional one.
bool FindsMonospacedFont(cairo_t* cr) {
  cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12.0);
  cairo_text_extents_t narrow;
  cairo_text_extents_t wide;
  cairo_text_extents(cr, "i", &narrow);
  cairo_text_extents(cr, "W", &wide);
  return std::fabs(narrow.x_advance - wide.x_advance) < 0.01;
}

void DrawLine(cairo_t* cr, const PrintedLine& line, double left, double baseline, double pitch) {
  std::size_t i = 0;
  while (i < line.text.size()) {
    if (line.text[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < line.text.size() && line.text[end] != ' ' && line.bold[end] == line.bold[i]) {
      ++end;
    }
    SelectFont(cr, line.bold[i], pitch);
    cairo_move_to(cr, left + static_cast<double>(i) * kColumnWidth, baseline);
    cairo_show_text(cr, Cp437TextToUtf8(std::string_view(line.text).substr(i, end - i)).c_str());
    i = end;
  }
}

}  // namespace

pc::Result<PdfFile> WritePrintoutPdf(const std::string& directory, std::string_view stem_in,
                                     const std::vector<PrintedLine>& lines, Paper paper,
                                     std::string_view title) {
  const std::string stem = PrintoutFileStem(stem_in);
  const int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) {
    return pc::Fail("cannot open the directory " + directory + " (" + std::strerror(errno) + ")");
  }
  PdfFile file;
  Sink sink;
  for (int n = 1; n <= kMaxNumberedFiles && sink.fd < 0; ++n) {
    file.name = n == 1 ? stem + ".pdf" : stem + "-" + std::to_string(n) + ".pdf";
    sink.fd = ::openat(dir_fd, file.name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (sink.fd < 0 && errno != EEXIST) break;
  }
  if (sink.fd < 0) {
    const int error = errno;
    ::close(dir_fd);
    return pc::Fail("cannot create " + file.name + " (" + std::strerror(error) + ")");
  }

  const PageSize size = SizeOf(paper);
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(WriteToSink, &sink, size.width, size.height);
  const std::string utf8_title = Cp437TextToUtf8(title);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, utf8_title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "VELDO");
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  file.monospaced = FindsMonospacedFont(cr);

  const double usable = size.height - kTopMargin - kBottomMargin;
  double pitch = kPointsPerInch / 6.0;
  if (static_cast<double>(lines.size()) * pitch > usable) pitch = kPointsPerInch / 8.0;
  const auto per_page = static_cast<std::size_t>(std::max(1.0, usable / pitch));
  const double left = (size.width - kPrinterColumns * kColumnWidth) / 2.0;
  const double ascent = pitch * 0.75;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t row = i % per_page;
    if (i > 0 && row == 0) cairo_show_page(cr);
    DrawLine(cr, lines[i], left, kTopMargin + static_cast<double>(row) * pitch + ascent, pitch);
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);

  int error = sink.error;
  if (::close(sink.fd) != 0 && error == 0) error = errno;
  if (error == 0 && status != CAIRO_STATUS_SUCCESS) error = -1;
  if (error != 0) {
    ::unlinkat(dir_fd, file.name.c_str(), 0);
    ::close(dir_fd);
    return pc::Fail("cannot write " + file.name + " (" +
                    (error > 0 ? std::strerror(error) : cairo_status_to_string(status)) + ")");
  }
  ::close(dir_fd);
  return file;
}

}  // namespace veldo::host
