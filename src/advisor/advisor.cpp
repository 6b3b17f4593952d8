// SPDX-License-Identifier: GPL-3.0-or-later
#include "advisor/advisor.h"

#include <array>

#include "pc/colours.h"
#include "pc/geometry.h"
#include "pc/glyphs.h"
#include "pc/key.h"
#include "screens/wait.h"

namespace veldo::advisor {

using namespace pc::colour;

namespace {

// The places the keyboard marker visits: the choices only, left column then right.
constexpr std::array<std::array<int, 2>, 17> kMarkerPlaces = {{
    {4, 11},
    {4, 12},
    {4, 13},
    {4, 14},
    {4, 16},
    {4, 17},
    {4, 19},
    {4, 20},
    {4, 21},
    {30, 11},
    {30, 12},
    {30, 13},
    {30, 15},
    {30, 16},
    {30, 17},
    {30, 19},
    {30, 20},
}};

// The question screen's buttons with a mouse in the graphics profiles: their outlines' anchors.
constexpr pc::PixelPoint kOkButton{527, 272};
constexpr pc::PixelPoint kMainButton{527, 296};
constexpr pc::PixelPoint kClearButton{527, 248};

constexpr std::array<std::string_view, 16> kIntroduction = {
    "The right dog for you is not simply the breed you like best, but the one",
    "that suits you, your home and your way of life.",
    "Before you take on a dog, ask yourself these six questions:",
    "     Do I have enough room for a dog, indoors and outside?",
    "     Which activities do I enjoy, and could a dog share them?",
    "     How do I spend my day, and how long would the dog be alone?",
    "     Does my lease or home owners' association have a no-pet clause?",
    "     Can I afford the weekly, monthly and annual costs of a dog?",
    "     Do I have time every day for walks, play, training and grooming?",
    "On the next page VELDO recommends breeds from their average breed",
    "characteristics. If a question is not important to you, leave it",
    "without a selection.",
    "--------------------------------------------------------------------------",
    "With a mouse, click the desired choice in each category. Without a mouse,",
    "move to a choice with the arrow keys and press ENTER to record it.",
    "ESC leaves the advisor.",
};

}  // namespace

void RunMatching(const breeds::BreedTable& t, const AnswerSet& answers, breeds::Matches& r) {
  const int a1 = answers.Get(1), a2 = answers.Get(2), a3 = answers.Get(3);
  const int a4 = answers.Get(4), a5 = answers.Get(5), a6 = answers.Get(6);
  r.count = 0;
  for (int n = 1; n <= kBreeds; ++n) {
    const bool special_size = n == 11 || n == 42 || n == 43;
    const bool excluded = (a1 == 4 && n == 11) || ((a1 == 3 || a1 == 4) && (n == 42 || n == 43)) ||
                          (a1 != 0 && !special_size && t.Value(n, 1) != a1) ||
                          (a2 == 1 && t.Value(n, 2) == 2) || (a3 != 0 && t.Value(n, 3) != a3) ||
                          (a4 == 3 && t.Value(n, 4) != 3) || (a4 == 2 && t.Value(n, 4) == 1) ||
                          (a5 == 3 && t.Value(n, 5) != 3) || (a5 == 2 && t.Value(n, 5) == 1) ||
                          (a6 == 1 && t.Value(n, 6) == 2);
    r.flags[n] = excluded ? 0 : 1;
    if (!excluded) r.list[++r.count] = static_cast<std::int16_t>(n);
  }
  r.page_count = r.count <= 10 ? 1 : (r.count + 9) / 10;
}

screens::Next Advisor::RunAdvisor() {
  screens::Context& c = context_;
  results_.page = 1;
  menu_.RecreateItems(30);
  answers.Clear();
  c.screen = screens::ScreenId::kAdvisor;
  chrome_.DrawTitle();
  for (int line = 1; line <= 15; ++line) {
    int fg = kWhite;
    if (line >= 4 && line <= 9) fg = kYellow;
    if (line >= 14) fg = kGrey;
    c.Print(kIntroduction[line - 1], line + 8, 4, c.Pick(fg, kGrey), c.Pick(kBlue, kBlack));
  }
  chrome_.ShowFooter("Press Any Key or CLICK to Continue");
  // The sixteenth line would fall on the footer row; it goes beside the footer text.
  c.Print(kIntroduction[15], 24, 40, kGrey, c.Pick(kBlue, kBlack));
  screens::WaitKeyOrClick(c);

  menu_.ReleaseItems();
  c.screen = screens::ScreenId::kAdvisor;
  chrome_.DrawTitle();
  marker_column = 4;
  marker_row = 11;
  RedrawQuestions();
  ResumeQuestions();
  return QuestionLoop();
}

void Advisor::RedrawQuestions() {
  screens::Context& c = context_;
  for (int item = 1; item <= 23; ++item) {
    const bool heading = IsHeadingItem(item);
    const int fg = c.Mono() ? (heading ? kWhite : kGrey) : (heading ? kYellow : kWhite);
    c.Print(QuestionItem(item), ItemRow(item), ItemColumn(item), fg, c.Pick(kBlue, kBlack));
  }
  if (!c.mouse_present) {
    marker_column = 4;
    marker_row = 11;
    DrawMarker(true);
  }
  answers.Clear();
}

void Advisor::ResumeQuestions() {
  screens::Context& c = context_;
  results_.page = 1;
  if (c.mouse_present) {
    if (c.GraphicsProfile()) {
      c.graphics.DrawButtonOutline(kOkButton.x, kOkButton.y, kYellow, kBlack);
      c.Print("OK", 20, 70, kWhite, kBlack);
      c.graphics.DrawButtonOutline(kMainButton.x, kMainButton.y, kYellow, kBlack);
      c.PrintPixel("MAIN", 542, 290, kWhite, kBlack);
      c.graphics.DrawButtonOutline(kClearButton.x, kClearButton.y, kYellow, kBlack);
      c.PrintPixel("CLEAR", 538, 242, kWhite, kBlack);
    } else {
      chrome_.DrawTextButton("  OK  ", 20, 68);
      chrome_.DrawTextButton(" MAIN ", 22, 68);
      chrome_.DrawTextButton("  CLR  ", 18, 68);
    }
    chrome_.ShowFooter("Click OK->See Choices  MAIN->Go to Main Menu   CLEAR->Clear Answers");
    c.ShowPointer();
    // The whole screen is open to the pointer: 640 x 350 in graphics, the 80 x 25 cells of the
    // text screen otherwise.
    c.mouse.LimitPointerPixel(0, 0, 639, c.GraphicsProfile() ? 349 : 199);
  } else {
    menu_.ShowKeyHint("   END-> Display Choices");
    c.Print("ESC-> Cancel", 2, 4, c.Pick(kGrey, kBlack), c.Pick(kBlue, kGrey));
    c.Print("Del-> Clear Answers", 2, 59, c.Pick(kGrey, kBlack), c.Pick(kBlue, kGrey));
  }
}

void Advisor::DrawMarker(bool visible) {
  screens::Context& c = context_;
  if (visible) {
    c.Print(std::string(1, pc::glyph::kArrowRight), marker_row, marker_column,
            c.Pick(kYellow, kWhite), c.Pick(kBlue, kBlack));
  } else {
    // The arrow stands in the leading blank of a choice; a marked choice gets its reverse
    // colours back there rather than a hole in its mark.
    const int item = marker_column == 4 ? marker_row - 9 : marker_row + 3;
    const auto choice = ChoiceOfItem(item);
    const bool marked = choice && answers.Get(choice->question) == choice->value;
    if (marked) {
      c.Print(" ", marker_row, marker_column, kBlack, kGrey);
    } else {
      c.Print(" ", marker_row, marker_column, kWhite, c.Pick(kBlue, kBlack));
    }
  }
}

void Advisor::MoveMarker(int step) {
  int place = 0;
  for (std::size_t i = 0; i < kMarkerPlaces.size(); ++i) {
    if (kMarkerPlaces[i][0] == marker_column && kMarkerPlaces[i][1] == marker_row) {
      place = static_cast<int>(i);
    }
  }
  const int last = static_cast<int>(kMarkerPlaces.size()) - 1;
  if (step > 0) {
    place = place < last ? place + 1 : last;
  } else {
    place = place > 0 ? place - 1 : 8;  // from the first choice up to the left column's last
  }
  DrawMarker(false);
  marker_column = kMarkerPlaces[place][0];
  marker_row = kMarkerPlaces[place][1];
  DrawMarker(true);
}

void Advisor::MarkChoice(int question, int item) {
  screens::Context& c = context_;
  c.HidePointer();
  static constexpr int kFirst[] = {0, 2, 7, 10, 14, 18, 22};
  static constexpr int kLast[] = {0, 5, 8, 12, 16, 20, 23};
  for (int i = kFirst[question]; i <= kLast[question]; ++i) {
    c.Print(QuestionItem(i), ItemRow(i), ItemColumn(i), kWhite, c.Pick(kBlue, kBlack));
  }
  c.Print(QuestionItem(item), ItemRow(item), ItemColumn(item), kBlack, kGrey);
  c.ShowPointer();
}

void Advisor::Choose(int item) {
  const auto choice = ChoiceOfItem(item);
  if (!choice) return;
  answers.Set(choice->question, choice->value);
  MarkChoice(choice->question, item);
}

int Advisor::ItemAtClick() {
  screens::Context& c = context_;
  if (c.GraphicsProfile()) {
    const auto p = c.mouse.PointerPixel();
    struct Range {
      int y1, y2, item;
    };
    static constexpr Range kLeft[] = {{139, 152, 2},  {153, 166, 3},  {167, 180, 4},
                                      {181, 194, 5},  {210, 223, 7},  {224, 237, 8},
                                      {252, 265, 10}, {266, 279, 11}, {280, 293, 12}};
    static constexpr Range kRight[] = {{139, 152, 14}, {153, 166, 15}, {167, 180, 16},
                                       {195, 209, 18}, {210, 223, 19}, {224, 237, 20},
                                       {252, 265, 22}, {266, 279, 23}};
    auto find = [&](const auto& ranges) {
      for (const Range& r : ranges) {
        if (p.y >= r.y1 && p.y <= r.y2) return r.item;
      }
      return 0;
    };
    if (p.x >= 25 && p.x <= 130) return find(kLeft);
    if (p.x >= 230 && p.x <= 320) return find(kRight);
    return 0;
  }
  const auto cell = c.mouse.PointerCell();
  if (cell.column >= 4 && cell.column <= 14) {
    switch (cell.row) {
      case 11:
      case 12:
      case 13:
      case 14:
        return cell.row - 9;
      case 16:
      case 17:
        return cell.row - 9;
      case 19:
      case 20:
      case 21:
        return cell.row - 9;
      default:
        return 0;
    }
  }
  if (cell.column >= 30 && cell.column <= 40) {
    switch (cell.row) {
      case 11:
      case 12:
      case 13:
        return cell.row + 3;
      case 15:
      case 16:
      case 17:
        return cell.row + 3;
      case 19:
      case 20:
        return cell.row + 3;
      default:
        return 0;
    }
  }
  return 0;
}

screens::Next Advisor::QuestionLoop() {
  screens::Context& c = context_;
  for (;;) {
    const screens::TurnInput input = c.ReadTurn();
    if (input.Clicked()) {
      if (c.GraphicsProfile()) {
        using services::Graphics;
        if (Graphics::ButtonArea(kOkButton).Contains(input.pixel)) {
          return screens::Next::Enter(screens::ScreenId::kResults);
        }
        if (Graphics::ButtonArea(kMainButton).Contains(input.pixel)) {
          return screens::Next::Enter(screens::ScreenId::kMainMenu);
        }
        if (Graphics::ButtonArea(kClearButton).Contains(input.pixel)) {
          c.HidePointer();
          RedrawQuestions();
          ResumeQuestions();
          continue;
        }
      } else {
        // The text buttons count from their first blank to the caption's end.
        auto on = [&](int row) { return pc::CellRect{row, 69, row, 73}.Contains(input.cell); };
        if (on(20)) return screens::Next::Enter(screens::ScreenId::kResults);
        if (on(18)) {
          RedrawQuestions();
          ResumeQuestions();
          continue;
        }
        if (on(22)) {
          c.HidePointer();
          return screens::Next::Enter(screens::ScreenId::kMainMenu);
        }
      }
      if (const int item = ItemAtClick(); item != 0) Choose(item);
    }
    const pc::Key& key = input.key;
    if (key.None()) continue;
    if (key.Is(pc::key::kEscape)) return screens::Next::Enter(screens::ScreenId::kMainMenu);
    if (c.mouse_present) continue;
    // Keyboard form: every test looks at the last character, so extended keys are told apart
    // by their scan codes.
    if (key.EndsIn(pc::scan::kDown)) {
      MoveMarker(1);
    } else if (key.EndsIn(pc::scan::kUp)) {
      MoveMarker(-1);
    } else if (key.Is(pc::key::kEnter)) {
      Choose(marker_column == 4 ? marker_row - 9 : marker_row + 3);
      DrawMarker(true);
    } else if (key.EndsIn(pc::scan::kEnd)) {
      return screens::Next::Enter(screens::ScreenId::kResults);
    } else if (key.EndsIn(pc::scan::kDelete)) {
      RedrawQuestions();
      ResumeQuestions();
    } else if (key.IsLetter('Q')) {
      return screens::Next::Quit();
    }
  }
}

screens::Next Advisor::ShowResults() {
  screens::Context& c = context_;
  c.HidePointer();
  overlay_.Save({pc::PixelRect{99, 77, 547, 108}, pc::PixelRect{220, 114, 435, 321}});
  if (c.mouse_present) {
    if (c.GraphicsProfile()) {
      for (const pc::PixelPoint& button : {kClearButton, kOkButton, kMainButton}) {
        c.graphics.DrawButtonOutline(button.x, button.y, kBlue, kBlue);
      }
    } else {
      for (int row : {18, 20, 22}) {
        c.Print(std::string(11, ' '), row, 68, kGrey, c.Pick(kBlue, kBlack));
      }
    }
  } else {
    c.Print(std::string(20, ' '), 2, 59, kGrey, c.Pick(kBlue, kBlack));
  }
  menu_.RecreateItems(50);
  RunMatching(table_, answers, matches_);
  for (int k = 1; k <= matches_.count; ++k) menu_.Item(k) = names_.Name(matches_.list[k]);
  results_ = {.items = matches_.count, .pages = matches_.page_count, .page = 1};
  if (matches_.count == 0) {
    menu_.Item(1) = "NO MATCH";
    results_.items = 1;
  }
  menu_.ShowPaged(screens::ScreenId::kResults, results_);
  c.ShowPointer();
  return screens::Next::Resume(screens::ScreenId::kResults);
}

screens::Next Advisor::CloseResults() {
  overlay_.Restore();
  context_.screen = screens::ScreenId::kAdvisor;
  ResumeQuestions();
  return QuestionLoop();
}

}  // namespace veldo::advisor
