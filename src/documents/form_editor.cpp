// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/form_editor.h"

#include <algorithm>

#include "pc/colours.h"
#include "pc/glyphs.h"
#include "pc/keys.h"
#include "screens/wait.h"

namespace veldo::documents {

using namespace pc::colour;

namespace {

// The order in which Up and Down visit the guardian lines: down the left boxes (2 to 4, 9 to 11),
// then down the right ones (6, 7, 13 to 15), then through the wide box. Down from 11 therefore
// leads to 6. Line numbers missing here, such as 1, 5, 8 and 12, cannot be reached with these
// keys.
constexpr int kGuardianChain[] = {2, 3, 4, 9, 10, 11, 6, 7, 13, 14, 15, 16, 17, 18, 19, 20, 21};

std::string Glyphs(std::initializer_list<char> chars) {
  return std::string(chars);
}

}  // namespace

// typed_name_ takes the name from the prompt before Start can replace dog_name_ with the one
// stored in the file. Start also fills lines_, line_text and cells, so nothing that draws or edits
// may run before it.
FormEditor::FormEditor(screens::Kit& kit, FormKind kind, std::string& dog_name, int file_status,
                       DocumentFileName file_name)
    : printer(kit.context.machine.Printer()),
      c_(kit.context),
      chrome_(kit.chrome),
      kind_(kind),
      dog_name_(dog_name),
      file_status_(file_status),
      file_name_(std::move(file_name)),
      typed_name_(dog_name) {}

// --- Drawing ------------------------------------------------------------------------------

void FormEditor::DoubleFrame(int x1, int y1, int x2, int y2, int outline) {
  // The fill comes first because it would cover the outlines. The inner outline lies two pixels
  // inside the outer one.
  c_.graphics.FillBox(x1, y1, x2, y2, kBlue);
  c_.graphics.DrawBox(x1 + 2, y1 + 2, x2 - 2, y2 - 2, outline);
  c_.graphics.DrawBox(x1, y1, x2, y2, outline);
}

void FormEditor::DrawFrame() {
  if (c_.GraphicsProfile()) {
    // In this mode a character cell is 8 pixels wide and 14 high (640 / 80 and 350 / 25). The
    // pixel sums for the marker and the mouse rest on these two numbers.
    c_.graphics.SetScreenMode(pc::ScreenMode::kEga640x350);
    c_.graphics.FillBox(0, 0, 640, 350, kLightCyan);
    c_.graphics.FillBox(15, 10, 625, 340, kLightBlue);
    return;
  }
  c_.graphics.SetScreenMode(pc::ScreenMode::kText80x25);
  // The footer uses light blue as a background, and in text mode a bright background needs the
  // attribute's top bit to mean brightness and not blinking.
  c_.video.SetBlinkMode(0);
  c_.graphics.SetTextColours(c_.Pick(kYellow, kGrey), c_.Pick(kBlue, kBlack));
  c_.graphics.ClearScreen();
  chrome_.DrawTextBorder();
}

void FormEditor::DrawTitleBlock(const std::string& name) {
  const std::string title(FormTitle(kind_));
  if (c_.GraphicsProfile()) {
    // The name is cut to what the frame holds.
    const std::string shown = name.substr(0, 24);
    const int n = static_cast<int>(shown.size());
    DoubleFrame(218, 18, 422, 62, kYellow);
    c_.PrintPixel(title, 270, 24, kWhite, kBlue);
    // Centres the name in the 204 pixels between 218 and 422. At the full 24 characters it is 192
    // pixels wide and starts at 218 + 6 = 224, just where the line under the title starts.
    c_.PrintPixel(shown, 218 + (204 - 8 * n) / 2, 44, kWhite, kBlue);
    c_.graphics.DrawLine(224, 40, 416, 40, kWhite);
    return;
  }
  const std::string shown = name.substr(0, 20);
  const int n = static_cast<int>(shown.size());
  chrome_.Box(3, 30, 4, 50, 2, c_.Pick(kYellow, kWhite), c_.Pick(kBlue, kBlack));
  c_.Print(title, 3, 34, kWhite, c_.Pick(kBlue, kBlack));
  c_.Print(shown, 4, RoundHalfEven(79 - n), kWhite, c_.Pick(kBlue, kBlack));
}

void FormEditor::DrawHealthRecord() {
  const int bg = c_.Pick(kBlue, kBlack);
  // The first drawing shows the name from the prompt, even when the file has supplied another one.
  // Later drawings, as after the help panel, show dog_name_.
  const std::string& title_name = first_draw_ ? typed_name_ : dog_name_;
  if (c_.GraphicsProfile()) {
    // The title comes before the large frame here: the frame is filled from y 60 and overlaps the
    // title's frame, which reaches down to 62.
    DrawTitleBlock(title_name);
    DoubleFrame(16, 60, 624, 295, kYellow);
  } else {
    chrome_.Box(5, 3, 21, 78, 2, c_.Pick(kYellow, kGrey), bg);
    DrawTitleBlock(title_name);
  }
  for (int n = 1; n <= 6; ++n) DrawLabel(n, false);
  const int rule = c_.Pick(kYellow, kWhite);
  if (!c_.GraphicsProfile()) {
    // Box draws its border one cell outside the area it is given, so for columns 3 to 78 the
    // border is in 2 and 79. The rule fills the 76 cells between, and the tees join it to the
    // border.
    c_.Print(std::string(76, pc::glyph::kDoubleHorizontal), 8, 3, rule, bg);
    c_.Print(std::string(1, pc::glyph::kSingleDoubleLeftTee), 8, 2, rule, bg);
    c_.Print(std::string(1, pc::glyph::kSingleDoubleRightTee), 8, 79, rule, bg);
  }
  for (const GridHeading& h : kGridHeadings) {
    if (c_.GraphicsProfile()) {
      c_.PrintPixel(h.text, h.x, h.y, kYellow, kBlue);
    } else {
      c_.Print(h.text, h.row, h.column, c_.Pick(kYellow, kWhite), bg);
    }
  }
  // Five separators make six grid columns. LineAfter and CtrlMove count in the same sixes, so the
  // number of columns cannot change here alone.
  for (int k = 0; k < 5; ++k) {
    if (c_.GraphicsProfile()) {
      c_.graphics.DrawLine(kGridSeparatorX[k], 109, kGridSeparatorX[k], 294, kYellow);
      continue;
    }
    const int column = kGridSeparatorColumn[k];
    for (int row = 9; row <= 21; ++row) {
      c_.Print(std::string(1, pc::glyph::kSingleVertical), row, column, rule, bg);
    }
    c_.Print(std::string(1, pc::glyph::kDoubleSingleTopTee), 8, column, rule, bg);
    // Row 22 is the bottom border of the box around rows 5 to 21, so this tee replaces a border
    // character.
    c_.Print(std::string(1, pc::glyph::kDoubleSingleBottomTee), 22, column, rule, bg);
  }
}

void FormEditor::DrawBirthCertificate() {
  const int bg = c_.Pick(kBlue, kBlack);
  if (c_.GraphicsProfile()) {
    DoubleFrame(29, 18, 610, 227, kWhite);
    // The red plate reaches from y 5 to 45 across the top edge of the large frame at 18, so it has
    // to be drawn after that frame.
    c_.graphics.FillBox(230, 5, 410, 45, kRed);
    c_.graphics.DrawBox(232, 7, 408, 43, kWhite);
    c_.graphics.DrawBox(230, 5, 410, 45, kWhite);
    c_.graphics.SetPoint(245, 32, kYellow);
    // The moves are relative and start from the point set just before. From 245,32 the macro draws
    // 150 pixels right, drops 3 without drawing and comes back to 245,35, which gives a double
    // rule; the short diagonal strokes follow from 70 pixels further right. Moving the point moves
    // the whole ornament.
    c_.graphics.DrawMacro("R150BD3L150BR70G3E9L1G9E9BR5G9R1E9");
    c_.Print(FormTitle(kind_), 2, 32, kYellow, kRed);
  } else {
    chrome_.Box(4, 5, 16, 76, 2, kWhite, bg);
    // This box has its border in rows 2 and 4 and so cuts through the top border of the large box
    // in row 3. Drawn earlier, it would be crossed by that border.
    chrome_.Box(3, 31, 3, 50, 2, kWhite, c_.Pick(kRed, kBlack));
    c_.Print(FormTitle(kind_), 3, 32, c_.Pick(kYellow, kWhite), c_.Pick(kRed, kBlack));
  }
  for (int strip = 1; strip <= 15; ++strip) {
    if (BirthStrip(strip).empty()) continue;
    c_.Print(BirthStrip(strip), BirthStripRow(strip), BirthStripColumn(strip),
             c_.Pick(kYellow, kBlack), c_.Pick(kRed, kGrey));
  }
  if (c_.GraphicsProfile()) {
    c_.graphics.DrawLine(30, 67, 610, 67, kWhite);
    c_.graphics.DrawLine(30, 69, 610, 69, kWhite);
    for (int x : {222, 224, 415, 417}) c_.graphics.DrawLine(x, 70, x, 225, kWhite);
    // Keeps the one-pixel gap between each pair of white lines blue, also where something printed
    // earlier reaches into it.
    for (int x : {223, 416}) c_.graphics.DrawLine(x, 70, x, 225, kBlue);
    return;
  }
  c_.Print(std::string(72, pc::glyph::kLowerHalfBlock), 5, 5, kWhite, bg);
  for (int row = 6; row <= 16; ++row) {
    for (int column : {28, 52}) {
      c_.Print(std::string(1, pc::glyph::kDoubleVertical), row, column, kWhite, bg);
    }
  }
  for (int column : {28, 52}) {
    // The bottom border of the box around rows 4 to 16 is row 17, where the two vertical dividers
    // end in tees.
    c_.Print(std::string(1, pc::glyph::kDoubleBottomTee), 17, column, kWhite, bg);
  }
}

void FormEditor::DrawGuardianData() {
  const int bg = c_.Pick(kBlue, kBlack);
  if (c_.GraphicsProfile()) {
    DoubleFrame(24, 80, 310, 146, kYellow);
    DoubleFrame(330, 80, 616, 146, kYellow);
    DoubleFrame(24, 150, 310, 216, kYellow);
    DoubleFrame(330, 150, 616, 216, kYellow);
    DoubleFrame(24, 220, 616, 300, kYellow);
  } else {
    chrome_.Box(7, 5, 10, 39, 2, kWhite, bg);
    chrome_.Box(7, 42, 10, 76, 2, kWhite, bg);
    chrome_.Box(12, 5, 15, 39, 2, kWhite, bg);
    chrome_.Box(12, 42, 15, 76, 2, kWhite, bg);
    chrome_.Box(17, 5, 21, 76, 2, kWhite, bg);
    auto put = [&](char glyph, int row, int column) {
      c_.Print(std::string(1, glyph), row, column, kWhite, bg);
    };
    // Neighbouring boxes share border cells. The upper left box has its lower border in row 11,
    // which is also the upper border of the box below it, and the wide box shares row 16 in the
    // same way. Each Box call leaves corners there, so the tees must be put in after all five
    // boxes.
    put(pc::glyph::kDoubleLeftTee, 11, 4);
    put(pc::glyph::kDoubleLeftTee, 16, 4);
    put(pc::glyph::kDoubleLeftTee, 11, 41);
    put(pc::glyph::kDoubleRightTee, 11, 77);
    put(pc::glyph::kDoubleRightTee, 16, 77);
    put(pc::glyph::kDoubleRightTee, 11, 40);
    put(pc::glyph::kDoubleBottomTee, 16, 40);
    put(pc::glyph::kDoubleBottomTee, 16, 41);
  }
  DrawTitleBlock(dog_name_);
  for (int n = 1; n <= LastLine(kind_); ++n) {
    DrawLabel(n, false);
    if (Line(n).Editable()) {
      // Fit gives a text of the field's width without touching line_text; DrawFields stores the
      // fitted text afterwards.
      c_.Print(Fit(line_text[static_cast<std::size_t>(n)], Line(n).width), Line(n).row,
               Line(n).column, kWhite, bg);
    }
  }
}

bool FormEditor::HasHighlight(int n) const {
  // The health record's lines from 7 on are grid cells without a highlight, and the birth
  // certificate marks no label at all.
  return kind_ == FormKind::kGuardianData || (kind_ == FormKind::kHealthRecord && n <= 6);
}

// The label is printed over itself in the same cells, so a call with highlighted false is what
// takes a highlight away.
void FormEditor::DrawLabel(int n, bool highlighted) {
  const FormLine& l = Line(n);
  if (l.label.empty()) return;
  int fg = kind_ == FormKind::kHealthRecord ? c_.Pick(kYellow, kGrey) : c_.Pick(kYellow, kWhite);
  int bg = c_.Pick(kBlue, kBlack);
  if (highlighted) {
    fg = c_.Pick(kLightRed, kBlack);
    bg = c_.Pick(kBlue, kGrey);
  }
  c_.Print(l.label, l.label_row, l.label_column, fg, bg);
}

// Prints the committed text in line_text, not cells. What is typed reaches the screen directly
// from Type and this text only through CommitLine.
void FormEditor::DrawField(int n) {
  const FormLine& l = Line(n);
  c_.Print(line_text[static_cast<std::size_t>(n)], l.row, l.column, kWhite, c_.Pick(kBlue, kBlack));
}

void FormEditor::DrawFields() {
  if (kind_ == FormKind::kBirthCertificate && file_status_ == 1 && first_draw_) {
    line_text[1] = dog_name_;
  }
  for (int n = 1; n <= LastLine(kind_); ++n) {
    const FormLine& l = Line(n);
    if (!l.Editable()) continue;
    auto& text = line_text[static_cast<std::size_t>(n)];
    // From here on text and cells are exactly as long as the field, blanks included. Type,
    // DeleteChar and End index into cells without checking its length and depend on this.
    text = Fit(text, l.width);
    cells[static_cast<std::size_t>(n)] = text;
    DrawField(n);
  }
  if (kind_ == FormKind::kHealthRecord && c_.GraphicsProfile()) {
    // The rules are drawn after the fields, because printing a field paints its background over
    // the pixels they pass through. The loop draws 11 lines, one under each grid row from y 153 to
    // 293.
    for (int y : {107, 109, 137, 139}) c_.graphics.DrawLine(19, y, 621, y, kYellow);
    for (int y = 153; y <= 293; y += 14) c_.graphics.DrawLine(19, y, 621, y, kYellow);
  }
}

void FormEditor::DrawFormFooter() {
  const int fg = c_.Pick(kWhite, kGrey), bg = c_.Pick(kLightBlue, kBlack);
  c_.Print(std::string(75, ' '), 23, 4, fg, bg);
  c_.Print(std::string(75, ' '), 24, 4, fg, bg);
  const bool health = kind_ == FormKind::kHealthRecord;
  if (c_.mouse_present) {
    c_.Print("Click on Line to Change", 23, 4, fg, bg);
  } else if (health) {
    c_.Print(Glyphs({pc::glyph::kArrowDown, pc::glyph::kArrowRight}) + " -> Select Line", 23, 4, fg,
             bg);
  } else {
    c_.Print(Glyphs({pc::glyph::kArrowUp, pc::glyph::kArrowDown}) + " -> Select Line to Change", 23,
             4, fg, bg);
  }
  // The health record has a third entry in this row. Starting at column 29, the 31 characters end
  // in column 59 and leave room for the F5 text at 62.
  c_.Print("ESC -> Return to Documents Menu", 23, health ? 29 : 40, fg, bg);
  if (health) c_.Print("F5 -> Clear Data", 23, 62, fg, bg);
  c_.Print("F1 -> Save Data   F2 -> Print Form   F3 -> Help   F4 -> Delete File", 24, 4, fg, bg);
}

void FormEditor::ShowFooterMessage(const std::string& message) {
  // An empty message changes nothing, so a caller may pass on a result text without testing it.
  if (message.empty()) return;
  const int fg = c_.Pick(kWhite, kGrey), bg = c_.Pick(kLightBlue, kBlack);
  c_.HidePointer();
  c_.Print(std::string(75, ' '), 24, 4, fg, bg);
  c_.Print(message.substr(0, 75), 24, 4, fg, bg);
  c_.ShowPointer();
  // Remembering the text is what makes Turn bring back the normal footer at the next key or click.
  footer_message = message;
}

void FormEditor::Draw() {
  DrawFrame();
  switch (kind_) {
    case FormKind::kHealthRecord:
      DrawHealthRecord();
      break;
    case FormKind::kBirthCertificate:
      DrawBirthCertificate();
      break;
    case FormKind::kGuardianData:
      DrawGuardianData();
      break;
  }
  DrawFields();
  DrawFormFooter();
  // Cleared last, since both the title of the health record and DrawFields ask for it during the
  // drawing.
  first_draw_ = false;
}

void FormEditor::ShowInsertIndicator() {
  // The nine blanks are as long as "INSERT ON" and wipe it.
  const std::string text = insert_mode ? "INSERT ON" : std::string(9, ' ');
  if (kind_ == FormKind::kBirthCertificate) {
    c_.Print(text, c_.GraphicsProfile() ? 3 : 4, 60, c_.Pick(kYellow, kWhite),
             c_.Pick(kBlue, kBlack));
  } else {
    c_.Print(text, 2, 68, kYellow, kLightBlue);
  }
}

// --- The cursor and its marker -----------------------------------------------------------

void FormEditor::Marker(bool visible) {
  // The text screens use the machine's own cursor, so there is no marker to draw or erase.
  if (!c_.GraphicsProfile()) return;
  const int x = 8 * cursor.column - 8;
  const int r = cursor.row;
  const bool grid = kind_ == FormKind::kHealthRecord && cursor.line >= 7;
  // 14 * r is the first pixel row below the cells of row r. For row 10 the marker starts at 140 in
  // the guardian data, at 139 in the birth certificate and at 138 in the health record.
  int y = 14 * r;
  if (kind_ == FormKind::kHealthRecord) y = 14 * r - 2;
  if (kind_ == FormKind::kBirthCertificate) y = 14 * r - 1;
  c_.graphics.SetPoint(x, y, visible ? kWhite : kBlue);
  if (visible) {
    c_.graphics.DrawMacro(grid ? "R6D1L6D1R6" : "R6");
  } else {
    // The grid marker covers three pixel rows, 14 * r - 2 to 14 * r, and the middle one is the
    // yellow rule under the grid row. Erasing therefore draws blue, yellow (C14) and blue (C1) and
    // not plain blue, which would leave a gap in the rule.
    c_.graphics.DrawMacro(grid ? "R8C14BD1L8C1BD1R8" : "R6");
  }
}

void FormEditor::SetIndex(int index) {
  // The marker is erased while cursor still holds the old position. The new one appears when Run
  // calls ShowCursor after the turn.
  Marker(false);
  cursor.index = index;
  // The index counts from 1: in a field that starts at column 20, index 5 is column 24.
  cursor.column = Line(cursor.line).column + index - 1;
}

// Neither commits nor erases: callers that leave an edited line run CommitLine first, while cursor
// still points at it.
void FormEditor::MoveTo(int line) {
  cursor.line = line;
  cursor.row = Line(line).row;
  cursor.index = 1;
  cursor.column = Line(line).column;
}

// The highest index at which Type accepts a character. The birth certificate takes all 22
// positions; in the other forms the last cell of a field cannot be typed into.
int FormEditor::LastTypable() const {
  return kind_ == FormKind::kBirthCertificate ? 22 : Line(cursor.line).width - 1;
}

// Takes the line under the cursor from cells into line_text, the copy that is saved and printed,
// and repaints the field. It also removes the marker and the label's highlight, so it has to run
// before cursor.line changes. It ends with the pointer shown.
void FormEditor::CommitLine() {
  const int n = cursor.line;
  const FormLine& l = Line(n);
  c_.HidePointer();
  Marker(false);
  if (HasHighlight(n)) DrawLabel(n, false);
  const int bg = c_.Pick(kBlue, kBlack);
  c_.Print(std::string(static_cast<std::size_t>(l.width), ' '), l.row, l.column, kWhite, bg);
  line_text[static_cast<std::size_t>(n)] = cells[static_cast<std::size_t>(n)];
  DrawField(n);
  if (kind_ == FormKind::kHealthRecord && c_.GraphicsProfile() && n >= 7) {
    // The field's background has just covered the rule at the foot of the row, so that stretch is
    // drawn again.
    c_.graphics.DrawLine(19, 14 * l.row - 1, 621, 14 * l.row - 1, kYellow);
  }
  c_.ShowPointer();
}

// --- Moving between lines ----------------------------------------------------------------

int FormEditor::LineAfter(int line, bool down) const {
  switch (kind_) {
    case FormKind::kHealthRecord:
      if (down) {
        if (line <= 3) return line + 3;
        if (line <= 5) return line - 2;
        if (line == 6) return 7;
        if (line <= 66) return line + 6;
        if (line <= 71) return line - 59;
        return line;
      }
      if (line == 1) return 1;
      if (line <= 3) return line + 2;
      if (line <= 6) return line - 3;
      if (line == 7) return 6;
      if (line <= 12) return line + 59;
      return line - 6;
    case FormKind::kBirthCertificate:
      return down ? std::min(line + 1, 19) : std::max(line - 1, 1);
    case FormKind::kGuardianData: {
      const int* begin = std::begin(kGuardianChain);
      const int* end = std::end(kGuardianChain);
      const int* at = std::find(begin, end, line);
      // A line outside the chain has no neighbours, so the cursor stays where it is.
      if (at == end) return line;
      if (down) return at + 1 == end ? line : *(at + 1);
      return at == begin ? line : *(at - 1);
    }
  }
  return line;
}

int FormEditor::CtrlMove(int line, bool right) const {
  if (right) {
    if (line <= 6) return line + 1;
    return (line - 1) % 6 == 5 ? line : line + 1;
  }
  if (line == 1) return 1;
  if (line <= 7) return line - 1;
  return (line - 1) % 6 == 0 ? line : line - 1;
}

// Tab and Shift+Tab: the fields in reading order, row by row and left to right within a row
// (the health record's grid across its row, then the next row), wrapping at both ends.
int FormEditor::TabMove(int line, bool forward) const {
  std::vector<int> order;
  for (int n = 1; n <= LastLine(kind_); ++n) {
    if (Line(n).Editable()) order.push_back(n);
  }
  // Line numbers do not follow the screen from left to right in every form, so the order comes
  // from the positions of the fields.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return std::pair(Line(a).row, Line(a).column) < std::pair(Line(b).row, Line(b).column);
  });
  const auto at = std::find(order.begin(), order.end(), line);
  if (at == order.end()) return line;
  const auto count = static_cast<std::ptrdiff_t>(order.size());
  const std::ptrdiff_t i = at - order.begin();
  // Going back adds count - 1 in place of subtracting 1, which keeps the remainder from turning
  // negative: with 17 fields, index 0 leads to 16 % 17, the last one.
  return order[static_cast<std::size_t>((i + (forward ? 1 : count - 1)) % count)];
}

