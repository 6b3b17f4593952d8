// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/print/pdf_loader.h"

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

#include "host/print/pdf_module.h"
#include "host/print/program_module.h"

namespace veldo::host {

namespace {

// The module's entry point once opened, or why it could not be.
struct OpenedModule {
  // At most one of the two is set: both empty means that no opening has been tried yet.
  PdfEntry entry = nullptr;
  std::string failure;
};

pc::Result<PdfFile> WriteThroughModule(OpenedModule& module, const std::string& directory,
                                       std::string_view stem, const std::vector<PrintedLine>& lines,
                                       Paper paper, std::string_view title) {
  PdfEntry& entry = module.entry;
  std::string& failure = module.failure;
  // The outcome of the first try is kept, good or bad, so a module installed after a failed try is
  // not found by this writer.
  if (entry == nullptr && failure.empty()) {
    std::string path;
    void* handle = OpenProgramModule(kPdfModule, path, failure);
    if (handle != nullptr) {
      // The handle stays open on success, since entry points into the module's code.
      entry = reinterpret_cast<PdfEntry>(::dlsym(handle, kPdfEntry));
      if (entry == nullptr) failure = path + " is not VELDO's PDF module";
    }
  }
  if (entry == nullptr && failure == kModuleNotInstalled) {
    return pc::Fail("veldo-pdf is not installed");
  }
  if (entry == nullptr) return pc::Fail("no PDF can be made: " + failure);
  // Sized before the loop, because growing the vector would move the strings and leave the
  // pointers in bolds dangling.
  std::vector<std::string> bold(lines.size());
  std::vector<const char*> texts, bolds;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Flags false, true, true become "011", one digit for each character of the text.
    for (const bool b : lines[i].bold) bold[i] += b ? '1' : '0';
    texts.push_back(lines[i].text.c_str());
    bolds.push_back(bold[i].c_str());
  }
  char name[512] = {}, error[512] = {};
  int monospaced = 1;
  // A string_view need not end in a zero, which the C entry point relies on, hence the copies.
  const std::string stem_text(stem), title_text(title);
  const int ok = entry(directory.c_str(), stem_text.c_str(), title_text.c_str(),
                       paper == Paper::kLetter ? 1 : 0, texts.data(), bolds.data(), texts.size(),
                       name, sizeof name, error, sizeof error, &monospaced);
  if (ok == 0) return pc::Fail(error);
  return PdfFile{name, monospaced != 0};
}

}  // namespace

PdfWriter PdfFromModule() {
  // Copies of the returned function share this one state, so the module is opened once for all of
  // them.
  auto module = std::make_shared<OpenedModule>();
  return [module](const std::string& directory, std::string_view stem,
                  const std::vector<PrintedLine>& lines, Paper paper, std::string_view title) {
    return WriteThroughModule(*module, directory, stem, lines, paper, title);
  };
}

}  // namespace veldo::host
