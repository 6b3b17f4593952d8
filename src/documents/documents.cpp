// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/documents.h"

#include "documents/form_editor.h"
#include "pc/colours.h"
#include "pc/keys.h"

namespace veldo::documents {

using namespace pc::colour;
using screens::Next;
using screens::ScreenId;

namespace {

// Every text line here ends by column 75, inside the frame of the graphics screens too.
constexpr std::string_view kExplanation[6] = {
    "VELDO keeps three kinds of document on each of your dogs: the guardian",
    "data, the birth certificate and the health record. You fill them in and",
    "update them here on the screen, print them, and keep each one in a file",
    "under your dog's name, for as many dogs as you like.",
    "The HELP option of every form (F3) lists the keys that move around a",
    "form and change what is written in it.",
};

constexpr std::string_view kGuardianIntro[3] = {
    "The guardian data tells whoever looks after your dog while you are away",
    "what it eats and when, when it goes out, which medicine it needs and who",
    "its veterinarian is, so that it is cared for properly in your absence.",
};
constexpr std::string_view kBirthIntro[3] = {
    "The birth certificate records your dog's heritage, ancestry and age:",
    "what the veterinarian needs for its medical care, what its feeding",
    "depends on, and what a breed registration asks for.",
};
constexpr std::string_view kHealthIntro[3] = {
    "The health record is a lasting log of your dog's shots, tests, worming",
    "and surgery and of its visits to the veterinarian. When the page is full,",
    "print it, clear the entries (F5) and carry on with a fresh page.",
};

// AskDogName reads exactly three entries through the returned pointer, so each intro array must
// keep three lines. The return after the switch serves a value that matches no case, so every path
// hands back real text.
const std::string_view* IntroLines(FormKind kind) {
  switch (kind) {
    case FormKind::kGuardianData:
      return kGuardianIntro;
    case FormKind::kBirthCertificate:
      return kBirthIntro;
    case FormKind::kHealthRecord:
      return kHealthIntro;
  }
  return kHealthIntro;
}

constexpr std::string_view kPrompt = "Please enter your dog's name, press [Enter]? ";
// Messages start at column 4 and end in column 78, inside the border and the graphics frame.
constexpr std::size_t kMessageWidth = 75;

}  // namespace

void Documents::ShowDocumentsMenu() {
  menu_.Open(ScreenId::kDocumentsMenu);
  for (int i = 0; i < 6; ++i) {
    int fg = i < 4 ? kYellow : kGrey, bg = kBlue;
    if (c_.Mono()) {
      fg = kGrey;
      bg = kBlack;
    }
    c_.Print(kExplanation[i], 17 + i, 4, fg, bg);
  }
  c_.ShowPointer();
}

void Documents::Message(int row, const std::string& text) {
  const int fg = kWhite, bg = c_.Pick(kBlue, kBlack);
  // The whole width is blanked first, because a shorter text would leave the tail of the previous
  // message standing. The 75 cells from column 4 end in column 78.
  c_.Print(std::string(kMessageWidth, ' '), row, 4, fg, bg);
  c_.Print(text.substr(0, kMessageWidth), row, 4, fg, bg);
}

void Documents::CheckDocumentFile(FormKind kind) {
  // The name is rebuilt from dog_name on each check, so dog_name must be set before the call. The
  // status set below goes on to the form editor, which loads the file only when it is 2.
  file_name = FileNameFor(dog_name, kind);
  const pc::Result<bool> found = c_.files.Exists(file_name.disk);
  if (!found) {
    // The disk said nothing either way: no message, and no status left from an earlier form.
    file_status = 0;
    return;
  }
  // A name too long for the row is cut so that the sentence stays whole.
  const std::string end = *found ? " exists." : " does not exist.";
  const std::string start = std::string(KindText(kind)) + " file for ";
  // The name gets what the fixed words leave: " does not exist." takes 16 of the 75 characters, "
  // exists." takes 8. The subtraction is unsigned, so start and end together must stay within 75.
  const std::string name = dog_name.substr(0, kMessageWidth - start.size() - end.size());
  Message(16, start + name + end);
  if (*found) {
    Message(17, "This will be an update or review.");
    file_status = 2;
  } else {
    Message(17, "This will be a new file.");
    file_status = 1;
  }
}

std::optional<std::string> Documents::ReadLine(int row, int column, int foreground,
                                               int background) {
  const int width = 79 - column;  // up to column 78, inside the border and the graphics frame
  std::string text;
  auto show = [&] {
    const int n = static_cast<int>(text.size());
    // One cell is kept for the cursor. At column 49 the width is 30, so 40 typed characters show
    // their last 29, from offset 11, and the cursor stands in column 78.
    const int shown = std::min(n, width - 1);
    std::string visible = text.substr(static_cast<std::size_t>(n - shown));
    const int cursor_column = column + shown;
    // Padding to the full width wipes the cell a Backspace has freed and the "_" drawn at the old
    // cursor position.
    visible.resize(static_cast<std::size_t>(width), ' ');
    c_.Print(visible, row, column, foreground, background);
    if (c_.GraphicsProfile()) {
      c_.Print("_", row, cursor_column, foreground, background);
    } else {
      c_.machine.Cursor() = {row, cursor_column, true};
    }
  };
  show();
  for (;;) {
    const pc::Key key = c_.ReadKeyIgnoringClicks();
    // Only keys with a one-byte code go further, so Character() is asked only of those and arrows
    // or function keys do nothing here.
    if (key.Code().size() != 1) continue;
    const auto ch = static_cast<unsigned char>(key.Character());
    if (ch == pc::key::kEnter) break;
    if (ch == pc::key::kEscape) {
      c_.machine.Cursor().visible = false;
      return std::nullopt;
    }
    if (ch == pc::key::kBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (ch >= 32 && ch != 127 && text.size() < kMaxNameLength) {
      // The comparison uses the unsigned value, so characters above 127 are taken as well. Once
      // the text holds kMaxNameLength characters further ones are ignored, while Backspace and
      // ENTER still work.
      text += key.Character();
    } else {
      continue;
    }
    show();
  }
  // The cursor leaves the line; the typed text stays as shown.
  if (c_.GraphicsProfile()) {
    // Same position as in show(): the "_" stands right after the visible part of the text, and a
    // blank removes it.
    const int n = std::min(static_cast<int>(text.size()), width - 1);
    c_.Print(" ", row, column + n, foreground, background);
  }
  c_.machine.Cursor().visible = false;
  return text;
}

bool Documents::AskDogName(FormKind kind) {
  const std::string_view* intro = IntroLines(kind);
  for (int i = 0; i < 3; ++i) {
    c_.Print(intro[i], 10 + i, 4, c_.Pick(kYellow, kWhite), c_.Pick(kBlue, kBlack));
  }
  chrome_.ShowFooter("ESC -> Return to Documents Menu");
  const int fg = kWhite, bg = c_.Pick(kBlue, kBlack);
  const std::string blanks(75, ' ');
  for (;;) {
    c_.Print(kPrompt, 14, 4, fg, bg);
    const auto typed = ReadLine(14, 4 + static_cast<int>(kPrompt.size()), fg, bg);
    if (!typed) return false;
    const std::string name = DogNameFrom(*typed);
    // The message rows are cleared only after a new line has been typed, so the request for a name
    // stays readable while the user answers it.
    c_.Print(blanks, 16, 4, fg, bg);
    c_.Print(blanks, 17, 4, fg, bg);
    if (!NameUsable(name)) {
      // The file is named after the dog, so a name is needed.
      Message(16, "Please type your dog's name: the file is named after it.");
      c_.Print(blanks, 14, 4, fg, bg);
      continue;
    }
    // dog_name has to be set before the check, which builds the file name and the message from it.
    dog_name = name;
    CheckDocumentFile(kind);
    c_.Print("OK TO PROCEED (Y/N)?", 19, 4, fg, bg);
    pc::Key key;
    while (key.None()) key = c_.ReadKeyIgnoringClicks();
    if (key.Is(pc::key::kEscape)) return false;
    if (key.IsLetter('Y')) return true;
    // Every key other than Y and ESC, N included, wipes the prompt, the messages and the question
    // in rows 14 to 19, and the name is asked for afresh.
    for (int row = 14; row <= 19; ++row) c_.Print(blanks, row, 4, fg, bg);
  }
}

Next Documents::ShowFormIntro(ScreenId id) {
  const FormKind kind = KindOf(id);
  menu_.RecreateItems(50);
  c_.screen = id;
  chrome_.DrawTitle();
  // ESC at the name or at the question skips the editor. Both ways end in the documents menu, and
  // the editor lives only as long as this block.
  if (AskDogName(kind)) {
    FormEditor editor(kit_, kind, dog_name, file_status, file_name);
    editor.Run();
  }
  return Next::Enter(ScreenId::kDocumentsMenu);
}

}  // namespace veldo::documents