// --- Mouse --------------------------------------------------------------------------------

int FormEditor::LineAtPointer() const {
  // Gives the line number under the pointer, or 0 when it is on none; line numbers start at 1, so
  // 0 is free for this. Pixels are compared in the graphics profile and cells otherwise, and
  // PointerCell's row and column count from 1 like those of Print.
  const bool graphics = c_.GraphicsProfile();
  const auto pixel = c_.mouse.PointerPixel();
  const auto cell = c_.mouse.PointerCell();
  if (kind_ != FormKind::kGuardianData) {
    for (int n = 1; n <= LastLine(kind_); ++n) {
      const FormLine& l = Line(n);
      const int f = l.column, w = l.width, r = l.row;
      bool hit;
      if (kind_ == FormKind::kHealthRecord) {
        // Both pixel bounds are included, so neighbouring rows share one pixel row at 14 * r;
        // there the lower line number wins, as it is tested first.
        hit = graphics ? (pixel.x >= 8 * f - 8 && pixel.x <= 8 * f - 8 + 8 * w &&
                          pixel.y >= 14 * r - 14 && pixel.y <= 14 * r)
                       : (cell.column >= f && cell.column <= f + w && cell.row == r);
      } else {
        hit = graphics ? (pixel.x > 8 * f - 8 && pixel.x < 8 * f + 176 && pixel.y >= 14 * r - 14 &&
                          pixel.y <= 14 * r)
                       : (cell.column > f && cell.column < f + 23 && cell.row == r);
      }
      if (hit) return n;
    }
    return 0;
  }
  // Guardian data: the row decides, then the half of the screen.
  int row = 0;
  for (int r = 8; r <= 21 && row == 0; ++r) {
    // The range stops two pixels short of the next row, so a click in that gap leaves row at 0 and
    // selects nothing.
    if (graphics ? (pixel.y >= 14 * r - 14 && pixel.y <= 14 * r - 2) : cell.row == r) row = r;
  }
  // Rows 11 and 16 are box borders, and row 12 takes no clicks either.
  if (row == 0 || row == 11 || row == 12 || row == 16) return 0;
  const int x = graphics ? pixel.x : cell.column;
  const int left_edge = graphics ? 24 : 5, right_edge = graphics ? 616 : 75;
  const int middle_left = graphics ? 320 : 40, middle_right = graphics ? 321 : 41;
  if (!(x > left_edge && x < right_edge)) return 0;
  if (row == 10 && !(x < middle_left)) return 0;
  const bool left = x < middle_left;
  const bool right = x > middle_right;
  switch (row) {
    case 8:
      return left ? 2 : right ? 6 : 0;
    case 9:
      return left ? 3 : right ? 7 : 0;
    case 10:
      return left ? 4 : 0;
    case 13:
    case 14:
    case 15:
      return left ? row - 4 : right ? row : 0;
    case 17:
      return 16;
    case 18:
      return 17;
    case 19:
      // Row 19 is the one row of the wide box with two fields. The comparison with middle_right
      // gives the middle column itself to the left one, so no position between the edges is lost.
      return x < middle_right ? 18 : 19;
    case 20:
      return 20;
    case 21:
      return 21;
    default:
      return 0;
  }
}

