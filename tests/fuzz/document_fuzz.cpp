// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a document file from an in-memory disk, as the forms load them. The
// first byte chooses the kind (health record, birth certificate, guardian data); the rest is
// the file.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "documents/document_file.h"
#include "documents/print_form.h"
#include "support/stubs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldo::documents;
  if (size == 0) return 0;
  static constexpr FormKind kKinds[] = {FormKind::kHealthRecord, FormKind::kBirthCertificate,
                                        FormKind::kGuardianData};
  const FormKind kind = kKinds[data[0] % 3];
  const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  veldo::testing::MemoryDisk disk;
  const DocumentFileName name = FileNameFor("REX", kind);
  disk.Put(name.disk, file);

  veldo::services::FileServices files(disk);
  const auto bytes = ReadDocument(files, name);
  if (!bytes || bytes->size() > kMaxDocumentBytes || disk.OpenCount() != 0) std::abort();
  const LoadedForm loaded = ParseFormFile(kind, *bytes);
  if (loaded.line_text.size() != static_cast<std::size_t>(LastLine(kind)) + 1) std::abort();
  for (const auto& t : loaded.line_text) {
    if (t.size() > bytes->size()) std::abort();
  }
  if (loaded.dog_name && loaded.dog_name->size() > bytes->size()) std::abort();

  // What was read, saved again and read back, is the same at the fields' widths, unless a text
  // holds the quote or the end-of-file byte that the format cannot carry.
  const std::string dog = loaded.dog_name.value_or("REX");
  const auto lines = FormLines(kind, dog);
  std::vector<std::string> fitted(lines.size());
  bool carried = dog.find_first_of("\"\x1A") == std::string::npos;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    if (!lines[n].Editable()) continue;
    fitted[n] = Fit(loaded.line_text[n], lines[n].width);
    if (fitted[n].find_first_of("\"\x1A") != std::string::npos) carried = false;
  }
  const std::string saved = FormFileBytes(kind, dog, lines, fitted);
  if (carried) {
    const LoadedForm again =
        ParseFormFile(kind, {reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size()});
    if (again.line_text != fitted) std::abort();
    if (kind != FormKind::kBirthCertificate && again.dog_name != dog) std::abort();
  }

  // A file brought in from elsewhere: the check never takes it for another form, and it takes
  // every file the program writes under the name the program gives it.
  if (const auto taken = CheckDocumentFile(name.disk, {data + 1, size - 1});
      taken && *taken != kind) {
    std::abort();
  }
  const std::string stored_dog = DogNameFrom(dog);
  bool one_line_each = stored_dog.find_first_of("\r\n") == std::string::npos;
  for (const auto& t : fitted) {
    if (t.find_first_of("\r\n") != std::string::npos) one_line_each = false;
  }
  if (carried && one_line_each && NameUsable(stored_dog)) {
    const std::string written = FormFileBytes(kind, stored_dog, lines, fitted);
    const auto* bytes_written = reinterpret_cast<const std::uint8_t*>(written.data());
    if (!CheckDocumentFile(FileNameFor(stored_dog, kind).disk, {bytes_written, written.size()})) {
      std::abort();
    }
  }

  // The printout holds no control character but its line ends and the double-strike pairs.
  const std::string printed = PrintForm(kind, dog, lines, fitted);
  for (std::size_t i = 0; i < printed.size(); ++i) {
    const auto c = static_cast<unsigned char>(printed[i]);
    if (c == 27) {
      if (i + 2 >= printed.size() || (printed[i + 1] != 'G' && printed[i + 1] != 'H') ||
          printed[i + 2] != '\r') {
        std::abort();
      }
      i += 2;
    } else if ((c < 32 && c != '\r' && c != '\n') || c == 127) {
      std::abort();
    }
  }
  return 0;
}
