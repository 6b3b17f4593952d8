// SPDX-License-Identifier: GPL-3.0-or-later
// The encoder's planned drawing: each row that changed is drawn by the cheapest sequence of
// pen changes, erases, cursor steps and characters, found by searching the row's cells from
// left to right, then the rows are joined by the shortest cursor move between them.
//
// The search is exact over the ways it may take (those of an encoder that writes cells,
// erases runs of blanks from the cursor, steps the cursor forward over cells shown as wanted
// and changes the pen; an erase goes to the end of one of the next few runs of blanks or of
// the row), and kept small by what drops only what cannot be on a cheapest way:
//  - A pen is changed only where it is used: just before a cell is written or a run erased
//    (never before a cursor step, which the pen does not change, nor at the end of the row).
//    A way that changes the pen elsewhere changes it, at no more cost, where it is next used.
//    Where an erase or a blank needs a background the pen held has not, the pen is left
//    pending (see PlanBuffers), not tried as each pen of that background.
//  - Dominance. Two nodes at the same column with the same erased run ahead (or none) differ
//    only in their pen; a node with pen q is dropped where another with pen p costs so little
//    that p and a change to q cost no more. Whatever follows q (a cell written with pen r, an
//    erase with pen r, a step, the end) follows p too, at a cost no higher: a change p -> r
//    never costs more than p -> q -> r, since a change costs its brackets and, for each part of
//    the pen it changes (blinking, foreground, background), that part's new value and a
//    separator; so going through q adds the brackets again and repeats parts, and saves none.
//  - A cell shown as wanted is written again only where that can pay (WorthWritingAgain), and
//    an erase ends only where a run of blanks of its own background ends, or at the end of the
//    line (see the erases in Search).
//  - A bound. A way is known before the search (writing each cell to put right with the pen it
//    needs, stepping over the rest, erasing runs long enough); a node whose cost, with a lower
//    bound on what the rest of the row must cost (RestAtLeast), exceeds that way's is dropped.
#include <algorithm>
#include <array>
#include <cstdint>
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
void AppendSequence(int n, char final_byte, std::string& out) {
  out += "\x1b[";
  if (n != 1) AppendNumber(n, out);
  out += final_byte;
}

int Digits(int n) {
  int digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

// The length of the sequence above.
int SequenceLength(int n) {
  return 3 + (n == 1 ? 0 : Digits(n));
}

// The bytes of a cursor placement (CUP) at (row, column), 0-based within the terminal.
int CursorPositionBytes(int row, int column) {
  return 3 + (row > 0 || column > 0 ? Digits(row + 1) : 0) +
         (column > 0 ? 1 + Digits(column + 1) : 0);
}

constexpr int kInfinity = std::numeric_limits<int>::max() / 4;

}  // namespace

namespace {

// One part of a cursor move: a carriage return first or not, then a character repeated, or a
// sequence ESC [ n final (see AppendSequence), or nothing.
struct MovePart {
  int bytes = 0;
  bool return_first = false;
  char repeated = 0;
  int count = 0;
  char final_byte = 0;
  int n = 0;
  static MovePart Repeat(char c, int count) { return {count, false, c, count, 0, 0}; }
  static MovePart Sequence(int n, char final_byte, bool return_first = false) {
    return {SequenceLength(n) + (return_first ? 1 : 0), return_first, 0, 0, final_byte, n};
  }
  void AppendTo(std::string& out) const {
    if (return_first) out += '\r';
    out.append(static_cast<std::size_t>(count), repeated);
    if (final_byte != 0) AppendSequence(n, final_byte, out);
  }
};

}  // namespace

int ScreenEncoder::Move(int from_row, int from_column, int row, int column,
                        std::string* out) const {
  const int cup = CursorPositionBytes(row + origin_row_, column + origin_column_);
  // Up or down, then along: each the shortest way, or none.
  auto shorter = [](MovePart& part, const MovePart& other) {
    if (other.bytes < part.bytes) part = other;
  };
  MovePart vertical;
  if (from_row >= 0 && row > from_row) {
    const int n = row - from_row;
    vertical = n <= 3 ? MovePart::Repeat('\n', n) : MovePart::Sequence(n, 'B');
  } else if (from_row >= 0 && row < from_row) {
    vertical = MovePart::Sequence(from_row - row, 'A');
  }
  if (from_row >= 0 && row != from_row) {
    shorter(vertical, MovePart::Sequence(row + origin_row_ + 1, 'd'));
  }
  MovePart along = MovePart::Sequence(column + origin_column_ + 1, 'G');
  if (origin_column_ == 0) {
    MovePart back_to_start;
    back_to_start.bytes = 1;
    back_to_start.return_first = true;
    shorter(along, column == 0 ? back_to_start : MovePart::Sequence(column, 'C', true));
  }
  if (from_column >= 0 && from_column < kColumns) {
    if (column == from_column) along = MovePart();
    if (column > from_column) shorter(along, MovePart::Sequence(column - from_column, 'C'));
    if (column < from_column) {
      shorter(along, MovePart::Sequence(from_column - column, 'D'));
      if (from_column - column <= 2) {
        shorter(along, MovePart::Repeat('\b', from_column - column));
      }
    }
  }
  const bool relative = from_row >= 0 && vertical.bytes + along.bytes < cup;
  if (out == nullptr) return relative ? vertical.bytes + along.bytes : cup;
  if (!relative) {
    CursorPosition(row, column, *out);
    return cup;
  }
  vertical.AppendTo(*out);
  along.AppendTo(*out);
  return vertical.bytes + along.bytes;
}