bool FormEditor::MouseSelect() {
  const int line = LineAtPointer();
  // A click beside the fields leaves the cursor and its line as they are.
  if (line == 0) return false;
  c_.HidePointer();
  Marker(false);
  CommitLine();
  // CommitLine has shown the pointer again, and it must be hidden while the new label and marker
  // are drawn.
  c_.HidePointer();
  MoveTo(line);
  if (HasHighlight(line)) DrawLabel(line, true);
  if (c_.GraphicsProfile()) {
    Marker(true);
    switch (kind_) {
      case FormKind::kHealthRecord:
        // After a selection the pointer is moved to a fixed spot for the form, away from where the
        // click was made.
        c_.mouse.SetPointerPixel(319, 100);
        break;
      case FormKind::kBirthCertificate:
        c_.mouse.SetPointerPixel(320, 240);
        break;
      case FormKind::kGuardianData:
        c_.mouse.SetPointerPixel(320, 150);
        break;
    }
  } else {
    c_.machine.Cursor() = {cursor.row, cursor.column, true};
    const int row = kind_ == FormKind::kHealthRecord       ? 8
                    : kind_ == FormKind::kBirthCertificate ? 18
                                                           : 10;
    c_.mouse.SetPointerCell(row, 39);
  }
  c_.ShowPointer();
  return true;
}

