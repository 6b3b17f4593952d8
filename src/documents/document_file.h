// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "documents/forms.h"
#include "pc/result.h"
#include "services/file_services.h"

namespace veldo::documents {

// The dog's name as the forms keep it: the typed line without blanks around it, a-z upper-cased.
std::string DogNameFrom(std::string_view typed);
// Whether a name can name a file: it holds at least one character.
bool NameUsable(std::string_view dog_name);

// The document file of a dog and form: the first 8 characters of the name with the form's
// extension. A character that a DOS file name cannot hold becomes "_", and a base that names a
// DOS device gets a "_" after it, so the file can be copied to any disk. `display` is the name in
// the screen's character set; `disk` is what the directory holds: the same name with letters
// beyond ASCII in UTF-8, as file managers show them.
struct DocumentFileName {
  std::string display;
  std::string disk;
};
DocumentFileName FileNameFor(std::string_view dog_name, FormKind kind);

// One record: the text in double quotes, then CR LF. Nothing is escaped.
std::string DocumentRecord(std::string_view text);

// The whole file of a form: the records in the kind's order, each line text at its field width.
std::string FormFileBytes(FormKind kind, std::string_view dog_name,
                          const std::vector<FormLine>& lines,
                          const std::vector<std::string>& line_text);

// What a file gives back, its records read in the document files' dialect of the item reader
// (services/field_reader.h): the stored name (none when the kind stores none or the file ends
// before it) and the line texts by line number, as long as the file has them (missing lines empty).
struct LoadedForm {
  std::optional<std::string> dog_name;
  std::vector<std::string> line_text;
};
LoadedForm ParseFormFile(FormKind kind, std::span<const std::uint8_t> bytes);

// The longest file the reader looks at; a valid document file is far smaller.
inline constexpr std::size_t kMaxDocumentBytes = 64 * 1024;

// Saves the bytes under the name without ever destroying the previous file: they go to a
// temporary file of a name nobody can guess in the same directory, which is flushed to the disk
// and then renamed over the old one, keeping its permissions. On failure the old file is as it
// was and the message says what went wrong, and that the old file is kept when there is one.
pc::Result<> SaveDocument(services::FileServices& files, const DocumentFileName& name,
                          std::string_view bytes);
// Reads a document file (at most kMaxDocumentBytes).
pc::Result<std::vector<std::uint8_t>> ReadDocument(services::FileServices& files,
                                                   const DocumentFileName& name);
// Checks a file brought in from elsewhere (a copy from another computer) before it joins the
// directory: its name must be one the program gives a document (the dog's name, upper-cased, at
// most 8 characters, then the form's extension), it must fit the size limit, and every line
// must be one record as the program writes them, no more records than the form holds. Gives the
// form the file belongs to, or one line saying what is wrong.
pc::Result<FormKind> CheckDocumentFile(std::string_view file_name,
                                       std::span<const std::uint8_t> bytes);
// Deletes the file; a file that is not there counts as deleted.
pc::Result<> DeleteDocument(services::FileServices& files, const DocumentFileName& name);

}  // namespace veldo::documents
