// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/print_form.h"

#include <algorithm>

namespace veldo::documents {

namespace {

constexpr std::string_view kLfCr = "\n\r";
constexpr std::string_view kCrLf = "\r\n";
constexpr char kEsc = 27;

std::string Times(char c, int n) {
  return std::string(static_cast<std::size_t>(std::max(n, 0)), c);
}

// Texts from the form may hold any byte a file gave them; control characters would move the
// paper or switch the printer's modes, so they go out as blanks.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127) ch = ' ';
  }
  return out;
}

// The statements of one printout. A row is a list of items, each at its column; the row's
// ending bytes follow.
class Printout {
 public:
  struct Item {
    int column;
    std::string text;
  };
  void Row(std::vector<Item> items, std::string_view ending) {
    int position = 1;
    for (std::size_t i = 0; i < items.size(); ++i) {
      std::string text = std::move(items[i].text);
      if (i + 1 < items.size()) {
        const int room = std::max(items[i + 1].column - items[i].column, 0);
        if (static_cast<int>(text.size()) > room) text.resize(static_cast<std::size_t>(room));
      }
      if (position < items[i].column) {
        bytes_ += Times(' ', items[i].column - position);
        position = items[i].column;
      }
      bytes_ += text;
      position += static_cast<int>(text.size());
    }
    bytes_ += ending;
  }
  // Printer control followed by a carriage return: prints nothing, moves no paper.
  void Control(char code) {
    bytes_ += kEsc;
    bytes_ += code;
    bytes_ += '\r';
  }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// The title block's name: cut to fit between the two "*", centred on column 40.
Printout::Item NameItem(std::string_view dog_name) {
  const std::string name = Printable(dog_name.substr(0, kPrintedNameWidth));
  const int n = static_cast<int>(name.size());
  return {RoundHalfEven(80 - n), name};
}

void HealthRecord(Printout& p, std::string_view dog_name, const std::vector<FormLine>& lines,
                  const std::vector<std::string>& text) {
  p.Row({{28, Times('*', 24)}}, kLfCr);
  p.Row({{28, "*"}, {33, "HEALTH RECORD"}, {51, "*"}}, kLfCr);
  p.Row({{28, "*" + Times('-', 22)}, {51, "*"}}, kLfCr);
  p.Row({{28, "*"}, NameItem(dog_name), {51, "*"}}, kLfCr);
  p.Row({{28, Times('*', 24)}}, "\n\r\n\n\r\n");
  p.Row({{2, Times('*', 77)}}, kLfCr);
  auto header = [&](int first) {
    for (int n = first; n < first + 3; ++n) {
      const FormLine& l = lines[static_cast<std::size_t>(n)];
      p.Row({{2, "*"},
             {l.label_column, l.label},
             {l.column, text[static_cast<std::size_t>(n)]},
             {78, "*"}},
            kCrLf);
    }
    p.Row({}, "\n\r\r\n");
    p.Row({{2, "*"}, {78, "*"}}, kLfCr);
  };
  header(1);
  header(4);
  p.Row({{2, Times('*', 77)}}, kLfCr);
  p.Row({{2, "*"},
         {6, "DATE"},
         {13, "|"},
         {14, "TYPE OF SHOT"},
         {27, "|"},
         {28, "FECAL"},
         {34, "|"},
         {37, "TYPE OF"},
         {48, "|"},
         {49, "WORMED"},
         {56, "|"},
         {60, "TYPE OF SURGERY"},
         {78, "*"}},
        kLfCr);
  p.Row({{2, "*"},
         {13, "|"},
         {27, "|"},
         {28, "TEST"},
         {34, "|"},
         {36, "WORM TEST"},
         {48, "|"},
         {56, "|"},
         {78, "*"}},
        kLfCr);
  p.Row({{2, "*" + Times('=', 75)}, {78, "*"}}, "\n\r\r\n");
  for (int row = 0; row < 11; ++row) {
    const int first = 7 + 6 * row;
    auto cell = [&](int k) { return text[static_cast<std::size_t>(first + k)]; };
    p.Row({{2, "*"},
           {4, cell(0) + "|"},
           {14, cell(1) + "|"},
           {28, cell(2) + "|"},
           {35, cell(3) + "|"},
           {49, cell(4) + "|"},
           {57, cell(5) + "*"}},
          "\n\r\r\n");
    if (row < 10) {
      p.Row({{2, "*" + Times('-', 10) + "+" + Times('-', 13) + "+" + Times('-', 6) + "+" +
                     Times('-', 13) + "+" + Times('-', 7) + "+" + Times('-', 21) + "*"}},
            "\n\r\r\n");
    } else {
      p.Row({{2, "*" + Times('=', 75)}, {78, "*"}}, "\n\r\r\n");
    }
  }
}

void GuardianData(Printout& p, std::string_view dog_name, const std::vector<FormLine>& lines,
                  const std::vector<std::string>& text) {
  auto labelled = [&](int n) {
    const auto i = static_cast<std::size_t>(n);
    return Printable(lines[i].label) + " " + text[i];
  };
  // The right-hand items (label, blank and field text from column 45) end at column 78, so the
  // right-hand box and the box below close at column 79, their rules two characters longer.
  constexpr int kRight = 79;
  auto boxes_rule = [&](std::string_view ending) {
    p.Row({{3, Times('=', 37)}, {43, Times('=', kRight - 43 + 1)}}, ending);
  };
  auto box_lines = [&](int first_left, int first_right, int right_count) {
    for (int k = 0; k < 3; ++k) {
      std::vector<Printout::Item> items = {
          {3, "*"}, {5, labelled(first_left + k)}, {40, "*"}, {43, "*"}};
      if (k < right_count) items.push_back({45, labelled(first_right + k)});
      items.push_back({kRight, "*"});
      p.Row(std::move(items), kLfCr);
    }
  };
  auto box_heading = [&](std::string_view left, int left_column, std::string_view right,
                         int right_column) {
    p.Control('G');
    p.Row({{3, "*"},
           {left_column, std::string(left)},
           {40, "*"},
           {43, "*"},
           {right_column, std::string(right)},
           {kRight, "*"}},
          kLfCr);
    p.Control('H');
    p.Row({{3, "*" + Times('-', 35)},
           {40, "*"},
           {43, "*" + Times('-', kRight - 43 - 1)},
           {kRight, "*"}},
          kLfCr);
  };

  p.Row({{28, Times('=', 24)}}, kLfCr);
  p.Control('G');
  p.Row({{28, "*"}, {33, "GUARDIAN DATA"}, {51, "*"}}, kLfCr);
  p.Row({{28, "*" + Times('-', 22)}, {51, "*"}}, kLfCr);
  p.Row({{28, "*"}, NameItem(dog_name), {51, "*"}}, kLfCr);
  p.Control('H');
  p.Row({{28, Times('=', 24)}}, "\n\r\n\n\r\n");
  boxes_rule(kLfCr);
  box_heading("FEEDING", 18, "WALKING", 57);
  box_lines(2, 6, 2);
  boxes_rule("\n\r\n\r");
  boxes_rule(kLfCr);
  box_heading("MEDICINE", 18, "VETERINARIAN", 54);
  box_lines(9, 13, 3);
  boxes_rule("\n\r\n\r");
  p.Row({{3, Times('=', kRight - 3 + 1)}}, kLfCr);
  p.Row({{3, "*"}, {5, labelled(16)}, {kRight, "*"}}, kLfCr);
  p.Row({{3, "*"}, {5, labelled(17)}, {kRight, "*"}}, kLfCr);
  p.Row({{3, "*"}, {5, labelled(18)}, {45, labelled(19)}, {kRight, "*"}}, kLfCr);
  p.Row({{3, "*"}, {5, labelled(20)}, {kRight, "*"}}, kLfCr);
  p.Row({{3, "*"}, {5, labelled(21)}, {kRight, "*"}}, kLfCr);
  p.Row({{3, Times('=', kRight - 3 + 1)}}, kLfCr);
}

void BirthCertificate(Printout& p, const std::vector<std::string>& text) {
  // The third column's field texts (22 characters from column 55) end at column 76, so the
  // frame closes at column 77, its rows of stars and rules two characters longer. The label
  // strips keep their start columns; the blank that ends each one gives way to the "|" or the
  // closing "*" where they meet.
  constexpr int kRight = 77;
  auto field = [&](int n) { return text[static_cast<std::size_t>(n)]; };
  auto strips = [&](int first) {
    p.Row({{4, "*"},
           {5, std::string(BirthStrip(first))},
           {29, "|"},
           {30, std::string(BirthStrip(first + 1))},
           {53, "|"},
           {54, std::string(BirthStrip(first + 2))},
           {kRight, "*"}},
          kLfCr);
  };
  auto rule = [&](char c) {
    p.Row({{4, "*"},
           {5, Times(c, 24)},
           {29, "|"},
           {30, Times(c, 23)},
           {53, "|"},
           {54, Times(c, kRight - 54)},
           {kRight, "*"}},
          kLfCr);
  };
  auto fields = [&](int left, int middle, int right) {
    p.Row({{4, "*"},
           {6, field(left)},
           {29, "|"},
           {31, field(middle)},
           {53, "|"},
           {55, field(right)},
           {kRight, "*"}},
          kLfCr);
  };
  p.Row({{4, Times('*', kRight - 4 + 1)}}, kLfCr);
  p.Row({{4, "*" + Times(' ', kRight - 5)}, {kRight, "*"}}, kLfCr);
  p.Row({{4, "*"}, {31, "BIRTH CERTIFICATE"}, {kRight, "*"}}, kLfCr);
  p.Row({{4, "*" + Times(' ', kRight - 5)}, {kRight, "*"}}, kLfCr);
  p.Row({{4, "*" + Times('=', kRight - 5)}, {kRight, "*"}}, kLfCr);
  strips(1);
  rule('-');
  fields(1, 7, 14);
  rule('=');
  strips(4);
  rule('-');
  fields(2, 8, 15);
  rule('=');
  strips(7);
  rule('-');
  fields(3, 9, 16);
  fields(4, 10, 17);
  rule('=');
  strips(10);
  p.Row({{4, "*"},
         {5, std::string(BirthStrip(13))},
         {29, "|"},
         {30, Times(' ', 23)},
         {53, "|"},
         {54, std::string(BirthStrip(15))},
         {kRight, "*"}},
        kLfCr);
  rule('-');
  fields(5, 11, 18);
  fields(6, 12, 19);
  p.Row({{4, "*"},
         {6, Times(' ', 24)},
         {29, "|"},
         {31, field(13)},
         {53, "|"},
         {55, Times(' ', 22)},
         {kRight, "*"}},
        kLfCr);
  p.Row({{4, Times('*', kRight - 4 + 1)}}, kLfCr);
}

}  // namespace

std::string PrintForm(FormKind kind, std::string_view dog_name, const std::vector<FormLine>& lines,
                      const std::vector<std::string>& line_text) {
  // Every field text at its field's width, free of control characters.
  std::vector<std::string> text(lines.size());
  for (std::size_t n = 1; n < lines.size(); ++n) {
    text[n] = Printable(Fit(n < line_text.size() ? line_text[n] : std::string(), lines[n].width));
  }
  Printout p;
  switch (kind) {
    case FormKind::kHealthRecord:
      HealthRecord(p, dog_name, lines, text);
      break;
    case FormKind::kGuardianData:
      GuardianData(p, dog_name, lines, text);
      break;
    case FormKind::kBirthCertificate:
      BirthCertificate(p, text);
      break;
  }
  return p.Take();
}

std::string PrinterChannel::Print(std::string_view bytes, std::string_view job_name) {
  if (!open_) Open();
  for (char c : bytes) {
    if (!port_.Send(static_cast<std::uint8_t>(c))) break;
  }
  return port_.EndJob(job_name);
}

}  // namespace veldo::documents