// --- Cell commands ------------------------------------------------------------------------

void FormEditor::Type(char ch) {
  const int last = LastTypable();
  if (cursor.index > last) return;
  std::string& line = cells[static_cast<std::size_t>(cursor.line)];
  const auto at = static_cast<std::size_t>(cursor.index - 1);
  if (insert_mode) {
    // Health record and birth certificate: the character in the last typable cell is lost.
    // Guardian data: the cells up to the last typable one move, the last of them into the
    // field's last cell.
    const auto stop = static_cast<std::size_t>(kind_ == FormKind::kGuardianData ? last : last - 1);
    // Runs from the right end so that each character is copied before its cell is overwritten. In
    // the birth certificate stop is 21: with the cursor at index 5, cells 4 to 20 move to 5 to 21
    // and the old cell 21 is gone.
    for (std::size_t i = stop; i > at; --i) line[i] = line[i - 1];
    line[at] = ' ';
    // Repaints the shifted line with a blank at the cursor. The new character is stored only after
    // this, so line_text gets it at the next commit.
    CommitLine();
  }
  c_.Print(std::string(1, ch), cursor.row, cursor.column, kWhite, c_.Pick(kBlue, kBlack));
  line[at] = ch;
  const int width = Line(cursor.line).width;
  // In the birth certificate the cursor may go one past the field: after position 22 it stands at
  // 23, where the test at the top refuses more typing.
  if (kind_ == FormKind::kBirthCertificate || cursor.index < width) SetIndex(cursor.index + 1);
}

