// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "documents/document_file.h"
#include "documents/forms.h"
#include "screens/kit.h"
#include "screens/navigation.h"

namespace veldo::documents {

// The way into the forms: the documents menu, a form's intro page, the dog's name and the check
// for an existing file, then the form itself.
class Documents {
 public:
  explicit Documents(screens::Kit& kit)
      : kit_(kit), c_(kit.context), chrome_(kit.chrome), menu_(kit.menu) {}

  // The documents menu with its explanation; the menu loop runs it.
  void ShowDocumentsMenu();
  // A form's intro page, the name and the file check; after a Y the form. Hands back the
  // documents menu.
  screens::Next ShowFormIntro(screens::ScreenId id);

  // The last name typed and the file it gives; 1 a new file, 2 the file exists, 0 before the
  // first check or when the last check could not tell.
  std::string dog_name;
  DocumentFileName file_name;
  int file_status = 0;

  // Reads a line at the given cell in the console colours: printable characters are echoed, a
  // line longer than the row (up to column 78) scrolls within it, Backspace rubs out, ENTER ends;
  // ESC gives nothing.
  std::optional<std::string> ReadLine(int row, int column, int foreground, int background);
  // Sets the file name and status and writes the two message lines.
  void CheckDocumentFile(FormKind kind);

  // The longest name the prompt takes.
  static constexpr std::size_t kMaxNameLength = 255;

 private:
  // The name prompt and its answer; false when ESC leaves for the documents menu.
  bool AskDogName(FormKind kind);
  void Message(int row, const std::string& text);

  screens::Kit& kit_;
  screens::Context& c_;
  screens::Chrome& chrome_;
  screens::Menu& menu_;
};

}  // namespace veldo::documents