// The search of one row. PlanRow sets the row out (the cells, which of them the terminal shows
// as wanted already, the pens and the bytes of a change between each two, what entering at each
// column costs); Prepare works out the rest; Search finds the cheapest way, which PlanRow then
// writes out.
//
// A state is a column, the pen, and the erased run ahead of the cursor (its end and its
// background), or none. A pen may also be pending: one of a background, chosen later. An erase
// or a blank needs only the background; which pen of it is taken matters only where the pen is
// next changed (to write a character, say), and there the cheapest is taken, or at the end of
// the row the cheapest change to that background. So one pending pen stands for every pen of
// the background it may be.
struct ScreenEncoder::PlanBuffers {
  enum class Op : std::uint8_t { kEnter, kWrite, kErase, kJump };
  // The cursor at `column` with `pen`, and an erased run ahead of it up to `end` (0: none) in
  // the background of slot `background`, reached at `cost` from the node `from` (its place in
  // `nodes`; for an entry, -2 - k, k the row's start it enters from) by `op`: a write of the cell
  // before the column with the pen, an erase from the column with the pen, or a step from the
  // column of `from`.
  struct Node {
    int cost = kInfinity;
    int from = -1;
    std::int16_t pen = -1;
    std::int8_t column = 0;
    std::int8_t end = 0;
    std::int8_t background = 0;
    Op op = Op::kEnter;
    bool alive = true;
  };
  // Pens are numbered: kNone (not known, only before the first change of a session), the pens
  // of `pens`, then a pending pen for each pen (or kNone) it is changed from and each background.
  static constexpr int kNone = -1;
  // A cell's pen: the number of the one it needs, kAnyPen for a blank (any of its background), or
  // kNoPen where the row has no such pen (only before the first cell to put right, where such a
  // cell cannot be written again).
  static constexpr int kAnyPen = -1;
  static constexpr int kNoPen = -2;
  // An erase from a column ends at one of the next this many ends of runs of blanks, or at the
  // end of the row.
  static constexpr int kErasesAhead = 8;

  // The row, as PlanRow sets it out.
  const Cell* want = nullptr;
  std::array<bool, kColumns> done{};  // the terminal shows the cell as wanted
  std::array<int, kColumns> glyph{};  // the bytes of the cell written
  // Where the row may begin: each of the ways the row before may end (`way`, its place in
  // `ways`), or where the terminal's cursor and pen are (way -1), with the cursor move from
  // there to each column, up to the first to put right.
  struct Start {
    int row = -1;  // the cursor, as the encoder's row_ and column_
    int column = -1;
    bool pen_known = false;
    Pen pen;
    int way = -1;
    int pen_index = kNone;  // the pen's number in this row
  };
  std::vector<Start> starts;
  std::vector<std::array<int, kColumns>> start_entries;
  // The ways kept of each row searched in a frame, row by row: a way is the steps
  // [begin, end) of `steps`, begins from the way `source` of the row before (-1: the first row
  // drawn), and ends at `column` with `pen`.
  struct Step {
    Op op = Op::kEnter;
    std::int8_t column = 0;    // as a node's
    std::int8_t argument = 0;  // an erase's end, a step's first column
    bool set_pen = false;      // the pen is changed to `pen` first
    Pen pen;
  };
  struct Way {
    int row = 0;
    int source = -1;
    int column = 0;
    bool pen_known = false;
    Pen pen;
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  std::vector<Step> steps;
  std::vector<Way> ways;
  std::vector<std::size_t> drawn;  // the ways drawn, from the last row's back
  bool can_erase = false;
  bool can_erase_line = false;  // to the end of the line (EL)
  int origin_column = 0;
  std::vector<Pen> pens;    // each with every background of the row
  std::vector<int> change;  // [(from + 1) * pens + to]: the bytes of a change, 0 to itself
  std::array<int, 16> background_bytes{};  // the bytes of each background colour in a change

  // What Prepare works out.
  int np = 0;
  int nb = 0;
  int first = kColumns;  // the first cell to put right
  std::vector<std::uint8_t> backgrounds;
  std::array<int, 16> slot_of{};  // by colour: its place in `backgrounds`, -1 for none
  std::array<int, kColumns> cell_slot{}, cell_pen{};
  std::vector<std::vector<int>> by_background;  // the pens of each background
  // [(pen + 1) * backgrounds + slot]: the least a change from the pen to one of that background
  // costs (0 when it has it).
  std::vector<int> to_background;
  std::array<int, kColumns + 1> next_shown{};  // the first cell from a column not shown as wanted
  // [slot][column]: the first cell from the column on that is not a blank of that background.
  std::array<std::array<int, kColumns + 1>, 16> next_erased{};
  std::array<int, kColumns + 1> run_ends{};  // where an erase may end
  int ends = 0;
  // For the least the rest of a row costs: from each column on, the bytes of the characters to
  // put right (glyphs_after), the changes of pen between each character to put right and the
  // next (chain_after); before each column, the bytes of every character (glyphs_before), the
  // changes of pen between each character and the one before it (chain_before).
  std::array<int, kColumns + 1> glyphs_after{}, chain_after{}, glyphs_before{}, chain_before{};
  std::array<int, kColumns + 1> done_before{};  // the cells shown as wanted before a column
  // [slot][column]: the blanks, and the characters, of each background before the column, and
  // those still to put right from the column on; visit[slot]: the least a change into a pen
  // of the background costs more than one in the same background (its brackets, its colour).
  std::array<std::array<int, kColumns + 1>, 16> blanks_before{}, characters_before{},
      blanks_to_do{}, characters_to_do{};
  std::array<int, 16> visit{};
  std::array<int, kColumns + 1> next_character{}, next_to_write{};  // from a column on
  std::array<int, kColumns + 1> last_character{};                   // before a column
  std::array<int, kColumns> change_at{};  // from the character before to this one

  std::vector<Node> nodes;
  std::array<std::vector<int>, kColumns + 1> at;  // the nodes of each column
  std::vector<int> way;                           // the nodes of the way found, in order
  // Every node by its state: open addressing, each slot stamped with the search it belongs to,
  // so that the table is never cleared.
  struct Entry {
    std::uint32_t key = 0;
    std::uint32_t search = 0;
    int node = -1;
  };
  std::vector<Entry> table;
  std::uint32_t search = 0;
  static std::uint32_t Key(int c, int pen, int end, int background) {
    // (Column, end and pen under 128, 128 and 16383; 16 backgrounds.)
    return ((static_cast<std::uint32_t>(c) * 128 + static_cast<std::uint32_t>(end)) * 16 +
            static_cast<std::uint32_t>(background)) *
               16384 +
           static_cast<std::uint32_t>(pen + 1);
  }
  // The slot of the key: where it is, or the free one where it would go.
  Entry& Find(std::uint32_t key) {
    const std::size_t mask = table.size() - 1;
    // (The high bits of the product: its low ones depend on the key's low ones alone.)
    const std::uint64_t mixed = std::uint64_t{key} * 0x9E3779B97F4A7C15u;
    for (std::size_t i = static_cast<std::size_t>(mixed >> 40) & mask;; i = (i + 1) & mask) {
      Entry& slot = table[i];
      if (slot.search != search || slot.key == key) return slot;
    }
  }
  void Grow();

