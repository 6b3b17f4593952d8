// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/document_file.h"

#include <algorithm>
#include <array>

#include "services/field_reader.h"

namespace veldo::documents {

namespace {

// Code page 437, codes 128 to 255, in UTF-8.
constexpr std::array<std::string_view, 128> kHighHalf = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0",
};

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
      out += kHighHalf[c - 128];
    }
  }
  return out;
}

pc::Failure DiskFailure(std::string_view what, const pc::Disk::Result& r) {
  std::string reason;
  if (r.critical == 9) {
    reason = "the disk is full";
  } else if (r.critical >= 1 && r.critical <= 3) {
    reason = "the disk is not ready";
  } else if (r.error == pc::dos::kAccessDenied) {
    reason = "access denied";
  } else if (r.error == pc::dos::kReadFault) {
    reason = "a disk error";
  } else if (r.error == pc::dos::kPathNotFound) {
    reason = "not a usable file name";
  } else {
    reason = "error " + std::to_string(r.error);
  }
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

std::string TemporaryName(const DocumentFileName& name) {
  return name.disk + ".TMP";
}

pc::Result<> SaveDocument(pc::Disk& disk, const DocumentFileName& name, std::string_view bytes) {
  const std::string temp = TemporaryName(name);
  const std::string what = name.display + " was not saved, the old file is kept";
  int handle = -1;
  if (const auto r = disk.Create(temp, handle); r.error != 0) return DiskFailure(what, r);
  auto abandon = [&](const pc::Disk::Result& r, bool open) -> pc::Result<> {
    if (open) (void)disk.Close(handle);
    (void)disk.Delete(temp);
    return DiskFailure(what, r);
  };
  int written = 0;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (const auto r = disk.Write(handle, {data, bytes.size()}, written); r.error != 0) {
    return abandon(r, true);
  }
  if (written != static_cast<int>(bytes.size())) return abandon({pc::dos::kAccessDenied, 9}, true);
  if (const auto r = disk.Flush(handle); r.error != 0) return abandon(r, true);
  if (const auto r = disk.Close(handle); r.error != 0) return abandon(r, false);
  if (const auto r = disk.Rename(temp, name.disk); r.error != 0) return abandon(r, false);
  return {};
}

std::optional<std::vector<std::uint8_t>> ReadDocument(pc::Disk& disk,
                                                      const DocumentFileName& name) {
  int handle = -1;
  if (disk.Open(name.disk, pc::Disk::Access::kRead, handle).error != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(kMaxDocumentBytes);
  int count = 0;
  const auto r = disk.Read(handle, bytes, count);
  (void)disk.Close(handle);
  if (r.error != 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(bytes.size()))));
  return bytes;
}

pc::Result<> DeleteDocument(pc::Disk& disk, const DocumentFileName& name) {
  const auto r = disk.Delete(name.disk);
  if (r.error == 0 || r.error == pc::dos::kFileNotFound) return {};
  return DiskFailure(name.display + " was not deleted", r);
}

}  // namespace veldo::documents
