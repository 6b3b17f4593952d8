// SPDX-License-Identifier: GPL-3.0-or-later
// The encoder's planned drawing: each row that changed is drawn by the cheapest sequence of
// pen changes, erases, cursor steps and characters, found by searching the row's cells from
// left to right, then the rows are joined by the shortest cursor move between them.
#include <algorithm>
#include <array>
#include <limits>
#include <tuple>
#include <vector>

#include "host/terminal/screen_encoder.h"

namespace veldo::host {
namespace {

void AppendNumber(int n, std::string& out) {
  out += std::to_string(n);
}

// ESC [ n final, with n left out where it is 1.
std::string Sequence(int n, char final_byte) {
  std::string s = "\x1b[";
  if (n != 1) AppendNumber(n, s);
  s += final_byte;
  return s;
}

// The length of Sequence(n, final).
int SequenceLength(int n) {
  int digits = 0;
  for (int m = n; m > 0; m /= 10) ++digits;
  return 3 + (n == 1 ? 0 : digits);
}

}  // namespace

std::string ScreenEncoder::MoveBytes(int from_row, int from_column, int row, int column) const {
  std::string best;
  CursorPosition(row, column, best);
  if (from_row < 0) return best;
  // Up or down, then along: each the shortest way, or none.
  std::string vertical;
  if (row > from_row) {
    const int n = row - from_row;
    vertical = n <= 3 ? std::string(static_cast<std::size_t>(n), '\n') : Sequence(n, 'B');
  } else if (row < from_row) {
    vertical = Sequence(from_row - row, 'A');
  }
  if (row != from_row) {
    const std::string absolute = Sequence(row + origin_row_ + 1, 'd');
    if (absolute.size() < vertical.size()) vertical = absolute;
  }
  std::string along = Sequence(column + origin_column_ + 1, 'G');
  auto consider = [&](std::string s) {
    if (s.size() < along.size()) along = std::move(s);
  };
  if (origin_column_ == 0) consider(column == 0 ? "\r" : "\r" + Sequence(column, 'C'));
  if (from_column >= 0 && from_column < kColumns) {
    if (column == from_column) along.clear();
    if (column > from_column) consider(Sequence(column - from_column, 'C'));
    if (column < from_column) {
      consider(Sequence(from_column - column, 'D'));
      if (from_column - column <= 2) {
        consider(std::string(static_cast<std::size_t>(from_column - column), '\b'));
      }
    }
  }
  if (vertical.size() + along.size() < best.size()) best = vertical + along;
  return best;
}

// One row, searched over (column, pen, erased run ahead). A node is reached by one operation
// from the node it remembers; the cheapest way to the end of the row is then written out.
void ScreenEncoder::PlanRow(const Screen& screen, int row, bool nothing_shown, std::string& out) {
  const Cell* want = &screen.cells[static_cast<std::size_t>(row * kColumns)];
  Cell* shown = &sent_[static_cast<std::size_t>(row * kColumns)];
  auto done_as_shown = [&](int c) { return !nothing_shown && want[c].LooksLike(shown[c]); };
  int first = 0;
  while (first < kColumns && done_as_shown(first)) ++first;
  if (first == kColumns) return;

  // The pens worth holding in this row: those of its characters, the one held now, and each
  // of those on each background of the row.
  std::vector<Pen> pens;
  auto add = [&](const Pen& p) {
    if (std::find(pens.begin(), pens.end(), p) == pens.end()) pens.push_back(p);
  };
  std::vector<std::uint8_t> backgrounds;
  for (int c = first; c < kColumns; ++c) {
    if (!want[c].Blank()) add({want[c].foreground, want[c].background, want[c].blinking});
    if (std::find(backgrounds.begin(), backgrounds.end(), want[c].background) ==
        backgrounds.end()) {
      backgrounds.push_back(want[c].background);
    }
  }
  if (pen_known_) {
    add(pen_);
    if (std::find(backgrounds.begin(), backgrounds.end(), pen_.background) == backgrounds.end()) {
      backgrounds.push_back(pen_.background);
    }
  }
  for (std::uint8_t b : backgrounds) add({7, b, false});
  const std::size_t characters = pens.size();
  for (std::size_t i = 0; i < characters; ++i) {
    for (std::uint8_t b : backgrounds) add({pens[i].foreground, b, pens[i].blinking});
  }
  const int none = -1;  // the pen is not known (only before the first change of a session)
  const bool can_erase = erases_with_background_;
  // Erasing to the end of the line is allowed only where the screen's last column is the
  // terminal's: otherwise it would colour the black surround.
  const bool can_erase_line = can_erase && origin_column_ + kColumns == terminal_columns_;

  enum class Op : std::uint8_t { kEnter, kPen, kErase, kWrite, kJump };
  struct Node {
    int cost = std::numeric_limits<int>::max();
    Op op = Op::kEnter;
    int from_column = 0;
    std::tuple<int, int, int> from{};  // the node it came from: pen, erased end, background
    int argument = 0;                  // kPen: the pen; kErase: the cells; kJump: the column
  };
  using Key = std::tuple<int, int, int>;  // pen (index, or none), erased end (0: none), its bg
  auto erased_done = [&](int c, int end, int background) {
    return c < end ? want[c].Blank() && want[c].background == background : done_as_shown(c);
  };
  auto next_to_do = [&](int c, int end, int background) {
    while (c < kColumns && erased_done(c, end, background)) ++c;
    return c;
  };
  auto pen_cost = [&](int from, int to) {
    if (from == to) return 0;
    std::string s;
    AppendPenChange(from == none ? nullptr : &pens[static_cast<std::size_t>(from)],
                    pens[static_cast<std::size_t>(to)], s);
    return static_cast<int>(s.size());
  };
  std::vector<int> pen_costs((pens.size() + 1) * pens.size());
  for (int f = none; f < static_cast<int>(pens.size()); ++f) {
    for (std::size_t t = 0; t < pens.size(); ++t) {
      pen_costs[static_cast<std::size_t>(f + 1) * pens.size() + t] =
          pen_cost(f, static_cast<int>(t));
    }
  }
  auto change = [&](int f, int t) {
    return f == t ? 0 : pen_costs[static_cast<std::size_t>(f + 1) * pens.size() + t];
  };
  auto fits = [&](int c, int p) {
    if (p == none) return false;
    const Pen& pen = pens[static_cast<std::size_t>(p)];
    return want[c].Blank() ? pen.background == want[c].background
                           : pen == Pen{want[c].foreground, want[c].background, want[c].blinking};
  };
  // The pens each cell can be written with, and where an erase from each column may end: at
  // the end of the row, or where a run of blanks of one background ends.
  std::vector<std::vector<int>> fitting(kColumns);
  for (int c = 0; c < kColumns; ++c) {
    for (int p = 0; p < static_cast<int>(pens.size()); ++p) {
      if (fits(c, p)) fitting[static_cast<std::size_t>(c)].push_back(p);
    }
  }
  std::vector<int> run_ends;
  for (int x = first + 1; x <= kColumns; ++x) {
    if (x == kColumns || (want[x - 1].Blank() &&
                          !(want[x].Blank() && want[x].background == want[x - 1].background))) {
      run_ends.push_back(x);
    }
  }
  // The nodes of each column, found through a table of every key the row can have.
  std::array<int, kColumns + 1> end_slot{};
  for (std::size_t k = 0; k < run_ends.size(); ++k) {
    end_slot[static_cast<std::size_t>(run_ends[k])] = static_cast<int>(k + 1);
  }
  std::array<int, 16> background_slot{};
  for (std::size_t k = 0; k < backgrounds.size(); ++k) {
    background_slot[backgrounds[k] & 15] = static_cast<int>(k);
  }
  const std::size_t keys = (pens.size() + 1) * (run_ends.size() + 1) * backgrounds.size();
  auto slot_of = [&](const Key& key) {
    const auto [pen, end, background] = key;
    const std::size_t b = end == 0 ? 0 : static_cast<std::size_t>(background_slot[background & 15]);
    return (static_cast<std::size_t>(pen + 1) * (run_ends.size() + 1) +
            static_cast<std::size_t>(end_slot[static_cast<std::size_t>(end)])) *
               backgrounds.size() +
           b;
  };
  struct Column {
    std::vector<std::pair<Key, Node>> nodes;
    std::vector<int> index;  // by key slot: the node's place in `nodes`, -1 for none
  };
  std::vector<Column> nodes(kColumns + 1);
  for (Column& column : nodes) column.index.assign(keys, -1);
  auto node_at = [&](int c, const Key& key) -> Node& {
    Column& column = nodes[static_cast<std::size_t>(c)];
    int& i = column.index[slot_of(key)];
    if (i < 0) {
      i = static_cast<int>(column.nodes.size());
      column.nodes.emplace_back(key, Node{});
    }
    return column.nodes[static_cast<std::size_t>(i)].second;
  };
  auto reach = [&](int c, const Key& key, int cost, Op op, int from_column, const Key& from,
                   int argument) {
    Node& n = node_at(c, key);
    if (cost < n.cost) n = {cost, op, from_column, from, argument};
  };
  auto glyph_size = [&](int c) {
    return want[c].Blank() ? 1 : static_cast<int>(glyphs_[want[c].code].size);
  };

  const int held = pen_known_
                       ? static_cast<int>(std::find(pens.begin(), pens.end(), pen_) - pens.begin())
                       : none;
  std::vector<std::string> entries(kColumns);
  for (int e = 0; e <= first && e < kColumns; ++e) {
    entries[static_cast<std::size_t>(e)] = MoveBytes(row_, column_, row, e);
    reach(e, {held, 0, 0}, static_cast<int>(entries[static_cast<std::size_t>(e)].size()),
          Op::kEnter, e, {}, 0);
  }
  Key best_key{};
  int best_column = -1, best_cost = std::numeric_limits<int>::max();
  for (int c = 0; c <= kColumns; ++c) {
    auto& here = nodes[static_cast<std::size_t>(c)].nodes;
    // Pen changes and erases where nothing is erased ahead.
    std::vector<std::pair<Key, int>> plain;
    for (const auto& [key, node] : here) {
      if (std::get<1>(key) == 0) plain.emplace_back(key, node.cost);
    }
    for (const auto& [key, cost] : plain) {
      for (int p = 0; p < static_cast<int>(pens.size()); ++p) {
        if (p != std::get<0>(key)) {
          reach(c, {p, 0, 0}, cost + change(std::get<0>(key), p), Op::kPen, c, key, p);
        }
      }
    }
    if (can_erase && c < kColumns) {
      plain.clear();
      for (const auto& [key, node] : here) {
        if (std::get<1>(key) == 0 && std::get<0>(key) != none) plain.emplace_back(key, node.cost);
      }
      for (const auto& [key, cost] : plain) {
        const int background = pens[static_cast<std::size_t>(std::get<0>(key))].background;
        // To the end of one of the next few runs of blanks, or of the row.
        int runs = 0;
        for (int reach_end : run_ends) {
          if (reach_end <= c) continue;
          if (++runs > 8 && reach_end != kColumns) continue;
          const int n = reach_end - c;
          int bytes = SequenceLength(n);
          if (c + n == kColumns && can_erase_line) bytes = 3;
          reach(c, {std::get<0>(key), c + n, background}, cost + bytes, Op::kErase, c, key, n);
        }
      }
    }
    for (const auto& [key, node] : here) {
      const int pen = std::get<0>(key), end = std::get<1>(key), background = std::get<2>(key);
      const int ahead = end > c ? end : 0;
      const int next = c < kColumns ? next_to_do(c, ahead, background) : kColumns;
      if (next == kColumns && node.cost < best_cost) {
        best_cost = node.cost;
        best_key = key;
        best_column = c;
      }
      if (c == kColumns) continue;
      auto onward = [&](int to, int p) {
        return to < ahead ? Key{p, ahead, background} : Key{p, 0, 0};
      };
      if (fits(c, pen)) {
        reach(c + 1, onward(c + 1, pen), node.cost + glyph_size(c), Op::kWrite, c, key, pen);
      }
      if (ahead > 0) {
        // In an erased run the pen may change just before a cell is written.
        for (int p : fitting[static_cast<std::size_t>(c)]) {
          if (p != pen) {
            reach(c + 1, onward(c + 1, p), node.cost + change(pen, p) + glyph_size(c), Op::kWrite,
                  c, key, p);
          }
        }
      }
      if (next > c && next < kColumns) {
        const int bytes =
            std::min(SequenceLength(next - c), SequenceLength(next + origin_column_ + 1));
        reach(next, onward(next, pen), node.cost + bytes, Op::kJump, c, key, next);
      }
    }
  }

  // The way there, from its end back to its start, then written out from the start.
  std::vector<std::tuple<Op, int, int>> ops;  // operation, column it starts at, argument
  int c = best_column;
  Key key = best_key;
  for (;;) {
    const Node& n = node_at(c, key);
    ops.emplace_back(n.op, n.from_column, n.argument);
    if (n.op == Op::kEnter) break;
    c = n.from_column;
    key = n.from;
  }
  std::reverse(ops.begin(), ops.end());
  for (const auto& [op, column, argument] : ops) {
    switch (op) {
      case Op::kEnter:
        out += entries[static_cast<std::size_t>(column)];
        row_ = row;
        column_ = column;
        break;
      case Op::kPen:
        SetPen(pens[static_cast<std::size_t>(argument)], out);
        break;
      case Op::kErase:
        if (column + argument == kColumns && can_erase_line) {
          out += "\x1b[K";
        } else {
          out += Sequence(argument, 'X');
        }
        for (int k = column; k < column + argument; ++k) {
          shown[k] = {' ', pen_.foreground, pen_.background, false};
        }
        break;
      case Op::kWrite:
        SetPen(pens[static_cast<std::size_t>(argument)], out);
        out += glyphs_[want[column].code].Bytes();
        shown[column] = {want[column].code, pen_.foreground, pen_.background, pen_.blinking};
        column_ = column + 1;
        break;
      case Op::kJump: {
        const std::string step = Sequence(argument - column, 'C');
        const std::string absolute = Sequence(argument + origin_column_ + 1, 'G');
        out += step.size() <= absolute.size() ? step : absolute;
        column_ = argument;
        break;
      }
    }
  }
}

}  // namespace veldo::host