// Steps back and blanks that cell; the text to the right keeps its place, unlike with DeleteChar.
// At the first position nothing happens.
void FormEditor::Backspace() {
  if (cursor.index <= 1) return;
  SetIndex(cursor.index - 1);
  c_.Print(" ", cursor.row, cursor.column, kWhite, c_.Pick(kBlue, kBlack));
  cells[static_cast<std::size_t>(cursor.line)][static_cast<std::size_t>(cursor.index - 1)] = ' ';
}

void FormEditor::DeleteChar() {
  std::string& line = cells[static_cast<std::size_t>(cursor.line)];
  const int width = Line(cursor.line).width;
  // Past the field's end (the birth certificate's 23rd position) there is nothing to delete.
  if (cursor.index > width) return;
  // cursor.index counts from 1 and the string from 0. With index 3 in a field of width 5, cells 3
  // and 4 move to 2 and 3, and cell 4 becomes a blank.
  for (int i = cursor.index; i < width; ++i) {
    line[static_cast<std::size_t>(i - 1)] = line[static_cast<std::size_t>(i)];
  }
  line[static_cast<std::size_t>(width - 1)] = ' ';
  CommitLine();
}

void FormEditor::Home() {
  SetIndex(1);
}

// Finds the last character that is not a blank and goes one past it, so blanks inside the text do
// not stop it: "REX" gives index 4 and an empty line gives 1. The last cell of the field is not
// looked at, which keeps the index within the field.
void FormEditor::End() {
  const std::string& line = cells[static_cast<std::size_t>(cursor.line)];
  const int last = kind_ == FormKind::kBirthCertificate ? 21 : Line(cursor.line).width - 1;
  int k = 0;
  for (int i = 1; i <= last; ++i) {
    if (line[static_cast<std::size_t>(i - 1)] != ' ') k = i;
  }
  SetIndex(k + 1);
}