  bool Pending(int pen) const { return pen >= np; }
  int Source(int pen) const { return (pen - np) / nb - 1; }
  int PendingSlot(int pen) const { return (pen - np) % nb; }
  int MakePending(int source, int slot) const { return np + (source + 1) * nb + slot; }
  int Slot(int pen) const {
    return Pending(pen) ? PendingSlot(pen)
                        : slot_of[pens[static_cast<std::size_t>(pen)].background & 15];
  }
  // The bytes of a change from any pen to one of `pens`; from a pending pen through the
  // cheapest pen it may be.
  int Change(int from, int to) const {
    if (from == to) return 0;
    if (!Pending(from)) return change[static_cast<std::size_t>((from + 1) * np + to)];
    int least = kInfinity;
    for (int q : by_background[static_cast<std::size_t>(PendingSlot(from))]) {
      least = std::min(least, Change(Source(from), q) + Change(q, to));
    }
    return least;
  }
  int ToBackground(int pen, int slot) const {
    return to_background[static_cast<std::size_t>((pen + 1) * nb + slot)];
  }
  // What a pending pen still costs: the cheapest change to its background.
  int Unpaid(int pen) const {
    return Pending(pen) ? ToBackground(Source(pen), PendingSlot(pen)) : 0;
  }
  bool Fits(int c, int pen) const {
    if (pen == kNone) return false;
    const int need = cell_pen[static_cast<std::size_t>(c)];
    return need == kAnyPen ? Slot(pen) == cell_slot[static_cast<std::size_t>(c)] : need == pen;
  }
  int CharacterChange(int from, int to) const {
    const int f = cell_pen[static_cast<std::size_t>(from)];
    const int t = cell_pen[static_cast<std::size_t>(to)];
    return f >= 0 && t >= 0 ? Change(f, t) : 0;
  }
  int JumpBytes(int from, int to) const {
    return std::min(SequenceLength(to - from), SequenceLength(to + origin_column + 1));
  }
  int EraseBytes(int from, int to) const {
    return to == kColumns && can_erase_line ? 3 : SequenceLength(to - from);
  }
  int NextToDo(int c, int end, int background) const {
    if (c >= end) return next_shown[static_cast<std::size_t>(c)];
    const int n = next_erased[static_cast<std::size_t>(background)][static_cast<std::size_t>(c)];
    return n < end ? n : next_shown[static_cast<std::size_t>(end)];
  }
  // The pen of `pen`'s colours on the background of `slot`.
  int OnBackground(int pen, int slot) const {
    const Pen p = pen == kNone ? Pen{7, 0, false} : pens[static_cast<std::size_t>(pen)];
    const Pen want_pen{p.foreground, backgrounds[static_cast<std::size_t>(slot)], p.blinking};
    return static_cast<int>(std::find(pens.begin(), pens.end(), want_pen) - pens.begin());
  }

  void Prepare();
  // The least the rest of the row can cost from the state: see the top of the file.
  int RestAtLeast(int c, int pen, int end, int background) const;
  // The part of it the pen does not change, from the next cell to put right and the erased run
  // ahead: worked out once a row for each. `visited`: the backgrounds a pen must be changed
  // into at least once more, unless the pen held has it; `visits`: what those changes cost.
  struct CellsAhead {
    std::uint32_t row = 0;  // the row it was worked out for (row_count)
    int bytes = 0;
    std::uint32_t visited = 0;
    int visits = 0;
  };
  const CellsAhead& Cells(int next, int end, int background) const;
  mutable std::vector<CellsAhead> cells_ahead;  // [(next * (ends + 1) + run) * nb + slot]
  std::array<int, kColumns + 1> end_index{};    // each run end's place in run_ends
  std::uint32_t row_count = 0;
  // The cost of a way the search can take: each cell to put right written with the pen it
  // needs (a blank in the held pen's colours on its background), a run of blanks erased where
  // that is shorter, the cells shown as wanted stepped over or, where that is shorter, written
  // again.
  int KnownWay() const;
  // The ends of the cheapest ways whose cost is at most `bound`, into `cheapest` (each the
  // first found of those with the same state at the end); false where there is none.
  bool Search(int bound);
  std::vector<int> cheapest;
  // The pen the pending pen of the node at way[k] is taken as: the cheapest on to the next pen
  // the way changes to.
  int Resolve(std::size_t k) const;

  // Whether writing cell c again, before the next cell to put right, can be on a cheapest way:
  // see WorthWritingAgain.
  bool WorthWritingAgain(int c, int next, bool erased) const;

  // Of the pens a pending pen may be, the first a change to costs least.
  int Cheapest(int pen) const {
    for (int q : by_background[static_cast<std::size_t>(PendingSlot(pen))]) {
      if (Change(Source(pen), q) == Unpaid(pen)) return q;
    }
    return -1;
  }
  // The way to the node, into `way`.
  void Trace(int end) {
    way.clear();
    for (int i = end; i >= 0; i = nodes[static_cast<std::size_t>(i)].from) way.push_back(i);
    std::reverse(way.begin(), way.end());
  }

