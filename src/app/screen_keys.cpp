// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/screen_keys.h"

#include "screens/screen_table.h"

namespace veldo::app {

using screens::ScreenId;

std::string KeysOnScreen(ScreenId id) {
  switch (id) {
    case ScreenId::kNone:
      return "Escape Enter";
    case ScreenId::kAdvisor:
    case ScreenId::kResults:
      return "Escape Enter ArrowUp ArrowDown Q";
    case ScreenId::kDogNames:
      return "Escape ArrowUp ArrowDown";
    case ScreenId::kBodyCheck:
      return "Escape Enter ArrowUp ArrowDown";
    case ScreenId::kGuardianData:
    case ScreenId::kBirthCertificate:
    case ScreenId::kHealthRecord:
      // The form's intro (the dog's name, the question about the file), then the editor.
      return "Escape Enter ArrowUp ArrowDown ArrowLeft ArrowRight Tab F1 F2 F3 F4 F5 Y N typing";
    default:
      break;
  }
  const screens::ScreenRecord& record = screens::RecordOf(id);
  // A reading page goes on at any key and leaves at ESC; a menu moves, selects and quits.
  if (record.after) return "Escape Enter";
  if (record.menu) return "Escape Enter ArrowUp ArrowDown Q";
  return "Escape Enter";
}

std::string KeysOnBreedPage() {
  // Next, Previous, Breeds, Main, Selection and Quit by their letters: N and Q on the strip,
  // the others typed. ESC does nothing there.
  return "N Q typing";
}

}  // namespace veldo::app