void FormEditor::ClearGrid() {
  for (int n = 7; n <= 72; ++n) {
    cursor.line = n;
    cursor.row = Line(n).row;
    cells[static_cast<std::size_t>(n)].assign(static_cast<std::size_t>(Line(n).width), ' ');
    CommitLine();
  }
  MoveTo(7);
}

// --- Commands -----------------------------------------------------------------------------

std::string FormEditor::FileBytes(const std::vector<std::string>& texts) const {
  return FormFileBytes(kind_, dog_name_, lines_, texts);
}

// Compares what a save would write with what was last loaded or saved. Text that was typed and
// then restored therefore counts as unchanged.
bool FormEditor::Changed() const {
  // The line under the cursor counts as it stands: a save commits it first.
  std::vector<std::string> texts = line_text;
  const auto current = static_cast<std::size_t>(cursor.line);
  if (current < texts.size() && current < cells.size()) texts[current] = cells[current];
  return FileBytes(texts) != saved_bytes_;
}

bool FormEditor::Save() {
  // What is on the screen is what is saved: the line under the cursor is committed first in
  // every form, so nothing typed on it is left out of the file.
  CommitLine();
  const std::string bytes = FileBytes(line_text);
  if (auto saved = SaveDocument(c_.files, file_name_, bytes); !saved) {
    ShowFooterMessage(saved.Error());
    return false;
  }
  // Set only after the save has succeeded, so that after a failure Changed still reports the
  // changes and Leave still asks about them.
  saved_bytes_ = bytes;
  ShowFooterMessage(file_name_.display + " saved");
  return true;
}

void FormEditor::Print() {
  // Brings the line under the cursor into line_text, from which the printout is made.
  CommitLine();
  const std::string bytes = PrintForm(kind_, dog_name_, lines_, line_text);
  // The job is named as the program names the file, in its own characters; the port turns
  // them into the host's.
  ShowFooterMessage(printer.Print(bytes, file_name_.display));
}

void FormEditor::Help() {
  const int line = cursor.line;
  ShowEditHelp(c_, chrome_, kind_);
  c_.HidePointer();
  // Draw sets the screen mode anew and paints the whole form, which also removes the panel in the
  // graphics profile. The insert indicator is not part of Draw, so it has to be put back.
  Draw();
  MoveTo(line);
  if (insert_mode) ShowInsertIndicator();
}

int FormEditor::PromptRow() const {
  return kind_ == FormKind::kHealthRecord ? 2 : kind_ == FormKind::kBirthCertificate ? 20 : 3;
}