  void Reach(int c, int pen, int end, int background, int cost, Op op, int from, int bound);
  bool Dominates(const Node& p, const Node& q, int through, int erase) const;
  void Prune(int c, bool erased);
  std::vector<int> order, kept_plain, kept_erased;  // Prune's
};

void ScreenEncoder::PlanBuffers::Prepare() {
  np = static_cast<int>(pens.size());
  backgrounds.clear();
  for (const Pen& p : pens) {
    if (std::find(backgrounds.begin(), backgrounds.end(), p.background) == backgrounds.end()) {
      backgrounds.push_back(p.background);
    }
  }
  nb = static_cast<int>(backgrounds.size());
  slot_of.fill(-1);
  for (int k = 0; k < nb; ++k) slot_of[backgrounds[static_cast<std::size_t>(k)] & 15] = k;
  if (static_cast<int>(by_background.size()) < nb)
    by_background.resize(static_cast<std::size_t>(nb));
  for (int k = 0; k < nb; ++k) by_background[static_cast<std::size_t>(k)].clear();
  for (int p = 0; p < np; ++p) by_background[static_cast<std::size_t>(Slot(p))].push_back(p);
  to_background.assign(static_cast<std::size_t>((np + 1) * nb), kInfinity);
  for (int f = kNone; f < np; ++f) {
    for (int t = 0; t < np; ++t) {
      int& least = to_background[static_cast<std::size_t>((f + 1) * nb + Slot(t))];
      least = std::min(least, Change(f, t));
    }
  }
  for (int c = 0; c < kColumns; ++c) {
    const Cell& w = want[c];
    const auto i = static_cast<std::size_t>(c);
    cell_slot[i] = slot_of[w.background & 15];
    const auto found = w.Blank() ? pens.end()
                                 : std::find(pens.begin(), pens.end(),
                                             Pen{w.foreground, w.background, w.blinking});
    cell_pen[i] = w.Blank()
                      ? (cell_slot[i] >= 0 ? kAnyPen : kNoPen)
                      : (found == pens.end() ? kNoPen : static_cast<int>(found - pens.begin()));
  }
  next_shown[kColumns] = kColumns;
  for (int c = kColumns - 1; c >= 0; --c) {
    next_shown[static_cast<std::size_t>(c)] =
        done[static_cast<std::size_t>(c)] ? next_shown[static_cast<std::size_t>(c + 1)] : c;
  }
  first = next_shown[0];
  for (int k = 0; k < nb; ++k) {
    auto& next = next_erased[static_cast<std::size_t>(k)];
    next[kColumns] = kColumns;
    for (int c = kColumns - 1; c >= 0; --c) {
      next[static_cast<std::size_t>(c)] =
          want[c].Blank() && cell_slot[static_cast<std::size_t>(c)] == k
              ? next[static_cast<std::size_t>(c + 1)]
              : c;
    }
  }
  ends = 0;
  for (int x = first + 1; x <= kColumns; ++x) {
    if (x == kColumns || (want[x - 1].Blank() &&
                          !(want[x].Blank() && want[x].background == want[x - 1].background))) {
      run_ends[static_cast<std::size_t>(ends++)] = x;
    }
  }

  for (int r = 0; r < ends; ++r)
    end_index[static_cast<std::size_t>(run_ends[static_cast<std::size_t>(r)])] = r;
  if (++row_count == 0) {  // (after four thousand million rows)
    cells_ahead.clear();
    row_count = 1;
  }
  cells_ahead.resize(std::max(
      cells_ahead.size(), static_cast<std::size_t>((kColumns + 1) * (ends + 1) * std::max(nb, 1))));
  glyphs_after[kColumns] = chain_after[kColumns] = 0;
  next_character[kColumns] = next_to_write[kColumns] = kColumns;
  for (int k = 0; k < nb; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    blanks_to_do[slot][kColumns] = characters_to_do[slot][kColumns] = 0;
    blanks_before[slot][0] = characters_before[slot][0] = 0;
    visit[slot] = 3 + background_bytes[backgrounds[slot] & 15];
  }
  for (int c = kColumns - 1; c >= 0; --c) {
    const auto i = static_cast<std::size_t>(c);
    const bool character = !want[c].Blank();
    const bool to_do = !done[i];
    glyphs_after[i] = glyphs_after[i + 1] + (to_do && character ? glyph[i] : 0);
    for (int k = 0; k < nb; ++k) {
      const auto slot = static_cast<std::size_t>(k);
      const bool here = to_do && cell_slot[i] == k;
      blanks_to_do[slot][i] = blanks_to_do[slot][i + 1] + (here && !character ? 1 : 0);
      characters_to_do[slot][i] = characters_to_do[slot][i + 1] + (here && character ? 1 : 0);
    }
    next_character[i] = character ? c : next_character[i + 1];
    if (character && to_do) {
      const int next = next_to_write[i + 1];
      chain_after[i] = next < kColumns ? CharacterChange(c, next) + chain_after[i + 1] : 0;
      next_to_write[i] = c;
    } else {
      chain_after[i] = chain_after[i + 1];
      next_to_write[i] = next_to_write[i + 1];
    }
  }
  glyphs_before[0] = chain_before[0] = done_before[0] = 0;
  last_character[0] = -1;
  for (int c = 0; c < kColumns; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const bool character = !want[c].Blank();
    change_at[i] = character && last_character[i] >= 0 ? CharacterChange(last_character[i], c) : 0;
    glyphs_before[i + 1] = glyphs_before[i] + (character ? glyph[i] : 0);
    done_before[i + 1] = done_before[i] + (done[i] ? 1 : 0);
    chain_before[i + 1] = chain_before[i] + change_at[i];
    last_character[i + 1] = character ? c : last_character[i];
    for (int k = 0; k < nb; ++k) {
      const auto slot = static_cast<std::size_t>(k);
      const bool here = cell_slot[i] == k;
      blanks_before[slot][i + 1] = blanks_before[slot][i] + (here && !character ? 1 : 0);
      characters_before[slot][i + 1] = characters_before[slot][i] + (here && character ? 1 : 0);
    }
  }
}

int ScreenEncoder::PlanBuffers::RestAtLeast(int c, int pen, int end, int background) const {
  const int next = NextToDo(c, end, background);
  if (next == kColumns) return Unpaid(pen);
  const auto at_next = static_cast<std::size_t>(next);
  // The cursor goes on to the next cell it must write: by a step of 3 bytes at least, or by
  // writing every cell on the way, those shown as wanted (which nothing else here counts) a
  // byte each at least. That is the next cell to put right, but where an erase may put that
  // right from before it: then the next character to put right, or where none, the end of the
  // run erased ahead (where the next erase may begin).
  int shown_on_the_way = next - c;
  if (can_erase && cell_pen[at_next] == kAnyPen && next >= end) {
    const int character = next_to_write[static_cast<std::size_t>(c)];
    const int from = std::max(end, c);
    const int to = std::max(character < kColumns ? character : from, from);
    shown_on_the_way = from - c + done_before[static_cast<std::size_t>(to)] -
                       done_before[static_cast<std::size_t>(from)];
  }
  int bound = std::min(shown_on_the_way, 3);
  // There the pen must be one that fits it: a change to one (a pending pen paid at least).
  if (Fits(next, pen)) {
    bound += Unpaid(pen);
  } else {
    const int from = Pending(pen) ? Source(pen) : pen;
    const int need = cell_pen[at_next];
    const int to_it = need >= 0         ? Change(from, need)
                      : need == kAnyPen ? ToBackground(from, cell_slot[at_next])
                                        : 0;
    bound += std::max(to_it, Unpaid(pen));
  }
  const CellsAhead& cells = Cells(next, end, background);
  bound += cells.bytes;
  // A background some blank still needs but neither the pen held (or pending) nor the one the
  // next cell is written with, nor any character still to write, has: a change into a pen of
  // it and out again costs more than going past it, by the brackets and the background at
  // least. (Not known for a change from a pen not known, whose first change is a reset.)
  if (pen != kNone) {
    const int slot = Slot(pen);
    bound += cells.visits -
             ((cells.visited >> slot & 1u) != 0 ? visit[static_cast<std::size_t>(slot)] : 0);
  }
  return bound;
}

const ScreenEncoder::PlanBuffers::CellsAhead& ScreenEncoder::PlanBuffers::Cells(
    int next, int end, int background) const {
  const bool erased = next < end;
  const std::size_t run = erased
                              ? static_cast<std::size_t>(end_index[static_cast<std::size_t>(end)])
                              : static_cast<std::size_t>(ends);
  CellsAhead& cells =
      cells_ahead[(static_cast<std::size_t>(next) * static_cast<std::size_t>(ends + 1) + run) *
                      static_cast<std::size_t>(nb) +
                  static_cast<std::size_t>(erased ? background : 0)];
  if (cells.row == row_count) return cells;
  cells.row = row_count;
  // The cells: each character its bytes; the blanks of each background a byte each, or where
  // they may be erased, 3 bytes at least (an erase is in one background); and between each two
  // characters written one after the other, a change of pen from the one to the other (through
  // any pens, no less). In an erased run every character must be written, and every blank not
  // of its background, a byte each.
  const auto from = static_cast<std::size_t>(next),
             to = static_cast<std::size_t>(erased ? end : next);
  int bytes = 0;
  std::uint32_t blanks = 0, characters = 0;  // the backgrounds of the cells still to write
  for (int k = 0; k < nb; ++k) {
    const auto& after = blanks_to_do[static_cast<std::size_t>(k)];
    const int n = after[to];
    bytes += can_erase ? std::min(n, 3) : n;
    if (n > 0) blanks |= 1u << k;
    if (characters_to_do[static_cast<std::size_t>(k)][to] > 0) characters |= 1u << k;
    if (erased) {
      const auto& run_blanks = blanks_before[static_cast<std::size_t>(k)];
      const auto& run_characters = characters_before[static_cast<std::size_t>(k)];
      if (k != background && run_blanks[to] > run_blanks[from]) {
        bytes += run_blanks[to] - run_blanks[from];
        blanks |= 1u << k;
      }
      if (run_characters[to] > run_characters[from]) characters |= 1u << k;
    }
  }
  bytes += glyphs_after[to] + chain_after[to];
  if (erased) {
    bytes += glyphs_before[to] - glyphs_before[from];
    // The changes between the characters of the run: each one's from the one before, but for
    // the first of them; and from the last to the next after the run.
    const int first_character = next_character[from];
    if (first_character < end) {
      bytes += chain_before[to] - chain_before[from] -
               change_at[static_cast<std::size_t>(first_character)];
      const int after = next_to_write[to];
      if (after < kColumns) bytes += CharacterChange(last_character[to], after);
    }
  }
  cells.bytes = bytes;
  // The backgrounds to visit: those of blanks still to write that no character still to write
  // has, nor the next cell (which the change to it pays for).
  std::uint32_t had = characters;
  if (cell_pen[from] == kAnyPen) had |= 1u << cell_slot[from];
  cells.visited = blanks & ~had;
  cells.visits = 0;
  for (int k = 0; k < nb; ++k) {
    if ((cells.visited >> k & 1u) != 0) cells.visits += visit[static_cast<std::size_t>(k)];
  }
  return cells;
}

int ScreenEncoder::PlanBuffers::KnownWay() const {
  // (From where the first of the ways the row may begin from ends.)
  int cost = start_entries[0][static_cast<std::size_t>(first)];
  int pen = starts[0].pen_index;
  int c = first;
  for (;;) {
    const int next = next_shown[static_cast<std::size_t>(c)];
    if (next == kColumns) break;
    if (next > c) {
      int again = 0;
      bool can = true;
      for (int k = c; k < next && can; ++k) {
        can = Fits(k, pen);
        again += glyph[static_cast<std::size_t>(k)];
      }
      cost += can ? std::min(again, JumpBytes(c, next)) : JumpBytes(c, next);
      c = next;
    }
    const auto i = static_cast<std::size_t>(c);
    int to = cell_pen[i];
    if (to == kAnyPen) to = Fits(c, pen) ? pen : OnBackground(pen, cell_slot[i]);
    cost += Change(pen, to);
    pen = to;
    if (can_erase && want[c].Blank()) {
      const int run = next_erased[static_cast<std::size_t>(cell_slot[i])][i];
      if (EraseBytes(c, run) < run - c) {
        cost += EraseBytes(c, run);
        const int after = next_shown[static_cast<std::size_t>(run)];
        if (after == kColumns) break;
        cost += JumpBytes(c, after);
        c = after;
        continue;
      }
    }
    cost += glyph[i];
    ++c;
  }
  return cost;
}

// The cursor at c, the cells from c to `next` shown as wanted (or erased) already. Writing c
// again leads on to one of: more cells written again and a step to `next`, which costs no less
// than that step from c at once (a step of n cells costs at most n bytes more than one of fewer
// cells; each cell written costs a byte at least); every cell up to `next` written again, worth
// it only where that costs less than the step; or, with nothing erased ahead, an erase at some
// column c' before `next`, then on to `next` (by a step of 3 bytes at least, or by writing the
// cells between, a byte each at least). That last costs no less than the step from c to `next`
// and the same erase from there (which ends at the same end, in a run no longer, so costs no
// more) unless the cells written up to c' and the way on from c' cost less than the step.
bool ScreenEncoder::PlanBuffers::WorthWritingAgain(int c, int next, bool erased) const {
  if (next >= kColumns) return false;
  const int step = JumpBytes(c, next);
  int written = 0;  // the bytes of the cells from c to c'
  // (Where `next` is a blank an erase may put right from c' on, the cursor need not go on from
  // c' at all.)
  const bool erasable = can_erase && cell_pen[static_cast<std::size_t>(next)] == kAnyPen;
  for (int to = c + 1; to <= next && written < step; ++to) {
    written += glyph[static_cast<std::size_t>(to - 1)];
    if (to == next) return written < step;
    if (!erased && written + (erasable ? 0 : std::min(next - to, 3)) < step) return true;
  }
  return false;
}

// Reaches the state at `cost`, unless it cannot be on a way of at most `bound`; of two ways
// to one state keeps the cheaper (the first of two alike).
void ScreenEncoder::PlanBuffers::Reach(int c, int pen, int end, int background, int cost, Op op,
                                       int from, int bound) {
  if (end <= c) end = background = 0;
  const std::uint32_t key = Key(c, pen, end, background);
  Entry& slot = Find(key);
  if (slot.search == search) {
    // (Within the bound as the state was reached at a higher cost, if this one is cheaper.)
    Node& n = nodes[static_cast<std::size_t>(slot.node)];
    if (cost < n.cost) {
      n.cost = cost;
      n.op = op;
      n.from = from;
    }
    return;
  }
  if (cost + RestAtLeast(c, pen, end, background) > bound) return;
  slot = {key, search, static_cast<int>(nodes.size())};
  at[static_cast<std::size_t>(c)].push_back(static_cast<int>(nodes.size()));
  nodes.push_back({cost, from, static_cast<std::int16_t>(pen), static_cast<std::int8_t>(c),
                   static_cast<std::int8_t>(end), static_cast<std::int8_t>(background), op, true});
  if (nodes.size() * 2 > table.size()) Grow();
}

void ScreenEncoder::PlanBuffers::Grow() {
  table.assign(table.size() * 2, Entry{});
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    Find(Key(n.column, n.pen, n.end, n.background)) = {Key(n.column, n.pen, n.end, n.background),
                                                       search, static_cast<int>(i)};
  }
}

