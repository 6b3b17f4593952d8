// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/pages.h"

#include <algorithm>
#include <array>

#include "pc/colours.h"
#include "pc/keys.h"
#include "screens/wait.h"
#include "services/field_reader.h"
#include "services/text_file_loader.h"

namespace veldo::content {

using namespace pc::colour;
using screens::ScreenId;

namespace {

constexpr std::string_view kContinuePrompt = "Press Any Key or CLICK to Continue";

bool Contains(std::initializer_list<int> list, int n) {
  return std::find(list.begin(), list.end(), n) != list.end();
}

}  // namespace

void Pages::WriteLine(std::string_view text, int row, int column, int fg, int bg, int mono_fg,
                      int mono_bg) {
  context_.Print(text, row, column, context_.Pick(fg, mono_fg), context_.Pick(bg, mono_bg));
}

void Pages::WriteLine(std::string_view text, int row, int column, Role role) {
  switch (role) {
    case Role::kBody:
      WriteLine(text, row, column, kWhite, kBlue, kWhite, kBlack);
      break;
    case Role::kBodyDim:
      WriteLine(text, row, column, kWhite, kBlue, kGrey, kBlack);
      break;
    case Role::kLabel:
      WriteLine(text, row, column, kRed, kYellow, kBlack, kGrey);
      break;
    case Role::kHeading:
      WriteLine(text, row, column, kYellow, kBlue, kWhite, kBlack);
      break;
    case Role::kPrompt:
      WriteLine(text, row, column, kGrey, kBlue, kBlack, kGrey);
      break;
  }
}

std::vector<std::string> Pages::LoadLines(std::string_view name, int capacity) {
  std::vector<std::string> lines(static_cast<std::size_t>(capacity) + 1);
  int count = 0;
  services::TextFileLoader::Load(context_.files, name, lines, count);
  return lines;
}

void Pages::ShowOpeningFact() {
  static constexpr std::array<std::string_view, 14> kLines = {
      "FACT. THERE ARE 10-18 MILLION UNWANTED DOGS & CATS ANNUALLY",
      "  LOST, ABANDONED, AND PUT TO SLEEP IN THE UNITED STATES.",
      "",
      "",
      "VELDO is a practical guide for everyone who owns a dog or is thinking",
      "of getting one. Before a dog comes home, remember that it is a",
      "commitment of 10 to 15 years, and that caring for a dog well is costly,",
      "demanding and time-consuming.",
      " ",
      "In return you receive a warm and loyal companion, a protector, and a",
      "friend who gives you unconditional love.",
      " ",
      "VELDO was made to help you and your dog live together successfully,",
      "for many good years.",
  };
  if (context_.GraphicsProfile()) {
    context_.graphics.Panel3D(40, 600, 75, 120, kYellow, kRed, kBlack, 4, context_.profile);
  } else {
    chrome_.Box(7, 10, 8, 71, 2, kWhite, context_.Pick(kRed, kBlack));
  }
  for (int line = 0; line <= 1; ++line) {
    context_.Print(kLines[line], line + 7, 11, kWhite, context_.Pick(kRed, kBlack));
  }
  for (int line = 4; line <= 13; ++line) {
    WriteLine(kLines[line], line + 7, 6, kYellow, kBlue, kGrey, kBlack);
  }
}

pc::Key Pages::PageWait() {
  return screens::WaitKeyOrClick(context_, screens::EscapeAtWait::kReturnKey);
}

void Pages::PageBreak(ScreenId page) {
  WriteLine(kContinuePrompt, 24, 4, Role::kPrompt);
  PageWait();
  if (context_.GraphicsProfile()) {
    context_.graphics.FillBox(15, 110, 625, 340, kBlue);
    if (page == ScreenId::kHollywoodDogs) context_.graphics.FillBox(15, 90, 100, 110, kBlue);
    return;
  }
  const int bg = context_.Pick(kBlue, kBlack);
  for (int row = 9; row <= 24; ++row) context_.Print(std::string(74, ' '), row, 4, kGrey, bg);
  if (page == ScreenId::kHollywoodDogs) context_.Print(std::string(9, ' '), 8, 4, kGrey, bg);
}

void Pages::ShowFactPage(ScreenId page) {
  const std::vector<std::string> lines =
      LoadLines("FAC" + std::to_string(screens::Number(page)) + ".DAT", 50);
  for (int n = 1; n <= 28; ++n) {
    int row = 0, column = 4;
    Role role = Role::kBody;
    int break_before = 0;
    switch (page) {
      case ScreenId::kEvolution:
        if (n <= 4) {
          row = n == 1 || n == 2 ? 9 : n + 7;
          column = n == 2 ? 27 : 4;
        } else if (n <= 7) {
          row = n == 7 ? 14 : 13;
          column = n == 6 ? 27 : 4;
        } else if (n <= 9) {
          row = 16;
          column = n == 9 ? 29 : 4;
        } else {
          row = n + 7;
        }
        if (Contains({1, 5, 8}, n)) role = Role::kLabel;
        break;
      case ScreenId::kDogsAndHealth:
        row = n + 9;
        break;
      case ScreenId::kFamousDogs:
        row = n <= 14 ? n + 8 : n - 6;
        if (Contains({1, 5, 9, 12, 15, 18, 21, 24}, n)) role = Role::kLabel;
        break_before = 15;
        break;
      case ScreenId::kHollywoodDogs:
        row = n <= 16 ? n + 7 : n - 8;
        if (Contains({1, 9, 17}, n)) role = Role::kLabel;
        break_before = 17;
        break;
      default:  // the dog trivia
        row = n <= 15 ? n + 8 : n - 7;
        if (Contains({1, 2, 6, 10, 11, 16, 17, 25, 26, 27, 28}, n)) role = Role::kHeading;
        break_before = 16;
        break;
    }
    if (n == break_before) PageBreak(page);
    WriteLine(lines[n], row, column, role);
  }
}

void Pages::ShowBehaviourPage(ScreenId page) {
  const std::vector<std::string> lines =
      LoadLines("BEH" + std::to_string(screens::Number(page)) + ".DAT", 50);
  for (int n = 1; n <= 26; ++n) {
    int row = n + 8, column = 4;
    Role role = Role::kBody;
    switch (page) {
      case ScreenId::kPackBehaviour:
        column = n <= 8 ? 4 : 9;
        role = Contains({1, 2, 3, 4, 7, 8}, n) ? Role::kBody : Role::kHeading;
        break;
      case ScreenId::kSenses:
        role = Contains({1, 5, 9, 16, 21}, n) ? Role::kLabel : Role::kBodyDim;
        row = n <= 15 ? n + 8 : n - 7;
        if (n == 16) PageBreak(page);
        break;
      case ScreenId::kBodyLanguage:
        if (Contains({1, 3, 6, 9, 12}, n)) role = Role::kLabel;
        break;
      default:  // the vocal language
        if (Contains({1, 6}, n)) role = Role::kLabel;
        break;
    }
    WriteLine(lines[n], row, column, role);
  }
}

void Pages::ShowDosAndDonts() {
  const std::vector<std::string> lines = LoadLines("DD.DAT", 14);
  bool in_do = true;
  for (int n = 1; n <= 14; ++n) {
    const int row = n + 8;
    if (Contains({1, 6, 10}, n)) {
      in_do = true;
      WriteLine(" DO ", row, 4, Role::kLabel);
      WriteLine(lines[n], row, 8, kWhite, kCyan, kGrey, kBlack);
    } else if (Contains({3, 8, 12}, n)) {
      in_do = false;
      WriteLine(" DON'T ", row, 4, Role::kLabel);
      WriteLine(lines[n], row, 11, kWhite, kRed, kGrey, kBlack);
    } else if (in_do) {
      WriteLine(lines[n], row, 4, kWhite, kCyan, kGrey, kBlack);
    } else {
      WriteLine(lines[n], row, 4, kWhite, kRed, kGrey, kBlack);
    }
  }
}

void Pages::ShowFeedingPage(ScreenId page) {
  const bool feeding = page == ScreenId::kFeeding;
  const std::vector<std::string> lines = LoadLines(feeding ? "FEED.DAT" : "RULES.DAT", 13);
  for (int n = 1; n <= 13; ++n) {
    if (!feeding) {
      WriteLine(lines[n], n + 9, 8, kYellow, kBlue, kGrey, kBlack);
    } else if (n <= 2) {
      WriteLine(lines[n], n + 9, 4, kWhite, kBlue, kGrey, kBlack);
    } else if (n <= 7) {
      WriteLine(lines[n], n + 9, 14, kYellow, kBlue, kGrey, kBlack);
    } else {
      WriteLine(lines[n], n + 11, 4, kWhite, kBlue, kGrey, kBlack);
    }
  }
}

void Pages::ShowFoodTypes() {
  const std::vector<std::string> lines = LoadLines("FOOD.DAT", 50);
  for (int n = 1; n <= 14; ++n) {
    WriteLine(lines[n], n + 8, 4, Contains({1, 6, 10}, n) ? Role::kLabel : Role::kBodyDim);
  }
  chrome_.ShowFooter("Press any key or Click to Continue");
  screens::WaitKeyOrClick(context_);
  chrome_.DrawTitle();
  for (int n = 15; n <= 24; ++n) {
    const int row = n - 6;
    if (n == 15) {
      WriteLine(lines[n], row, 4, Role::kLabel);
    } else if (n <= 19) {
      WriteLine(lines[n], row, 4, Role::kBodyDim);
    } else if (n == 20) {
      WriteLine(lines[n], row, 24, kYellow, kBlue, kBlack, kGrey);
    } else {
      WriteLine(lines[n], row, 24, Role::kBodyDim);
    }
  }
}

void Pages::DrawCommandmentsFrame() {
  int title_row = 3;
  if (context_.GraphicsProfile()) {
    context_.graphics.FillBox(15, 10, 625, 340, kBlue);
    context_.graphics.Panel3D(160, 480, 7, 32, kYellow, kRed, kBlack, 4, context_.profile);
    title_row = 2;
  } else {
    context_.graphics.SetTextBackground(context_.Pick(kBlue, kBlack));
    context_.graphics.ClearScreen();
    chrome_.DrawTextBorder();
    chrome_.Box(3, 25, 3, 55, 2, context_.Pick(kYellow, kWhite), context_.Pick(kRed, kBlack));
  }
  WriteLine("A DOG'S TEN COMMANDMENTS", title_row, 29, kWhite, kRed, kWhite, kBlack);
}

void Pages::ShowTenCommandments() {
  std::vector<std::string> fields(33);
  std::vector<std::uint8_t> image;
  if (services::ReadItemFile(context_.files, "TEN.DAT", image)) {
    services::FieldReader reader(image);
    for (int n = 1; n <= 32; ++n) {
      auto field = reader.Next();
      if (!field) break;
      fields[n] = *field;
    }
  }
  // Without its file the page still tells the user how to go on.
  if (fields[16].empty()) fields[16] = std::string(kContinuePrompt);
  if (fields[32].empty()) fields[32] = "Press Any Key or CLICK to Return to the Main Menu";
  context_.HidePointer();

  DrawCommandmentsFrame();
  for (int n = 1; n <= 15; ++n) WriteLine(fields[n], n + 5, 5, kYellow, kBlue, kGrey, kBlack);
  WriteLine(fields[16], 24, 4, kGrey, kBlue, kGrey, kBlack);
  if (PageWait().Is(pc::key::kEscape)) return;

  DrawCommandmentsFrame();
  for (int n = 17; n <= 29; ++n) WriteLine(fields[n], n - 11, 4, kYellow, kBlue, kGrey, kBlack);
  WriteLine(fields[30], 21, 10, kWhite, kBlue, kWhite, kBlack);
  WriteLine(fields[31], 22, 10, kWhite, kBlue, kWhite, kBlack);
  WriteLine(fields[32], 24, 4, kGrey, kBlue, kGrey, kBlack);
  PageWait();
}

}  // namespace veldo::content
