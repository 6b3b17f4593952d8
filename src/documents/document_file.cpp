// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/document_file.h"

#include <algorithm>
#include <array>

#include "pc/cp437.h"
#include "pc/utf8.h"
#include "services/field_reader.h"

namespace veldo::documents {

namespace {

bool DosRejects(unsigned char c) {
  if (c < 32 || c == 127 || c == ' ') return true;
  static constexpr std::string_view kRejected = ".\"*+,/:;<=>?[\\]|";
  return kRejected.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsDeviceName(std::string_view base) {
  static constexpr std::string_view kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                                  "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  return std::find(std::begin(kDevices), std::end(kDevices), base) != std::end(kDevices);
}

std::string Utf8(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 128) {
      out += ch;
    } else {
      out += pc::Cp437ToUtf8(c);
    }
  }
  return out;
}

// The code page 437 text of a UTF-8 name; nothing when a character has no place there.
std::optional<std::string> Cp437(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    const pc::Utf8Char c = pc::DecodeUtf8(utf8);
    if (c.kind != pc::Utf8Char::Kind::kCodePoint || c.length == 0) return std::nullopt;
    const int code = pc::UnicodeToCp437(c.code_point);
    if (code < 0) return std::nullopt;
    out += static_cast<char>(code);
    utf8.remove_prefix(c.length);
  }
  return out;
}

// How many records the program writes for a form.
std::size_t RecordsOf(FormKind kind) {
  const std::string bytes = FormFileBytes(kind, "", FormLines(kind, ""), {});
  std::size_t n = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
       at = bytes.find("\r\n", at + 2)) {
    ++n;
  }
  return n;
}

// A failed disk call's message: what was not done and, in brackets, why.
pc::Failure Because(std::string_view what, const std::string& reason) {
  return pc::Fail(std::string(what) + " (" + reason + ")");
}

}  // namespace

std::string DogNameFrom(std::string_view typed) {
  const auto first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = typed.find_last_not_of(' ');
  std::string name(typed.substr(first, last - first + 1));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

bool NameUsable(std::string_view dog_name) {
  return dog_name.find_first_not_of(' ') != std::string_view::npos;
}

DocumentFileName FileNameFor(std::string_view dog_name, FormKind kind) {
  std::string base(dog_name.substr(0, 8));
  for (char& c : base) {
    if (DosRejects(static_cast<unsigned char>(c))) c = '_';
  }
  if (IsDeviceName(base)) base += '_';
  const std::string display = base + std::string(Extension(kind));
  return {display, Utf8(display)};
}

std::string DocumentRecord(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  out += '"';
  out += text;
  out += "\"\r\n";
  return out;
}

std::string FormFileBytes(FormKind kind, std::string_view dog_name,
                          const std::vector<FormLine>& lines,
                          const std::vector<std::string>& line_text) {
  auto text = [&](int n) {
    const auto i = static_cast<std::size_t>(n);
    return Fit(i < line_text.size() ? line_text[i] : std::string(), lines[i].width);
  };
  std::string out;
  switch (kind) {
    case FormKind::kHealthRecord:
      out += DocumentRecord(dog_name);
      for (int n = 1; n <= 72; ++n) out += DocumentRecord(text(n));
      break;
    case FormKind::kBirthCertificate:
      for (int n = 1; n <= 19; ++n) out += DocumentRecord(text(n));
      break;
    case FormKind::kGuardianData:
      out += DocumentRecord(dog_name);
      for (int n : kGuardianStored) out += DocumentRecord(text(n));
      out += DocumentRecord("");
      break;
  }
  return out;
}

LoadedForm ParseFormFile(FormKind kind, std::span<const std::uint8_t> bytes) {
  LoadedForm form;
  form.line_text.assign(static_cast<std::size_t>(LastLine(kind)) + 1, std::string());
  services::FieldReader reader(bytes.first(std::min(bytes.size(), kMaxDocumentBytes)),
                               services::kDocumentRecords);
  auto into = [&](int line) {
    if (auto r = reader.Next()) form.line_text[static_cast<std::size_t>(line)] = std::move(*r);
  };
  switch (kind) {
    case FormKind::kHealthRecord:
      form.dog_name = reader.Next();
      for (int n = 1; n <= 72; ++n) into(n);
      break;
    case FormKind::kBirthCertificate:
      for (int n = 1; n <= 19; ++n) into(n);
      break;
    case FormKind::kGuardianData:
      form.dog_name = reader.Next();
      for (int n : kGuardianStored) into(n);
      break;
  }
  return form;
}

pc::Result<FormKind> CheckDocumentFile(std::string_view file_name,
                                       std::span<const std::uint8_t> bytes) {
  static constexpr FormKind kKinds[] = {FormKind::kGuardianData, FormKind::kBirthCertificate,
                                        FormKind::kHealthRecord};
  const std::string name(file_name);
  std::optional<FormKind> kind;
  for (const FormKind k : kKinds) {
    const std::string_view ext = Extension(k);
    if (!file_name.ends_with(ext)) continue;
    const auto base = Cp437(file_name.substr(0, file_name.size() - ext.size()));
    if (base && NameUsable(*base) && FileNameFor(DogNameFrom(*base), k).disk == file_name) kind = k;
  }
  if (!kind) {
    return pc::Fail(name +
                    " is not a document's name: a dog's name of up to 8 capitals and "
                    ".GRD, .BIR or .HEA");
  }
  if (bytes.empty() || bytes.size() > kMaxDocumentBytes) {
    return pc::Fail(name + (bytes.empty() ? " is empty" : " is too long for a document"));
  }
  // The records: each line in double quotes, ended by CR LF; byte 26 may end the data.
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (const auto eof = text.find('\x1a'); eof != std::string_view::npos) {
    if (text.find_first_not_of('\x1a', eof) != std::string_view::npos) {
      return pc::Fail(name + " holds data after its end");
    }
    text = text.substr(0, eof);
  }
  std::size_t records = 0;
  while (!text.empty()) {
    const auto end = text.find("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos || line.size() < 2 || line.front() != '"' ||
        line.back() != '"' || line.find_first_of("\r\n") != std::string_view::npos) {
      return pc::Fail(name + " is not a document file: line " + std::to_string(records + 1) +
                      " is not a record");
    }
    ++records;
    text.remove_prefix(end + 2);
  }
  if (records == 0 || records > RecordsOf(*kind)) {
    return pc::Fail(name + " is not a document file: it holds " + std::to_string(records) +
                    " records, a " + std::string(KindText(*kind)) + " holds " +
                    std::to_string(RecordsOf(*kind)));
  }
  return *kind;
}

pc::Result<> SaveDocument(services::FileServices& files, const DocumentFileName& name,
                          std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (auto saved = files.ReplaceFile(name.disk, {data, bytes.size()}); !saved) {
    // The old file is named only when the disk still holds one.
    const auto exists = files.Exists(name.disk);
    const bool kept = exists && *exists;
    return Because(name.display + " was not saved" + (kept ? ", the old file is kept" : ""),
                   saved.Error());
  }
  return {};
}

pc::Result<std::vector<std::uint8_t>> ReadDocument(services::FileServices& files,
                                                   const DocumentFileName& name) {
  return files.ReadFile(name.disk, kMaxDocumentBytes);
}

pc::Result<> DeleteDocument(services::FileServices& files, const DocumentFileName& name) {
  if (auto removed = files.RemoveFile(name.disk); !removed) {
    return Because(name.display + " was not deleted", removed.Error());
  }
  return {};
}

}  // namespace veldo::documents