// Whether the node p makes the node q useless, where `through` is the background slot of an
// erase p makes first (-1: none): p costs so little that p, that erase, and a change to q's pen
// cost no more than q (for a pending q: than q and a change from where it comes to each pen it
// may be). See the top of the file.
bool ScreenEncoder::PlanBuffers::Dominates(const Node& p, const Node& q, int through,
                                           int erase) const {
  // The cheapest change from p's pen to `to`, through a pen of the erase's background.
  auto to = [&](int pen) {
    if (through < 0) return Change(p.pen, pen);
    int least = kInfinity;
    for (int y : by_background[static_cast<std::size_t>(through)]) {
      least = std::min(least, Change(p.pen, y) + Change(y, pen));
    }
    return least;
  };
  const int budget = q.cost - p.cost - erase;
  if (budget <= 0) return false;  // (every change costs something)
  if (!Pending(q.pen)) return to(q.pen) <= budget;
  for (int x : by_background[static_cast<std::size_t>(PendingSlot(q.pen))]) {
    if (to(x) > budget + Change(Source(q.pen), x)) return false;
  }
  return true;
}

// Drops the nodes of column c (those with an erased run ahead, or those without) that another
// with the same run ahead makes useless.
void ScreenEncoder::PlanBuffers::Prune(int c, bool erased) {
  order.clear();
  for (int i : at[static_cast<std::size_t>(c)]) {
    const Node& n = nodes[static_cast<std::size_t>(i)];
    if (n.alive && (n.end != 0) == erased) order.push_back(i);
  }
  // By run ahead, then cheapest first: only a cheaper node makes another useless.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const Node& x = nodes[static_cast<std::size_t>(a)];
    const Node& y = nodes[static_cast<std::size_t>(b)];
    return std::tie(x.end, x.background, x.cost, a) < std::tie(y.end, y.background, y.cost, b);
  });
  std::vector<int>& kept = erased ? kept_erased : kept_plain;
  kept.clear();
  std::size_t group = 0;  // where the kept nodes of the same run ahead begin
  for (int i : order) {
    Node& q = nodes[static_cast<std::size_t>(i)];
    if (group < kept.size()) {
      const Node& last = nodes[static_cast<std::size_t>(kept.back())];
      if (last.end != q.end || last.background != q.background) group = kept.size();
    }
    bool useless = false;
    if (q.pen != kNone) {
      for (std::size_t k = group; k < kept.size() && !useless; ++k) {
        useless = Dominates(nodes[static_cast<std::size_t>(kept[k])], q, -1, 0);
      }
    }
    if (useless) {
      q.alive = false;
    } else {
      kept.push_back(i);
    }
  }
}

