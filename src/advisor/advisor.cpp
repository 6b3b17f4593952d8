#include "advisor/advisor.h"

#include <array>

namespace veldo::advisor {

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

void RunMatching(const BreedTable& t, const AnswerSet& answers, MatchResult& r) {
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

shell::Next Advisor::RunAdvisor() {
  shell::Shell& s = shell_;
  s.page_number = 1;
  s.RecreateMenuItems(30);
  answers.Clear();
  s.menu_state = 10;
  s.DrawTitle();
  for (int line = 1; line <= 15; ++line) {
    int fg = 15;
    if (line >= 4 && line <= 9) fg = 14;
    if (line >= 14) fg = 7;
    s.Print(kIntroduction[line - 1], line + 8, 4, s.Pick(fg, 7), s.Pick(1, 0));
  }
  s.ShowFooter("Press Any Key or CLICK to Continue");
  // The sixteenth line would fall on the footer row; it goes beside the footer text.
  s.Print(kIntroduction[15], 24, 40, s.Pick(7, 7), s.Pick(1, 0));
  s.WaitKeyOrClick();

  s.ReleaseMenuItems();
  s.menu_state = 10;
  s.DrawTitle();
  marker_column = 4;
  marker_row = 11;
  RedrawQuestions();
  ResumeQuestions();
  return QuestionLoop();
}

void Advisor::RedrawQuestions() {
  shell::Shell& s = shell_;
  for (int item = 1; item <= 23; ++item) {
    const bool heading = IsHeadingItem(item);
    const int fg = s.Mono() ? (heading ? 15 : 7) : (heading ? 14 : 15);
    s.Print(QuestionItem(item), ItemRow(item), ItemColumn(item), fg, s.Pick(1, 0));
  }
  if (!s.mouse_present) {
    marker_column = 4;
    marker_row = 11;
    DrawMarker(true);
  }
  answers.Clear();
}

void Advisor::ResumeQuestions() {
  shell::Shell& s = shell_;
  s.page_number = 1;
  if (s.mouse_present) {
    if (s.GraphicsProfile()) {
      s.graphics.DrawButtonOutline(527, 272, 14, 0);
      s.Print("OK", 20, 70, 15, 0);
      s.graphics.DrawButtonOutline(527, 296, 14, 0);
      s.PrintPixel("MAIN", 542, 290, 15, 0);
      s.graphics.DrawButtonOutline(527, 248, 14, 0);
      s.PrintPixel("CLEAR", 538, 242, 15, 0);
    } else {
      s.DrawTextButton("  OK  ", 20, 68);
      s.DrawTextButton(" MAIN ", 22, 68);
      s.DrawTextButton("  CLR  ", 18, 68);
    }
    s.ShowFooter("Click OK->See Choices  MAIN->Go to Main Menu   CLEAR->Clear Answers");
    s.ShowPointer();
    // The whole screen is open to the pointer: 640 x 350 in graphics, the 80 x 25 cells of the
    // text screen otherwise.
    s.mouse.LimitPointerPixel(0, 0, 639, s.GraphicsProfile() ? 349 : 199);
  } else {
    s.hint_suffix = 1;
    s.ShowKeyHint();
    s.hint_suffix = 0;
    s.Print("ESC-> Cancel", 2, 4, s.Pick(7, 0), s.Pick(1, 7));
    s.Print("Del-> Clear Answers", 2, 59, s.Pick(7, 0), s.Pick(1, 7));
  }
}

void Advisor::DrawMarker(bool visible) {
  shell::Shell& s = shell_;
  if (visible) {
    s.Print(std::string(1, static_cast<char>(26)), marker_row, marker_column, s.Pick(14, 15),
            s.Pick(1, 0));
  } else {
    // The arrow stands in the leading blank of a choice; a marked choice gets its reverse
    // colours back there rather than a hole in its mark.
    const int item = marker_column == 4 ? marker_row - 9 : marker_row + 3;
    const auto choice = ChoiceOfItem(item);
    const bool marked = choice && answers.Get(choice->question) == choice->value;
    if (marked) {
      s.Print(" ", marker_row, marker_column, 0, 7);
    } else {
      s.Print(" ", marker_row, marker_column, 15, s.Pick(1, 0));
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
  shell::Shell& s = shell_;
  s.HidePointer();
  static constexpr int kFirst[] = {0, 2, 7, 10, 14, 18, 22};
  static constexpr int kLast[] = {0, 5, 8, 12, 16, 20, 23};
  for (int i = kFirst[question]; i <= kLast[question]; ++i) {
    s.Print(QuestionItem(i), ItemRow(i), ItemColumn(i), 15, s.Pick(1, 0));
  }
  s.Print(QuestionItem(item), ItemRow(item), ItemColumn(item), 0, 7);
  s.ShowPointer();
}

void Advisor::Choose(int item) {
  const auto choice = ChoiceOfItem(item);
  if (!choice) return;
  answers.Set(choice->question, choice->value);
  MarkChoice(choice->question, item);
}

int Advisor::ItemAtClick() {
  shell::Shell& s = shell_;
  if (s.GraphicsProfile()) {
    const auto p = s.mouse.PointerPixel();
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
  const auto c = s.mouse.PointerCell();
  if (c.column >= 4 && c.column <= 14) {
    switch (c.row) {
      case 11:
      case 12:
      case 13:
      case 14:
        return c.row - 9;
      case 16:
      case 17:
        return c.row - 9;
      case 19:
      case 20:
      case 21:
        return c.row - 9;
      default:
        return 0;
    }
  }
  if (c.column >= 30 && c.column <= 40) {
    switch (c.row) {
      case 11:
      case 12:
      case 13:
        return c.row + 3;
      case 15:
      case 16:
      case 17:
        return c.row + 3;
      case 19:
      case 20:
        return c.row + 3;
      default:
        return 0;
    }
  }
  return 0;
}

shell::Next Advisor::QuestionLoop() {
  shell::Shell& s = shell_;
  for (;;) {
    const std::string key = s.machine.ReadKey();
    if (s.mouse_present) {
      const auto presses = s.mouse.ReadPresses();
      if (presses.left != 0 || presses.right != 0) {
        if (s.GraphicsProfile()) {
          const auto p = s.mouse.PointerPixel();
          if (p.x >= 528 && p.x <= 588) {
            if (p.y >= 264 && p.y <= 280) return {shell::Screen::kShowResults};
            if (p.y >= 288 && p.y <= 304) return {shell::Screen::kMainMenu};
            if (p.y >= 240 && p.y <= 256) {
              s.HidePointer();
              RedrawQuestions();
              ResumeQuestions();
              continue;
            }
          }
        } else {
          const auto c = s.mouse.PointerCell();
          if (c.column >= 69 && c.column <= 73) {
            if (c.row == 20) return {shell::Screen::kShowResults};
            if (c.row == 18) {
              RedrawQuestions();
              ResumeQuestions();
              continue;
            }
            if (c.row == 22) {
              s.HidePointer();
              return {shell::Screen::kMainMenu};
            }
          }
        }
        if (const int item = ItemAtClick(); item != 0) Choose(item);
      }
    }
    if (key.empty()) continue;
    if (key == "\x1b") return {shell::Screen::kMainMenu};
    if (s.mouse_present) continue;
    // Keyboard form: every test looks at the last character, so extended keys are told apart
    // by their scan codes.
    const auto last = static_cast<unsigned char>(key.back());
    if (last == 80) {
      MoveMarker(1);
    } else if (last == 72) {
      MoveMarker(-1);
    } else if (key == "\r") {
      Choose(marker_column == 4 ? marker_row - 9 : marker_row + 3);
      DrawMarker(true);
    } else if (last == 79) {
      return {shell::Screen::kShowResults};
    } else if (last == 83) {
      RedrawQuestions();
      ResumeQuestions();
    } else if (key == "Q" || key == "q") {
      return {shell::Screen::kQuit};
    }
  }
}

shell::Next Advisor::ShowResults() {
  shell::Shell& s = shell_;
  s.HidePointer();
  if (s.GraphicsProfile()) {
    s.overlay_rects[0] = {99, 77, 547, 108};
    s.overlay_rects[1] = {220, 114, 435, 321};
    for (int i = 0; i < 2; ++i) {
      const shell::Shell::Rect& r = s.overlay_rects[i];
      s.overlay_regions[i].assign(
          static_cast<std::size_t>(services::Graphics::RegionSize(r.a, r.b, r.c, r.d, 4)) + 1, 0);
      services::Graphics::WriteRegionHeader(s.overlay_regions[i], r.a, r.b, r.c, r.d, 15);
      s.graphics.SaveRegion(s.overlay_regions[i], r.a, r.b, r.c, r.d);
    }
  } else {
    s.video.SaveScreen(s.text_save);
  }
  if (s.mouse_present) {
    if (s.GraphicsProfile()) {
      for (int y : {248, 272, 296}) s.graphics.DrawButtonOutline(527, y, 1, 1);
    } else {
      for (int row : {18, 20, 22}) s.Print(std::string(11, ' '), row, 68, 7, s.Pick(1, 0));
    }
  } else {
    s.Print(std::string(20, ' '), 2, 59, 7, s.Pick(1, 0));
  }
  s.page_number = 1;
  s.RecreateMenuItems(50);
  RunMatching(table, answers, matches);
  for (int k = 1; k <= matches.count; ++k) s.Item(k) = names_.BreedName(matches.list[k]);
  s.result_item_count = matches.count;
  s.result_page_count = matches.page_count;
  if (matches.count == 0) {
    s.Item(1) = "NO MATCH";
    s.result_item_count = 1;
  }
  s.menu_state = 11;
  s.DrawTitle();
  s.DrawMenu();
  s.ShowPointer();
  return {shell::Screen::kMenuLoop};
}

shell::Next Advisor::CloseResults() {
  shell_.RestoreOverlay();
  shell_.menu_state = 10;
  ResumeQuestions();
  return QuestionLoop();
}

}  // namespace veldo::advisor
