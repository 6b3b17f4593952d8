// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/picture/png_writer.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>

namespace veldo::host {
namespace {

// libpng reports errors through a callback that must not return; it jumps
// back to the setjmp in WriteRows. Everything the jump crosses is plain C
// data, and the message goes into a fixed buffer so that the callback cannot
// throw.
struct ErrorSink {
  char message[256] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  if (sink != nullptr) std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Encodes the image into file. Returns false with sink->message set on error.
bool WriteRows(std::FILE* file, png_uint_32 width, png_uint_32 height, const std::uint32_t* pixels,
               png_bytep row, ErrorSink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, OnPngError, OnPngWarning);
  if (png == nullptr) {
    std::snprintf(sink->message, sizeof sink->message, "cannot create the PNG encoder");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(sink->message, sizeof sink->message, "cannot create the PNG encoder");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < height; ++y) {
    const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * width;
    for (png_uint_32 x = 0; x < width; ++x) {
      row[3 * x + 0] = static_cast<png_byte>(src[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

pc::Result<> WritePng(const std::string& path, int width, int height,
                      const std::vector<std::uint32_t>& rgb) {
  // PNG allows at most 2^31 - 1 pixels per side, which an int cannot exceed.
  if (width <= 0 || height <= 0) {
    return pc::Fail(path + ": image size " + std::to_string(width) + "x" + std::to_string(height) +
                    " is empty");
  }
  const std::size_t pixel_count =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (rgb.size() != pixel_count) {
    return pc::Fail(path + ": " + std::to_string(rgb.size()) + " pixels given for a " +
                    std::to_string(width) + "x" + std::to_string(height) + " image");
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return pc::Fail(path + ": cannot create: " + std::strerror(errno));

  // Only a regular file is removed after a failure; a device or pipe that the
  // caller named stays as it was.
  struct stat st {};
  const bool regular = ::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode);

  ErrorSink sink;
  bool ok = WriteRows(file, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                      rgb.data(), row.data(), &sink);
  std::string message = ok ? std::string() : std::string(sink.message);
  if (std::fflush(file) != 0 || std::ferror(file) != 0) {
    if (ok) message = std::string("write failed: ") + std::strerror(errno);
    ok = false;
  }
  if (std::fclose(file) != 0 && ok) {
    message = std::string("write failed: ") + std::strerror(errno);
    ok = false;
  }
  if (!ok) {
    if (regular) std::remove(path.c_str());
    return pc::Fail(path + ": " + message);
  }
  return {};
}

}  // namespace veldo::host