bool ScreenEncoder::PlanBuffers::Search(int bound) {
  nodes.clear();
  for (auto& column : at) column.clear();
  if (table.empty()) table.resize(4096);
  if (++search == 0) {  // (after four thousand million searches)
    table.assign(table.size(), Entry{});
    search = 1;
  }
  for (int e = 0; e <= first && e < kColumns; ++e) {
    for (std::size_t k = 0; k < starts.size(); ++k) {
      Reach(e, starts[k].pen_index, 0, 0, start_entries[k][static_cast<std::size_t>(e)], Op::kEnter,
            -2 - static_cast<int>(k), bound);
    }
  }
  int best_cost = kInfinity;
  cheapest.clear();
  for (int c = 0; c <= kColumns; ++c) {
    std::vector<int>& here = at[static_cast<std::size_t>(c)];
    Prune(c, false);
    if (can_erase && c < kColumns) {
      // An erase from here, in each background, to the end of one of the next few runs of
      // blanks or of the row: with the pen held where it has that background, else a pending
      // pen of it (a change to another pen of the background the pen has could as well be made
      // where that pen is used: see the top of the file).
      const int first_end = static_cast<int>(
          std::upper_bound(run_ends.begin(), run_ends.begin() + ends, c) - run_ends.begin());
      const std::size_t plain = here.size();
      for (std::size_t k = 0; k < plain; ++k) {
        const int i = here[k];
        const Node n = nodes[static_cast<std::size_t>(i)];
        if (!n.alive || n.end != 0) continue;
        // An erase that ends in a cell not a blank of its background is no better than one that
        // ends where the last run of blanks of that background before it ends (none in
        // between, so those cells, which it would have to write again, are left alone, for
        // fewer bytes or as many), or than none at all where there is no such run; but for an
        // erase to the end of the line, which may cost less than the shorter one.
        auto erase = [&](int pen, int slot, int cost) {
          for (int r = first_end; r < ends; ++r) {
            const int x = run_ends[static_cast<std::size_t>(r)];
            if (r - first_end >= kErasesAhead && x != kColumns) continue;
            const bool own =
                want[x - 1].Blank() && cell_slot[static_cast<std::size_t>(x - 1)] == slot;
            if (!own && !(x == kColumns && can_erase_line)) continue;
            Reach(c, pen, x, slot, cost + EraseBytes(c, x), Op::kErase, i, bound);
          }
        };
        for (int s = 0; s < nb; ++s) {
          if (n.pen != kNone && Slot(n.pen) == s) {
            erase(n.pen, s, n.cost);
          } else if (!Pending(n.pen)) {
            erase(MakePending(n.pen, s), s, n.cost);
          } else {
            for (int q : by_background[static_cast<std::size_t>(s)]) {
              erase(q, s, n.cost + Change(n.pen, q));
            }
          }
        }
      }
      Prune(c, true);
    }
    for (std::size_t k = 0; k < here.size(); ++k) {
      const int i = here[k];
      const Node n = nodes[static_cast<std::size_t>(i)];
      if (!n.alive) continue;
      const int next = c < kColumns ? NextToDo(c, n.end, n.background) : kColumns;
      if (next == kColumns && n.cost + Unpaid(n.pen) <= best_cost) {
        if (n.cost + Unpaid(n.pen) < best_cost) cheapest.clear();
        best_cost = n.cost + Unpaid(n.pen);
        cheapest.push_back(i);
      }
      if (c == kColumns) continue;
      // The cell written: with the pen held where it fits (a change to another would as well
      // be made where that is used), else with the pen it needs, or for a blank a pending pen of
      // its background.
      const auto cell = static_cast<std::size_t>(c);
      const int g = glyph[cell];
      if (next > c && !WorthWritingAgain(c, next, n.end != 0)) {
        // (A cell shown as wanted already, not worth writing again.)
      } else if (Fits(c, n.pen)) {
        Reach(c + 1, n.pen, n.end, n.background, n.cost + g, Op::kWrite, i, bound);
      } else if (const int need = cell_pen[cell]; need >= 0) {
        Reach(c + 1, need, n.end, n.background, n.cost + Change(n.pen, need) + g, Op::kWrite, i,
              bound);
      } else if (need == kAnyPen && !Pending(n.pen)) {
        Reach(c + 1, MakePending(n.pen, cell_slot[cell]), n.end, n.background, n.cost + g,
              Op::kWrite, i, bound);
      } else if (need == kAnyPen) {
        for (int q : by_background[static_cast<std::size_t>(cell_slot[cell])]) {
          Reach(c + 1, q, n.end, n.background, n.cost + Change(n.pen, q) + g, Op::kWrite, i, bound);
        }
      }
      if (next > c && next < kColumns) {
        Reach(next, n.pen, n.end, n.background, n.cost + JumpBytes(c, next), Op::kJump, i, bound);
      }
    }
  }
  return !cheapest.empty();
}