// Shows the lines from column 56 on, waits until takes accepts a key and wipes them again. Keys
// that takes refuses are dropped without any sign.
pc::Key FormEditor::Ask(std::initializer_list<std::string> lines,
                        const std::function<bool(const pc::Key&)>& takes) {
  const EditCursor remembered = cursor;
  const int row = PromptRow();
  const int fg = c_.Pick(kRed, kBlack), bg = c_.Pick(kYellow, kGrey);
  c_.HidePointer();
  Marker(false);
  std::size_t width = 0;
  int r = row;
  for (const std::string& line : lines) {
    c_.Print(line, r++, 56, fg, bg);
    // The widest line sets the width for wiping all of them, so no remainder of a longer line
    // stays.
    width = std::max(width, line.size());
  }
  pc::Key key;
  while (key.None() || !takes(key)) key = c_.ReadKeyIgnoringClicks();
  const int form_bg = c_.GraphicsProfile() ? kLightBlue : c_.Pick(kBlue, kBlack);
  for (r = row; r < row + static_cast<int>(lines.size()); ++r) {
    c_.Print(std::string(width, ' '), r, 56, form_bg, form_bg);
  }
  // In the health record the prompt lies in row 2, over the indicator, and wiping it takes the
  // indicator away too. The birth certificate asks in row 20, far from its indicator.
  if (insert_mode && kind_ != FormKind::kBirthCertificate) ShowInsertIndicator();
  cursor = remembered;
  c_.ShowPointer();
  return key;
}

bool FormEditor::DeleteForm() {
  // The name is cut so that the prompt ends inside the screen's frame.
  const pc::Key key = Ask({" DELETE " + dog_name_.substr(0, 14) + " ", " ARE YOU SURE(Y/N)? "},
                          [](const pc::Key&) { return true; });
  if (!key.Is('Y')) return false;
  if (auto deleted = DeleteDocument(c_.files, file_name_); !deleted) {
    ShowFooterMessage(deleted.Error() + ", the form is kept");
    return false;
  }
  printer.Close();
  return true;
}

// True lets the form close. Without changes it closes unasked; N drops the changes, and ESC goes
// back to the form.
bool FormEditor::Leave() {
  if (Changed()) {
    const pc::Key key = Ask({" SAVE CHANGES (Y/N)? "}, [](const pc::Key& k) {
      return k.IsLetter('Y') || k.IsLetter('N') || k.Is(pc::key::kEscape);
    });
    if (key.Is(pc::key::kEscape)) return false;
    // A save that fails keeps the form, with the footer saying why.
    if (key.IsLetter('Y') && !Save()) return false;
  }
  printer.Close();
  return true;
}

// --- The loop -----------------------------------------------------------------------------

void FormEditor::Start() {
  printer.Open();
  if (c_.mouse_present) {
    if (c_.GraphicsProfile()) {
      c_.mouse.LimitPointerPixel(0, 0, 639, 349);
    } else {
      c_.mouse.LimitPointerCell(1, 1, 25, 80);
    }
  }
  const int last = LastLine(kind_);
  // One entry more than there are lines, so that the line number is the index; entry 0 stays
  // unused.
  line_text.assign(static_cast<std::size_t>(last) + 1, std::string());
  if (file_status_ == 2) {
    if (auto bytes = ReadDocument(c_.files, file_name_)) {
      LoadedForm loaded = ParseFormFile(kind_, *bytes);
      // DrawFields indexes line_text up to the last line of the form, so the loaded list has to
      // reach that far.
      line_text = std::move(loaded.line_text);
      // A file that stores no usable name keeps the name typed at the prompt.
      if (loaded.dog_name && NameUsable(*loaded.dog_name)) dog_name_ = *loaded.dog_name;
    }
  }
  // Built only now because the lines depend on the dog's name, which the file may just have
  // replaced. Draw needs them, and cells as well.
  lines_ = FormLines(kind_, dog_name_);
  cells.assign(static_cast<std::size_t>(last) + 1, std::string());
  c_.HidePointer();
  Draw();
  int first = 1;
  if (kind_ == FormKind::kHealthRecord && file_status_ != 1) first = 7;
  if (kind_ == FormKind::kGuardianData) first = 2;
  MoveTo(first);
  // Taken after Draw, which has fitted the texts to their widths and put the name into a new birth
  // certificate. Taken earlier, these could count as changes made by the user.
  saved_bytes_ = FileBytes(line_text);
}

void FormEditor::ShowCursor() {
  Marker(true);
  if (HasHighlight(cursor.line)) DrawLabel(cursor.line, true);
  if (!c_.GraphicsProfile()) c_.machine.Cursor() = {cursor.row, cursor.column, true};
  c_.ShowPointer();
}