int ScreenEncoder::PlanBuffers::Resolve(std::size_t k) const {
  const int pen = nodes[static_cast<std::size_t>(way[k])].pen;
  int then = -1;
  for (std::size_t j = k + 1; j < way.size() && then < 0; ++j) {
    const int p = nodes[static_cast<std::size_t>(way[j])].pen;
    if (!Pending(p)) then = p;
  }
  if (then < 0) return Cheapest(pen);
  int best = -1, best_cost = kInfinity;
  for (int q : by_background[static_cast<std::size_t>(PendingSlot(pen))]) {
    const int cost = Change(Source(pen), q) + Change(q, then);
    if (cost < best_cost) {
      best_cost = cost;
      best = q;
    }
  }
  return best;
}

ScreenEncoder::PlanMemory::PlanMemory() = default;
ScreenEncoder::PlanMemory::~PlanMemory() = default;
ScreenEncoder::PlanMemory::PlanMemory(const PlanMemory&) {}
ScreenEncoder::PlanMemory& ScreenEncoder::PlanMemory::operator=(const PlanMemory&) {
  return *this;
}
ScreenEncoder::PlanBuffers& ScreenEncoder::PlanMemory::Get() {
  if (!buffers_) buffers_ = std::make_unique<PlanBuffers>();
  return *buffers_;
}

// The frame's rows that changed, planned: see Draw.
void ScreenEncoder::PlanFrame(const Screen& screen, bool nothing_shown, PlanBuffers& plan,
                              std::string& out) {
  // Each row that changed is searched from each of the cheapest ways kept for the one before;
  // once all are, the way through the frame is the last row's first way and those it
  // begins from, and each row is drawn by its way.
  plan.steps.clear();
  plan.ways.clear();
  std::size_t starts_begin = 0, starts_end = 0;
  for (int row = 0; row < shown_rows_; ++row) {
    const std::size_t before = plan.ways.size();
    PlanRow(screen, row, nothing_shown, plan, starts_begin, starts_end);
    if (plan.ways.size() > before) {
      starts_begin = before;
      starts_end = plan.ways.size();
    }
  }
  if (starts_end > starts_begin) {
    // The cursor is hidden while the screen is drawn, as below.
    if (cursor_shown_) {
      out += hide_cursor_;
      cursor_shown_ = false;
    }
    std::vector<std::size_t>& drawn = plan.drawn;
    drawn.clear();
    for (int k = static_cast<int>(starts_begin); k >= 0;
         k = plan.ways[static_cast<std::size_t>(k)].source) {
      drawn.push_back(static_cast<std::size_t>(k));
    }
    for (auto k = drawn.rbegin(); k != drawn.rend(); ++k) DrawWay(screen, plan, *k, out);
  }
  if (column_ >= kColumns) row_ = column_ = -1;
}