// Handles one poll and returns false when the form is to close. Run repaints the cursor only when
// acted_ is set here.
bool FormEditor::Turn(const pc::Key& key) {
  const bool extended = key.Extended();
  const std::uint8_t scan = key.Scan();
  const bool command =
      key.Is(pc::key::kEscape) || (extended && (scan == pc::scan::kF3 || scan == pc::scan::kF4));
  // The presses are looked at only when the key is none of the commands tested before them;
  // otherwise they stay counted for the next turn.
  bool clicked = false;
  if (c_.mouse_present && !command) {
    const auto presses = c_.mouse.ReadPresses();
    clicked = presses.left != 0 || presses.right != 0;
  }
  acted_ = !key.None() || clicked;
  // The normal footer comes back before the key is carried out, so a message from this very
  // command, such as a second save, stays on the screen.
  if (!footer_message.empty() && (!key.None() || clicked)) {
    footer_message.clear();
    c_.HidePointer();
    DrawFormFooter();
    c_.ShowPointer();
  }
  if (key.Is(pc::key::kEscape)) return !Leave();
  if (extended && scan == pc::scan::kF3) {
    Help();
    return true;
  }
  if (extended && scan == pc::scan::kF4) return !DeleteForm();
  // The click goes first, so a key that arrives in the same turn already works on the newly chosen
  // line.
  if (clicked) MouseSelect();
  if (key.None()) return true;

  if (key.Code().size() == 1) {
    const char c = key.Character();
    const auto ch = static_cast<unsigned char>(c);
    // Codes from 126 up are not taken into a form; control codes go on to the tests below.
    if (ch >= 32 && ch <= 125) {
      Type(c);
    } else if (c == pc::key::kBackspace) {
      Backspace();
    } else if (c == pc::key::kEnter) {
      CommitLine();
      // Enter moves exactly as Down does, so it stays on the last line and does not wrap as Tab
      // does.
      MoveTo(LineAfter(cursor.line, true));
    } else if (c == pc::key::kTab) {
      CommitLine();
      MoveTo(TabMove(cursor.line, true));
    }
    return true;
  }
  if (!extended) return true;
  switch (scan) {
    case pc::scan::kF5:
      if (kind_ == FormKind::kHealthRecord) ClearGrid();
      break;
    case pc::scan::kDelete:
      DeleteChar();
      break;
    case pc::scan::kInsert:
      insert_mode = !insert_mode;
      ShowInsertIndicator();
      break;
    case pc::scan::kLeft:
      if (cursor.index > 1) SetIndex(cursor.index - 1);
      break;
    case pc::scan::kRight: {
      // Outside the birth certificate the arrow can reach the field's last cell, one further than
      // typing is accepted.
      const int limit = kind_ == FormKind::kBirthCertificate ? 22 : Line(cursor.line).width;
      if (cursor.index < limit) SetIndex(cursor.index + 1);
      break;
    }
    case pc::scan::kHome:
      Home();
      break;
    case pc::scan::kEnd:
      End();
      break;
    case pc::scan::kF2:
      Print();
      break;
    case pc::scan::kF1:
      Save();
      break;
    case pc::scan::kCtrlRight:
    case pc::scan::kCtrlLeft:
      if (kind_ == FormKind::kHealthRecord) {
        CommitLine();
        MoveTo(CtrlMove(cursor.line, scan == pc::scan::kCtrlRight));
      }
      break;
    case pc::scan::kShiftTab:
      CommitLine();
      MoveTo(TabMove(cursor.line, false));
      break;
    case pc::scan::kDown:
    case pc::scan::kUp:
      // The line being left is committed while it is still the current one; MoveTo then changes
      // the cursor to the new line.
      CommitLine();
      MoveTo(LineAfter(cursor.line, scan == pc::scan::kDown));
      break;
    default:
      break;
  }
  return true;
}

void FormEditor::Run() {
  Start();
  ShowCursor();
  // A poll that brought neither a key nor a click changes nothing, so nothing is drawn again:
  // the screen stays as it is and the host has nothing new to show.
  while (Turn(pc::Key{c_.machine.ReadKey()})) {
    if (acted_) ShowCursor();
  }
  c_.machine.Cursor().visible = false;
  printer.Close();
}

// --- The edit-commands panel --------------------------------------------------------------

void ShowEditHelp(screens::Context& c, screens::Chrome& chrome, FormKind kind) {
  c.HidePointer();
  services::TextScreenBuffer saved{};
  if (c.GraphicsProfile()) {
    c.graphics.Panel3D(110, 530, 75, 276, kWhite, kCyan, kRed, 0, c.profile);
  } else {
    // Only the text screen is saved and put back. In the graphics profile the panel stays until
    // the caller paints its form again.
    c.video.SaveScreen(saved);
    chrome.Box(7, 17, 19, 63, 2, kWhite, c.Pick(kCyan, kBlack));
  }
  const bool health = kind == FormKind::kHealthRecord;
  struct HelpLine {
    std::string keys;
    std::string_view text;
  };
  const HelpLine lines[] = {
      {std::string(17, ' ') + "EDIT COMMANDS", ""},
      {health ? "Ctrl" + Glyphs({pc::glyph::kArrowRight}) : "",
       health ? "Move right one column" : ""},
      {health ? "Ctrl" + Glyphs({pc::glyph::kArrowLeft}) : "",
       health ? "Move left one column" : ""},
      {Glyphs({pc::glyph::kArrowLeft, ' ', pc::glyph::kArrowRight}), "Move cursor left or right"},
      {Glyphs({pc::glyph::kArrowUp, pc::glyph::kArrowDown}), "Move cursor up or down one line"},
      {"[Enter]", "Move cursor down one line"},
      {"[Home]", "Move cursor to beginning of line"},
      {"[End]", "Move cursor to end of text"},
      {"[Delete]", "Delete character above cursor"},
      {"[Insert]", "Turn insert on and off"},
      {"INSERT ON", "Characters are inserted into text"},
      {"INSERT OFF", "Characters overwrite text"},
  };
  const int fg = c.Pick(kWhite, kGrey), bg = c.Pick(kCyan, kBlack);
  for (int i = 1; i <= 12; ++i) {
    const HelpLine& l = lines[i - 1];
    // An empty entry still uses up its row, since the row comes from i. Without the two Ctrl keys,
    // rows 8 and 9 of the panel stay blank.
    if (l.keys.empty() && l.text.empty()) continue;
    std::string text = l.keys;
    // The keys fill 13 cells, so the descriptions line up at column 31. The longest has 33
    // characters and ends in column 63, the last one inside the box.
    if (!l.text.empty()) text = Fit(l.keys, 13) + std::string(l.text);
    c.Print(text, 6 + i, 18, fg, bg);
  }
  c.Print("Press Any Key or Click", 19, 18, kBlack, kGrey);
  screens::WaitKeyOrClick(c, screens::EscapeAtWait::kReturnKey);
  if (!c.GraphicsProfile()) c.video.RestoreScreen(saved);
}

}  // namespace veldo::documents