// One row set out for the search from each of the ways the row before may end (or from where
// the terminal's cursor and pen are, for the first row to draw), searched, and its cheapest
// ways kept, each with the one of those it begins from.
void ScreenEncoder::PlanRow(const Screen& screen, int row, bool nothing_shown, PlanBuffers& b,
                            std::size_t starts_begin, std::size_t starts_end) {
  using Op = PlanBuffers::Op;
  const Cell* want = &screen.cells[static_cast<std::size_t>(row * kColumns)];
  const Cell* shown = &sent_[static_cast<std::size_t>(row * kColumns)];
  b.want = want;
  int first = kColumns;
  for (int c = kColumns - 1; c >= 0; --c) {
    const auto i = static_cast<std::size_t>(c);
    b.done[i] = !nothing_shown && want[c].LooksLike(shown[c]);
    if (!b.done[i]) first = c;
    b.glyph[i] = want[c].Blank() ? 1 : static_cast<int>(glyphs_[want[c].code].size);
  }
  if (first == kColumns) return;

  // Where the row may begin.
  b.starts.clear();
  if (starts_begin == starts_end) {
    b.starts.push_back({row_, column_, pen_known_, pen_, -1});
  }
  for (std::size_t k = starts_begin; k < starts_end; ++k) {
    const PlanBuffers::Way& w = b.ways[k];
    b.starts.push_back({w.row, w.column, w.pen_known, w.pen, static_cast<int>(k)});
  }
  // The pens worth holding in this row: those of its characters, those held where it may
  // begin, and each of those on each background of the row.
  std::vector<Pen>& pens = b.pens;
  pens.clear();
  std::array<bool, 16> background{};
  auto add = [&](const Pen& p) {
    if (std::find(pens.begin(), pens.end(), p) == pens.end()) pens.push_back(p);
  };
  for (int c = first; c < kColumns; ++c) {
    if (!want[c].Blank()) add({want[c].foreground, want[c].background, want[c].blinking});
    background[want[c].background & 15] = true;
  }
  for (const PlanBuffers::Start& start : b.starts) {
    if (!start.pen_known) continue;
    add(start.pen);
    background[start.pen.background & 15] = true;
  }
  for (std::uint8_t colour = 0; colour < 16; ++colour) {
    if (background[colour]) add({7, colour, false});
  }
  const std::size_t characters = pens.size();
  for (std::size_t i = 0; i < characters; ++i) {
    for (std::uint8_t colour = 0; colour < 16; ++colour) {
      if (background[colour]) add({pens[i].foreground, colour, pens[i].blinking});
    }
  }
  const int np = static_cast<int>(pens.size());
  b.change.resize(static_cast<std::size_t>((np + 1) * np));
  for (int f = PlanBuffers::kNone; f < np; ++f) {
    for (int t = 0; t < np; ++t) {
      b.change[static_cast<std::size_t>((f + 1) * np + t)] =
          f == t ? 0
                 : PenChangeLength(
                       f == PlanBuffers::kNone ? nullptr : &pens[static_cast<std::size_t>(f)],
                       pens[static_cast<std::size_t>(t)]);
    }
  }
  for (std::uint8_t colour = 0; colour < 16; ++colour) {
    b.background_bytes[colour] = static_cast<int>(ColourCode(colour, true).size());
  }
  b.start_entries.resize(std::max(b.start_entries.size(), b.starts.size()));
  for (std::size_t k = 0; k < b.starts.size(); ++k) {
    PlanBuffers::Start& start = b.starts[k];
    start.pen_index =
        start.pen_known
            ? static_cast<int>(std::find(pens.begin(), pens.end(), start.pen) - pens.begin())
            : PlanBuffers::kNone;
    for (int e = 0; e <= first && e < kColumns; ++e) {
      b.start_entries[k][static_cast<std::size_t>(e)] =
          Move(start.row, start.column, row, e, nullptr);
    }
  }
  b.can_erase = erases_with_background_;
  // Erasing to the end of the line is allowed only where the screen's last column is the
  // terminal's: otherwise it would colour the black surround.
  b.can_erase_line = b.can_erase && origin_column_ + kColumns == terminal_columns_;
  b.origin_column = origin_column_;
  b.Prepare();
  // (The known way is one the search can take, so it finds a way; were the bound ever wrong,
  // the search without it still would.)
  if (!b.Search(b.KnownWay())) b.Search(kInfinity);

  // The cheapest ways kept, a few at most, each as the steps that draw it. A pending pen is
  // taken as the pen cheapest on to the next the way changes to, where the way first needs it.
  constexpr std::size_t kWaysKept = 8;
  for (std::size_t w = 0; w < b.cheapest.size() && w < kWaysKept; ++w) {
    b.Trace(b.cheapest[w]);
    const PlanBuffers::Start& start =
        b.starts[static_cast<std::size_t>(-2 - b.nodes[static_cast<std::size_t>(b.way[0])].from)];
    PlanBuffers::Way way{row, start.way, 0, start.pen_known, start.pen, b.steps.size(), 0};
    int taken = -1;  // the pending pen the pen held now was taken for
    for (std::size_t k = 0; k < b.way.size(); ++k) {
      const PlanBuffers::Node& n = b.nodes[static_cast<std::size_t>(b.way[k])];
      PlanBuffers::Step step{n.op, n.column, 0, false, {}};
      if (n.op == Op::kWrite || n.op == Op::kErase) {
        int pen = -1;
        if (!b.Pending(n.pen)) {
          pen = n.pen;
          taken = -1;
        } else if (n.pen != taken) {
          pen = b.Resolve(k);
          taken = n.pen;
        }
        if (pen >= 0 && !(way.pen_known && pens[static_cast<std::size_t>(pen)] == way.pen)) {
          step.set_pen = true;
          step.pen = pens[static_cast<std::size_t>(pen)];
          way.pen_known = true;
          way.pen = step.pen;
        }
      }
      if (n.op == Op::kErase) step.argument = n.end;
      if (n.op == Op::kJump) step.argument = b.nodes[static_cast<std::size_t>(n.from)].column;
      b.steps.push_back(step);
    }
    way.column = b.nodes[static_cast<std::size_t>(b.way.back())].column;
    way.end = b.steps.size();
    b.ways.push_back(way);
  }
}

// Draws one row by a way the search kept.
void ScreenEncoder::DrawWay(const Screen& screen, const PlanBuffers& b, std::size_t index,
                            std::string& out) {
  using Op = PlanBuffers::Op;
  const PlanBuffers::Way& way = b.ways[index];
  const int row = way.row;
  const Cell* want = &screen.cells[static_cast<std::size_t>(row * kColumns)];
  Cell* shown = &sent_[static_cast<std::size_t>(row * kColumns)];
  const bool can_erase_line =
      erases_with_background_ && origin_column_ + kColumns == terminal_columns_;
  for (std::size_t k = way.begin; k < way.end; ++k) {
    const PlanBuffers::Step& step = b.steps[k];
    const int column = step.column;
    if (step.set_pen) SetPen(step.pen, out);
    switch (step.op) {
      case Op::kEnter:
        Move(row_, column_, row, column, &out);
        row_ = row;
        column_ = column;
        break;
      case Op::kErase:
        if (step.argument == kColumns && can_erase_line) {
          out += "\x1b[K";
        } else {
          AppendSequence(step.argument - column, 'X', out);
        }
        for (int c = column; c < step.argument; ++c) {
          shown[c] = {' ', pen_.foreground, pen_.background, false};
        }
        break;
      case Op::kWrite: {
        const int cell = column - 1;
        out += glyphs_[want[cell].code].Bytes();
        shown[cell] = {want[cell].code, pen_.foreground, pen_.background, pen_.blinking};
        column_ = column;
        break;
      }
      case Op::kJump: {
        const int from = step.argument;
        if (SequenceLength(column - from) <= SequenceLength(column + origin_column_ + 1)) {
          AppendSequence(column - from, 'C', out);
        } else {
          AppendSequence(column + origin_column_ + 1, 'G', out);
        }
        column_ = column;
        break;
      }
    }
  }
}

}  // namespace veldo::host
