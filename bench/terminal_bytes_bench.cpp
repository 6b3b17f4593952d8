// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes the terminal host sends for the screens of the program, counted through the real
// encoder action by action (the first paint, whole screens replacing each other, highlight
// moves, a typed character), each beside the floor: the fewest bytes that take the terminal
// from what it showed before the action to the screen after it. Reported as counters; time is
// not the point, but for BM_TerminalEncodeWholeScreens, which times the encoder on the whole
// new screens of the same sessions.
//
// The floor is worked out here on its own (it shares nothing with the host's encoder, which it
// measures). A model terminal reads what the host sent, so each floor starts from the state the
// host left (the cells, the cursor, the pen), and checks that the host's bytes show the screen.
//
// The terminal is xterm-256color, 80 x 25, the screen at its top left, in a UTF-8 locale, with
// the 16 theme colours. The floor is the exact optimum for an encoder that may, and only may:
//  - place the cursor with CUP (parameters left out where they are 1), CHA, VPA, move it with
//    CUF, CUB, CUU, CUD, CR, LF, BS and RI, from wherever it stands;
//  - set colours and blinking with SGR (30-37, 90-97, 40-47, 100-107, 5, 25, and the reset,
//    also as an empty parameter), any number of them in one sequence;
//  - write characters as their UTF-8 (the code page's characters as the host maps them),
//    each moving the cursor one cell on; it never writes past the last column into the next
//    row (the screen is placed in terminals wider than itself, where that margin is not its);
//  - where the terminal erases with the current background (bce): clear the whole screen
//    once before anything else (ED 2), and erase from the cursor with ECH and EL; without bce
//    an erased cell shows the terminal's default colours, which match no cell, so it never
//    erases there;
//  - show (cnorm) and hide (civis) the cursor, as the description spells them, where the
//    cursor's visibility changes (it need not hide the cursor while it draws).
// It does not scroll, insert or delete lines or characters, use tabs, repeat characters (REP),
// other erases (ED 0 and 1, EL 1 and 2), reverse video or bold for bright colours; nor does
// the host's encoder.
//
// The rows that change are visited top to bottom, each in one pass from left to right: the
// cursor enters a row anywhere, and then goes on by writing a cell (its own contents again
// where it already shows them), by erasing from where it stands, or by jumping forward to the
// next cell still to be put right. Within that, the cost is a true minimum: a dynamic programme
// over the cells of a row with the state "column, current pen, erased run ahead of the cursor",
// and over the rows with the state "column, pen" the row is left in. It erases a cell at most once
// in a frame (after the clear): an erase starts only where no erased run lies ahead of the cursor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/program.h"
#include "host/disk/directory_disk.h"
#include "host/headless/headless_host.h"
#include "host/terminal/screen_encoder.h"
#include "host/terminal/terminal_description.h"
#include "host/terminal/terminal_host.h"
#include "pc/cp437.h"

namespace {

using veldo::host::ScreenEncoder;
using Cell = ScreenEncoder::Cell;
using Screen = ScreenEncoder::Screen;
namespace pc = veldo::pc;

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kInfinity = std::numeric_limits<int>::max() / 4;
// The terminal's colour order (red first) against the adapter's (blue first); its own inverse.
constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

int Digits(int n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// A canonical number for what a character looks like: the code of the first character with
// the same UTF-8, and ' ' for every blank.
int Glyph(int code) {
  if (code == 0) return ' ';
  const std::string_view utf8 = pc::Cp437ToUtf8(static_cast<std::uint8_t>(code));
  for (int c = 0; c < code; ++c) {
    if (pc::Cp437ToUtf8(static_cast<std::uint8_t>(c)) == utf8) return c == 0 ? ' ' : c;
  }
  return code;
}

int GlyphBytes(int code) {
  return static_cast<int>(pc::Cp437ToUtf8(static_cast<std::uint8_t>(code)).size());
}

// A pen as one number: foreground 0-15, background 0-15, blinking; kNoPen when unknown.
constexpr int kNoPen = 512;
int PenOf(int fg, int bg, bool blink) {
  return fg * 32 + bg * 2 + (blink ? 1 : 0);
}
int PenFg(int pen) {
  return pen / 32;
}
int PenBg(int pen) {
  return (pen / 2) % 16;
}
bool PenBlink(int pen) {
  return (pen & 1) != 0;
}

int ColourLength(int colour, bool background) {
  return background && colour >= 8 ? 3 : 2;
}

// The shortest SGR from pen `from` (kNoPen: not known) to pen `to`.
int SgrCost(int from, int to) {
  if (from == to) return 0;
  // The reset (an empty first parameter) and then everything that is not its default.
  int reset = 3 + 1 + ColourLength(PenFg(to), false) + 1 + ColourLength(PenBg(to), true) +
              (PenBlink(to) ? 2 : 0);
  if (from == kNoPen) return reset;
  int params = 0, length = 0;
  auto add = [&](int n) {
    length += n + (params > 0 ? 1 : 0);
    ++params;
  };
  if (PenBlink(from) != PenBlink(to)) add(PenBlink(to) ? 1 : 2);
  if (PenFg(from) != PenFg(to)) add(ColourLength(PenFg(to), false));
  if (PenBg(from) != PenBg(to)) add(ColourLength(PenBg(to), true));
  return std::min(reset, 3 + length);
}

// A sequence ESC [ n F with n left out when it is 1.
int StepCost(int n) {
  return n == 1 ? 3 : 3 + Digits(n);
}
// An absolute parameter p (0-based) left out when it is the first.
int AbsoluteCost(int p) {
  return p == 0 ? 3 : 3 + Digits(p + 1);
}
int CupCost(int row, int column) {
  return 3 + (row > 0 ? Digits(row + 1) : 0) + (column > 0 ? 1 + Digits(column + 1) : 0);
}

// The cheapest move of the cursor from (r1, c1) to (r2, c2). r1 < 0: not known at all;
// c1 < 0: the column not known; c1 == 80: past the last column.
int MoveCost(int r1, int c1, int r2, int c2) {
  int best = CupCost(r2, c2);
  if (r1 < 0) return best;
  int vertical = 0;
  if (r2 > r1) {
    vertical = std::min({r2 - r1, StepCost(r2 - r1), AbsoluteCost(r2)});  // LF, CUD, VPA
  } else if (r2 < r1) {
    vertical = std::min({2 * (r1 - r2), StepCost(r1 - r2), AbsoluteCost(r2)});  // RI, CUU, VPA
  }
  int horizontal = AbsoluteCost(c2);                                   // CHA
  if (c2 == 0) horizontal = std::min(horizontal, 1);                   // CR
  horizontal = std::min(horizontal, 1 + (c2 > 0 ? StepCost(c2) : 0));  // CR, CUF
  if (c1 >= 0) {
    // Past the last column the cursor stands on it (waiting to wrap) or beyond it: both.
    for (int from :
         c1 >= kColumns ? std::array<int, 2>{kColumns - 1, kColumns} : std::array<int, 2>{c1, c1}) {
      if (c2 == from) horizontal = 0;
      if (c2 > from) horizontal = std::min(horizontal, StepCost(c2 - from));
      if (c2 < from) horizontal = std::min({horizontal, StepCost(from - c2), from - c2});
    }
  }
  return std::min(best, vertical + horizontal);
}

struct Shown {
  int glyph = -1;  // -1: not known, or in the terminal's default colours
  int fg = 0, bg = 0;
  bool blink = false;
};

struct ModelTerminal {
  ModelTerminal();
  // Takes what was sent; false (and the first fault in *error) on anything the floor's
  // encoder could not send or the terminal would not show as a cell of the screen.
  bool Apply(std::string_view bytes, bool bce, std::string* error);
  // Whether the terminal shows `screen`: every cell as it looks, and the cursor.
  bool Shows(const Screen& screen, std::string* error) const;

  std::array<Shown, kColumns * kRows> cells;
  int cursor_row = -1;  // 0-based; -1: not known
  int cursor_column = -1;
  bool cursor_visible = false;  // the host hides it when it takes the terminal
  int pen = kNoPen;

 private:
  // Colours set after a reset while the pen is not whole yet.
  int reset_fg_ = -1, reset_bg_ = -1;
  bool reset_blink_ = false;
};

bool Blank(const Cell& c) {
  return c.code == ' ' || c.code == 0;
}

bool Looks(const Cell& want, const Shown& got) {
  if (got.glyph < 0) return false;
  if (Blank(want)) return got.glyph == ' ' && got.bg == want.background;
  return got.glyph == Glyph(want.code) && got.fg == want.foreground && got.bg == want.background &&
         got.blink == want.blinking;
}

// Costs by the cursor's column (-1 when not known, to 80 past the last) and pen.
struct Ends {
  std::vector<int> pens;
  std::vector<int> cost;  // [(column + 1) * pens.size() + pen's index]; kInfinity: never
  int& At(int column, std::size_t pen) {
    return cost[static_cast<std::size_t>(column + 1) * pens.size() + pen];
  }
  int At(int column, std::size_t pen) const {
    return cost[static_cast<std::size_t>(column + 1) * pens.size() + pen];
  }
};
constexpr int kEndColumns = kColumns + 2;

Ends MakeEnds(std::vector<int> pens) {
  Ends e;
  e.pens = std::move(pens);
  e.cost.assign(kEndColumns * e.pens.size(), kInfinity);
  return e;
}

// Drops what can never be better than something else kept: a pen no cheaper than another pen
// at the same column and a change to it, a column no cheaper than another column and a move
// from there.
Ends Prune(const Ends& in, int row) {
  const std::size_t n = in.pens.size();
  std::vector<bool> keep(in.cost.size(), false);
  std::vector<bool> pen_used(n, false);
  for (int c = -1; c <= kColumns; ++c) {
    for (std::size_t i = 0; i < n; ++i) {
      const int v = in.At(c, i);
      if (v >= kInfinity) continue;
      bool dominated = false;
      for (std::size_t j = 0; j < n && !dominated; ++j) {
        if (j != i && in.At(c, j) < kInfinity) {
          const int via = in.At(c, j) + SgrCost(in.pens[j], in.pens[i]);
          dominated = via <= v;
        }
      }
      // (Past the last column the cursor is kept: no move goes there.)
      for (int d = 0; d < kColumns && !dominated && c >= 0 && c < kColumns; ++d) {
        if (d != c && in.At(d, i) < kInfinity) {
          dominated = in.At(d, i) + MoveCost(row, d, row, c) <= v;
        }
      }
      if (!dominated) {
        keep[static_cast<std::size_t>(c + 1) * n + i] = true;
        pen_used[i] = true;
      }
    }
  }
  std::vector<int> pens;
  for (std::size_t i = 0; i < n; ++i) {
    if (pen_used[i]) pens.push_back(in.pens[i]);
  }
  Ends out = MakeEnds(pens);
  for (int c = -1; c <= kColumns; ++c) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!pen_used[i]) continue;
      if (keep[static_cast<std::size_t>(c + 1) * n + i]) out.At(c, k) = in.At(c, i);
      ++k;
    }
  }
  return out;
}

struct RowFloor {
  const Cell* want;
  const Shown* shown;
  bool bce;

  // entries: the cost of standing at each column (0-79) with each pen before the row is begun;
  // its pens are every pen the row may use.
  Ends Run(const Ends& entries) const {
    const std::vector<int>& pens = entries.pens;
    const std::size_t np = pens.size();
    std::vector<int> bgs;  // the backgrounds an erased run may have, by index
    for (int p : pens) {
      if (p != kNoPen && std::find(bgs.begin(), bgs.end(), PenBg(p)) == bgs.end()) {
        bgs.push_back(PenBg(p));
      }
    }
    const std::size_t nb = std::max<std::size_t>(bgs.size(), 1);
    std::vector<std::size_t> bg_index(np, 0);
    for (std::size_t i = 0; i < np; ++i) {
      if (pens[i] != kNoPen) {
        bg_index[i] = static_cast<std::size_t>(std::find(bgs.begin(), bgs.end(), PenBg(pens[i])) -
                                               bgs.begin());
      }
    }
    std::vector<int> sgr(np * np);
    for (std::size_t i = 0; i < np; ++i) {
      for (std::size_t j = 0; j < np; ++j) sgr[i * np + j] = SgrCost(pens[i], pens[j]);
    }
    // The first cell from each column not already as wanted, and (in a run erased in each
    // background) the first that is not a blank of it.
    std::array<int, kColumns + 1> next_shown{};
    next_shown[kColumns] = kColumns;
    for (int c = kColumns - 1; c >= 0; --c) {
      next_shown[static_cast<std::size_t>(c)] =
          Looks(want[c], shown[c]) ? next_shown[static_cast<std::size_t>(c + 1)] : c;
    }
    std::vector<int> next_erased((kColumns + 1) * nb, kColumns);
    for (std::size_t b = 0; b < bgs.size(); ++b) {
      for (int c = kColumns - 1; c >= 0; --c) {
        const bool done = Blank(want[c]) && want[c].background == bgs[b];
        next_erased[static_cast<std::size_t>(c) * nb + b] =
            done ? next_erased[static_cast<std::size_t>(c + 1) * nb + b] : c;
      }
    }
    std::vector<std::vector<std::size_t>> fits(kColumns);
    for (int c = 0; c < kColumns; ++c) {
      const Cell& w = want[c];
      for (std::size_t i = 0; i < np; ++i) {
        const int p = pens[i];
        if (p != kNoPen && (Blank(w) ? PenBg(p) == w.background
                                     : p == PenOf(w.foreground, w.background, w.blinking))) {
          fits[static_cast<std::size_t>(c)].push_back(i);
        }
      }
    }
    // plain[c][pen]: nothing erased ahead; erased[c][pen][end][bg]: a run erased up to end.
    std::vector<int> plain((kColumns + 1) * np, kInfinity);
    std::vector<int> erased(bce ? (kColumns + 1) * np * (kColumns + 1) * nb : 0, kInfinity);
    auto P = [&](int c, std::size_t i) -> int& {
      return plain[static_cast<std::size_t>(c) * np + i];
    };
    auto E = [&](int c, std::size_t i, int end, std::size_t b) -> int& {
      return erased[((static_cast<std::size_t>(c) * np + i) * (kColumns + 1) +
                     static_cast<std::size_t>(end)) *
                        nb +
                    b];
    };
    auto relax = [](int& slot, int cost) { slot = std::min(slot, cost); };
    // Where the cursor stands at `to` with pen i, the erased run up to end (in bg b) ahead.
    auto reach = [&](int to, std::size_t i, int end, std::size_t b) -> int& {
      return to < end ? E(to, i, end, b) : P(to, i);
    };
    // The cursor may enter anywhere up to the first cell to be put right.
    for (int c = 0; c < kColumns && c <= next_shown[0]; ++c) {
      for (std::size_t i = 0; i < np; ++i) P(c, i) = entries.At(c, i);
    }
    Ends out = MakeEnds(pens);
    for (int c = 0; c <= kColumns; ++c) {
      // Change the pen where nothing is erased ahead, then perhaps erase from here (each cell
      // is erased at most once, so an erase starts only where no erased run lies ahead).
      for (std::size_t i = 0; i < np; ++i) {
        if (P(c, i) >= kInfinity) continue;
        for (std::size_t j = 0; j < np; ++j) relax(P(c, j), P(c, i) + sgr[i * np + j]);
      }
      if (c == kColumns) {
        for (std::size_t i = 0; i < np; ++i) relax(out.At(c, i), P(c, i));
        break;
      }
      if (bce) {
        for (std::size_t i = 0; i < np; ++i) {
          if (P(c, i) >= kInfinity || pens[i] == kNoPen) continue;
          for (int n = 1; c + n <= kColumns; ++n) {
            const int cost = c + n == kColumns ? 3 : StepCost(n);  // EL, ECH
            relax(E(c, i, c + n, bg_index[i]), P(c, i) + cost);
          }
        }
      }
      const Cell& w = want[c];
      const int glyph = Blank(w) ? 1 : GlyphBytes(w.code);
      const std::vector<std::size_t>& fitting = fits[static_cast<std::size_t>(c)];
      for (std::size_t i = 0; i < np; ++i) {
        const int v = P(c, i);
        if (v >= kInfinity) continue;
        const int next = next_shown[static_cast<std::size_t>(c)];
        if (next == kColumns) relax(out.At(c, i), v);
        if (std::find(fitting.begin(), fitting.end(), i) != fitting.end()) {
          relax(P(c + 1, i), v + glyph);
        }
        if (next > c && next < kColumns) {
          relax(P(next, i), v + std::min(StepCost(next - c), AbsoluteCost(next)));  // CUF, CHA
        }
      }
      if (!bce) continue;
      for (std::size_t i = 0; i < np; ++i) {
        for (int end = c + 1; end <= kColumns; ++end) {
          for (std::size_t b = 0; b < bgs.size(); ++b) {
            const int v = E(c, i, end, b);
            if (v >= kInfinity) continue;
            int next = next_erased[static_cast<std::size_t>(c) * nb + b];
            if (next >= end) next = next_shown[static_cast<std::size_t>(end)];
            if (next == kColumns) relax(out.At(c, i), v);
            // In an erased run the pen may change just before a cell is written.
            for (std::size_t j : fitting)
              relax(reach(c + 1, j, end, b), v + sgr[i * np + j] + glyph);
            if (next > c && next < kColumns) {
              relax(reach(next, i, end, b), v + std::min(StepCost(next - c), AbsoluteCost(next)));
            }
          }
        }
      }
    }
    return out;
  }
};

// The fewest bytes that take the terminal from what `from` shows to `to`. hide_cost and
// show_cost: the lengths of civis and cnorm.
int FloorBytes(const ModelTerminal& from, const Screen& to, bool bce, int hide_cost,
               int show_cost) {
  // The pens a row can want: those of its cells, each pen held when it begins, and each of
  // those with only the background changed to one of the row's.
  auto row_pens = [&](int r, const Ends& held) {
    std::vector<int> fgs, bgs, pens;
    auto add = [](std::vector<int>& v, int x) {
      if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
    };
    for (int c = 0; c < kColumns; ++c) {
      const Cell& w = to.cells[static_cast<std::size_t>(r * kColumns + c)];
      add(bgs, w.background);
      if (!Blank(w)) add(fgs, w.foreground * 2 + (w.blinking ? 1 : 0));
    }
    for (int fk : fgs) {
      for (int bg : bgs) add(pens, PenOf(fk / 2, bg, (fk & 1) != 0));
    }
    for (int p : held.pens) {
      add(pens, p);
      if (p == kNoPen) continue;
      for (int bg : bgs) add(pens, PenOf(PenFg(p), bg, PenBlink(p)));
    }
    return pens;
  };

  // ends: what the frame may begin with, the cursor where it stands.
  auto solve = [&](const std::array<Shown, kColumns * kRows>& shown, Ends ends) {
    int row = from.cursor_row;  // where the cursor stands between rows
    for (int r = 0; r < kRows; ++r) {
      bool all_done = true;
      for (int c = 0; c < kColumns && all_done; ++c) {
        all_done = Looks(to.cells[static_cast<std::size_t>(r * kColumns + c)],
                         shown[static_cast<std::size_t>(r * kColumns + c)]);
      }
      if (all_done) continue;
      Ends entries = MakeEnds(row_pens(r, ends));
      for (std::size_t i = 0; i < ends.pens.size(); ++i) {
        const auto k = static_cast<std::size_t>(
            std::find(entries.pens.begin(), entries.pens.end(), ends.pens[i]) -
            entries.pens.begin());
        for (int c = -1; c <= kColumns; ++c) {
          const int v = ends.At(c, i);
          if (v >= kInfinity) continue;
          for (int e = 0; e < kColumns; ++e) {
            int& slot = entries.At(e, k);
            slot = std::min(slot, v + MoveCost(row, c, r, e));
          }
        }
      }
      const RowFloor floor{&to.cells[static_cast<std::size_t>(r * kColumns)],
                           &shown[static_cast<std::size_t>(r * kColumns)], bce};
      ends = Prune(floor.Run(entries), r);
      row = r;
    }
    int best = kInfinity;
    for (int c = -1; c <= kColumns; ++c) {
      for (std::size_t i = 0; i < ends.pens.size(); ++i) {
        int total = ends.At(c, i);
        if (total >= kInfinity) continue;
        if (to.cursor_visible) {
          total += MoveCost(row, c, to.cursor_row - 1, to.cursor_column - 1);
          if (!from.cursor_visible) total += show_cost;
        } else if (from.cursor_visible) {
          total += hide_cost;
        }
        best = std::min(best, total);
      }
    }
    return best;
  };

  auto start = [&](std::vector<int> pens, const std::vector<int>& costs) {
    Ends e = MakeEnds(std::move(pens));
    for (std::size_t i = 0; i < costs.size(); ++i) e.At(from.cursor_column, i) = costs[i];
    return e;
  };
  int best = solve(from.cells, start({from.pen}, {0}));
  if (bce) {
    // Or clear the screen first, in a background some blank of the screen has.
    std::vector<int> fgs;
    for (const Cell& w : to.cells) {
      if (!Blank(w)) fgs.push_back(w.foreground * 2 + (w.blinking ? 1 : 0));
    }
    if (from.pen != kNoPen) fgs.push_back(PenFg(from.pen) * 2 + (PenBlink(from.pen) ? 1 : 0));
    std::sort(fgs.begin(), fgs.end());
    fgs.erase(std::unique(fgs.begin(), fgs.end()), fgs.end());
    for (int bg = 0; bg < 16; ++bg) {
      const bool used = std::any_of(to.cells.begin(), to.cells.end(),
                                    [&](const Cell& w) { return Blank(w) && w.background == bg; });
      if (!used) continue;
      std::array<Shown, kColumns * kRows> cleared;
      cleared.fill(Shown{' ', 7, bg, false});
      std::vector<int> pens, costs;
      for (int fk : fgs) {
        pens.push_back(PenOf(fk / 2, bg, (fk & 1) != 0));
        costs.push_back(SgrCost(from.pen, pens.back()) + 4);
      }
      best = std::min(best, solve(cleared, start(pens, costs)));
    }
  }
  return best;
}

// ---- The model terminal ----

ModelTerminal::ModelTerminal() {
  cells.fill(Shown{});
}

bool ModelTerminal::Apply(std::string_view bytes, bool bce, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error != nullptr && error->empty()) *error = what;
    return false;
  };
  bool ok = true;
  auto put = [&](int glyph) {
    if (cursor_row < 0 || cursor_column < 0)
      return ok = fail("a character where the cursor is not known");
    if (cursor_column >= kColumns) return ok = fail("a character past the last column");
    Shown& s = cells[static_cast<std::size_t>(cursor_row * kColumns + cursor_column)];
    s = pen == kNoPen ? Shown{} : Shown{glyph, PenFg(pen), PenBg(pen), PenBlink(pen)};
    ++cursor_column;
    return true;
  };
  auto erase = [&](int row, int first, int last) {
    for (int c = first; c < last; ++c) {
      cells[static_cast<std::size_t>(row * kColumns + c)] =
          bce && pen != kNoPen ? Shown{' ', PenFg(pen), PenBg(pen), false} : Shown{};
    }
  };
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r') {
      if (cursor_row >= 0) cursor_column = 0;
      ++i;
    } else if (b == '\n') {
      if (cursor_row >= 0) ++cursor_row;
      ++i;
    } else if (b == '\b') {
      if (cursor_column > 0) cursor_column = std::min(cursor_column, kColumns - 1) - 1;
      ++i;
    } else if (b == 0x1b) {
      if (i + 1 < bytes.size() && bytes[i + 1] == 'M') {
        if (cursor_row > 0) --cursor_row;
        i += 2;
        continue;
      }
      if (i + 2 < bytes.size() && bytes[i + 1] == '(') {
        if (bytes[i + 2] != 'B') ok = fail("the line-drawing set in a UTF-8 terminal");
        i += 3;
        continue;
      }
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return fail("an escape that is not CSI");
      std::size_t j = i + 2;
      const bool private_mode = j < bytes.size() && bytes[j] == '?';
      if (private_mode) ++j;
      std::vector<int> params(1, -1);
      while (j < bytes.size() &&
             (std::isdigit(static_cast<unsigned char>(bytes[j])) != 0 || bytes[j] == ';')) {
        if (bytes[j] == ';') {
          params.push_back(-1);
        } else {
          params.back() = std::max(params.back(), 0) * 10 + (bytes[j] - '0');
        }
        ++j;
      }
      if (j >= bytes.size()) return fail("a sequence cut off");
      const char f = bytes[j];
      i = j + 1;
      auto p = [&](std::size_t k) { return k < params.size() && params[k] > 0 ? params[k] : 1; };
      const bool known = cursor_row >= 0 && cursor_column >= 0;
      const int column = std::min(cursor_column, kColumns - 1);
      if (private_mode) {
        if (params.back() == 25) cursor_visible = f == 'h';
      } else if (f == 'H') {
        cursor_row = p(0) - 1;
        cursor_column = p(1) - 1;
      } else if (f == 'G') {
        cursor_column = p(0) - 1;
      } else if (f == 'd') {
        cursor_row = p(0) - 1;
      } else if (f == 'C' || f == 'D' || f == 'A' || f == 'B') {
        if (!known) return fail("a relative move from nowhere");
        if (f == 'C') cursor_column = std::min(column + p(0), kColumns - 1);
        if (f == 'D') cursor_column = std::max(column - p(0), 0);
        if (f == 'A') cursor_row = std::max(cursor_row - p(0), 0);
        if (f == 'B') cursor_row = std::min(cursor_row + p(0), kRows - 1);
      } else if (f == 'J') {
        if (params[0] != 2) return fail("an erase of part of the display");
        for (int r = 0; r < kRows; ++r) erase(r, 0, kColumns);
      } else if (f == 'K') {
        if (!known || params[0] > 0) return fail("an erase of a line from nowhere");
        erase(cursor_row, column, kColumns);
        cursor_column = column;
      } else if (f == 'X') {
        if (!known) return fail("an erase from nowhere");
        erase(cursor_row, column, std::min(kColumns, column + p(0)));
        cursor_column = column;
      } else if (f == 'm') {
        for (std::size_t k = 0; k < params.size(); ++k) {
          const int v = std::max(params[k], 0);
          int fg = pen == kNoPen ? -1 : PenFg(pen), bg = pen == kNoPen ? -1 : PenBg(pen);
          bool blink = pen != kNoPen && PenBlink(pen);
          if (v == 0) {
            pen = kNoPen;
            reset_blink_ = false;
            reset_fg_ = reset_bg_ = -1;
            continue;
          }
          if (pen == kNoPen) fg = reset_fg_, bg = reset_bg_, blink = reset_blink_;
          if (v == 5 || v == 25)
            blink = v == 5;
          else if (v >= 30 && v <= 37)
            fg = kAnsi[v - 30];
          else if (v >= 90 && v <= 97)
            fg = kAnsi[v - 90] + 8;
          else if (v >= 40 && v <= 47)
            bg = kAnsi[v - 40];
          else if (v >= 100 && v <= 107)
            bg = kAnsi[v - 100] + 8;
          else
            return fail("an SGR the floor does not know: " + std::to_string(v));
          if (fg >= 0 && bg >= 0) {
            pen = PenOf(fg, bg, blink);
          } else {
            reset_fg_ = fg, reset_bg_ = bg, reset_blink_ = blink;
          }
        }
      } else {
        return fail(std::string("an unknown sequence ending in ") + f);
      }
    } else {
      const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      const std::string_view utf8 = bytes.substr(i, length);
      int code = -1;
      for (int c = 0; c < 256 && code < 0; ++c) {
        if (pc::Cp437ToUtf8(static_cast<std::uint8_t>(c)) == utf8) code = c;
      }
      if (code < 0) ok = fail("bytes that are no code page character");
      put(Glyph(std::max(code, 0)));
      i += length;
    }
  }
  return ok;
}

bool ModelTerminal::Shows(const Screen& screen, std::string* error) const {
  for (int i = 0; i < kColumns * kRows; ++i) {
    if (!Looks(screen.cells[static_cast<std::size_t>(i)], cells[static_cast<std::size_t>(i)])) {
      if (error != nullptr) {
        *error =
            "cell " + std::to_string(i / kColumns + 1) + "," + std::to_string(i % kColumns + 1);
      }
      return false;
    }
  }
  if (cursor_visible != screen.cursor_visible) {
    if (error != nullptr) *error = "the cursor's visibility";
    return false;
  }
  if (screen.cursor_visible &&
      (cursor_row != screen.cursor_row - 1 || cursor_column != screen.cursor_column - 1)) {
    if (error != nullptr) *error = "the cursor's place";
    return false;
  }
  return true;
}

// ---- What the host sends, action by action ----

// One action of a session: its name in the report (empty: a step on the way there, not
// reported) and its steps.
struct Action {
  std::string name;
  std::vector<std::string> steps;
};

struct Frame {
  std::string bytes;
  Screen screen;
  std::optional<ScreenEncoder> before;  // the encoder as it was before the frame, when kept
};

// The headless host, presenting every poll through the terminal encoder like the terminal
// host does, fed one action at a time, and remembering each frame sent and where each action's
// frames begin.
class CountingHost final : public pc::Host {
 public:
  CountingHost(const std::vector<Action>& actions, std::ostream& out, ScreenEncoder encoder)
      : inner_({}, out), encoder_(std::move(encoder)) {
    encoder_.CursorHidden();  // as the terminal host hides it when it takes the terminal
    inner_.SetSource([this, &actions](std::vector<veldo::host::Step>& steps) {
      // Asked once the last action's steps are taken and its screen has settled.
      begins.push_back(frames.size());
      if (next_ >= actions.size()) return false;
      std::vector<std::string> words = actions[next_++].steps;
      words.emplace_back("idle:5");
      for (const std::string& w : words) {
        if (!veldo::host::ParseStep(w, steps)) std::abort();
      }
      return true;
    });
  }
  void Poll(pc::Machine& machine) override {
    Present(machine);
    inner_.Poll(machine);
  }
  void WaitRetraces(pc::Machine& machine, std::uint32_t) override { Present(machine); }

  std::vector<Frame> frames;
  std::vector<std::size_t> begins;  // action k's frames are [begins[k], begins[k + 1])
  // Keep the encoder's state before each frame, so that the frame can be encoded again.
  bool keep_states = false;

 private:
  void Present(pc::Machine& machine) {
    Frame frame;
    veldo::host::CaptureScreen(machine, frame.screen);
    if (keep_states) frame.before = encoder_;
    encoder_.Encode(frame.screen, frame.bytes);
    if (!frame.bytes.empty()) frames.push_back(std::move(frame));
  }
  veldo::host::HeadlessHost inner_;
  ScreenEncoder encoder_;
  std::size_t next_ = 0;
};

struct Measured {
  std::string name;
  std::size_t veldo = 0;
  int floor = 0;
  std::size_t frames = 0;  // how many updates the host sent
};

const veldo::host::TerminalDescription& Xterm() {
  static const veldo::host::TerminalDescription d =
      veldo::host::LoadTerminalDescription("xterm-256color");
  return d;
}

// Runs the actions from the start of the program and measures each named one: the host's
// bytes, and the floor from what the terminal showed before it to the screen after it. Aborts
// when the model terminal does not show what the host meant. kept: where given, each named
// action's frames, each with the encoder's state before it, are added to it.
struct KeptAction {
  std::string name;
  std::vector<Frame> frames;
};
std::vector<Measured> Measure(const std::vector<Action>& actions, int profile, bool bce,
                              bool mouse = false, std::vector<KeptAction>* kept = nullptr) {
  const veldo::host::TerminalDescription& d = Xterm();
  std::ostringstream out;
  CountingHost host(
      actions, out,
      ScreenEncoder(veldo::host::ColourMode::kTheme16, d.hide_cursor, d.show_cursor, bce));
  host.keep_states = kept != nullptr;
  veldo::host::DirectoryDisk disk(VELDO_BENCH_DATA_DIR);
  veldo::host::FilePrinter printer;
  pc::Machine machine(host, disk, printer);
  if (mouse) machine.Mouse().Install(2);
  veldo::app::Program program(machine);
  program.Run({0, "C:", profile});

  std::vector<Measured> result;
  ModelTerminal terminal;
  const int hide = static_cast<int>(d.hide_cursor.size());
  const int show = static_cast<int>(d.show_cursor.size());
  for (std::size_t k = 0; k < actions.size() && k + 1 < host.begins.size(); ++k) {
    const std::size_t first = k == 0 ? 0 : host.begins[k], end = host.begins[k + 1];
    Measured m{actions[k].name};
    if (end > first && !m.name.empty()) {
      m.floor = FloorBytes(terminal, host.frames[end - 1].screen, bce, hide, show);
    }
    for (std::size_t f = first; f < end; ++f) {
      std::string error;
      if (!terminal.Apply(host.frames[f].bytes, bce, &error) ||
          !terminal.Shows(host.frames[f].screen, &error)) {
        std::fprintf(stderr, "%s: the terminal does not show the frame: %s\n",
                     actions[k].name.c_str(), error.c_str());
        std::abort();
      }
      m.veldo += host.frames[f].bytes.size();
      ++m.frames;
    }
    if (!m.name.empty()) result.push_back(m);
    if (kept != nullptr && !m.name.empty()) {
      kept->push_back({m.name, std::vector<Frame>(host.frames.begin() + static_cast<long>(first),
                                                  host.frames.begin() + static_cast<long>(end))});
    }
  }
  return result;
}

std::vector<std::string> Times(int n, const std::string& step) {
  return std::vector<std::string>(static_cast<std::size_t>(n), step);
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The sessions measured: each from the start of the program, its whole screens and, where
// they come on the way, the highlight moves.
const std::vector<std::vector<Action>>& Sessions() {
  static const std::vector<std::vector<Action>> sessions = {
      {{"first_paint", {}},
       {"main_menu", {"ENTER"}},
       {"down", {"DOWN"}},
       {"up", {"UP"}},
       {"menu_to_page", {"ENTER"}},  // the ten commandments, a reading page of two screens
       {"page_to_page", {"ENTER"}},
       {"page_to_menu", {"ESC"}},
       {"", Times(6, "DOWN")},
       {"menu_to_nutrition", {"ENTER"}},
       {"nutrition_to_page", {"ENTER"}},  // feeding
       {"page_to_nutrition", {"ESC"}}},
      {{"", {"ENTER"}},
       {"", Times(2, "DOWN")},
       {"menu_to_breeds", {"ENTER"}},
       {"breeds_to_list", {"ENTER"}},
       {"list_to_breed_page", {"ENTER"}},
       {"breed_page_to_next", {"type:N"}},
       {"breed_page_to_breeds", {"type:B"}},
       {"breeds_to_menu", {"ESC"}}},
      {{"", {"ENTER", "DOWN"}},
       {"menu_to_advisor", {"ENTER"}},
       {"advisor_questions", {"ENTER"}},
       {"questions_to_results", {"END"}},
       {"results_to_questions", {"ESC"}}},
      {{"", Join({{"ENTER"}, Times(5, "DOWN")})},
       {"menu_to_documents", {"ENTER"}},
       {"documents_to_prompt", {"ENTER"}},
       {"", {"type:rex", "ENTER"}},
       {"form_opened", {"type:Y"}},
       {"form_closed", {"ESC"}}},
  };
  return sessions;
}

// state.range(0): 1 when the terminal erases with the background colour (bce, as xterm), 0
// when it does not (as tmux's description says); state.range(1): the display profile, 0 colour
// text, -1 monochrome text. Counters per action: the host's bytes, the floor, their ratio.
void BM_TerminalWholeScreens(benchmark::State& state) {
  const bool bce = state.range(0) != 0;
  const int profile = static_cast<int>(state.range(1));
  std::vector<Measured> all;
  for (auto _ : state) {
    all.clear();
    for (const auto& session : Sessions()) {
      for (const Measured& m : Measure(session, profile, bce)) all.push_back(m);
    }
  }
  double worst = 0;
  for (const Measured& m : all) {
    const double ratio = m.floor > 0 ? static_cast<double>(m.veldo) / m.floor : 1.0;
    state.counters[m.name + ".veldo"] = static_cast<double>(m.veldo);
    state.counters[m.name + ".floor"] = m.floor;
    state.counters[m.name + ".x_floor"] = ratio;
    state.counters[m.name + ".frames"] = static_cast<double>(m.frames);
    if (m.name != "down" && m.name != "up") worst = std::max(worst, ratio);
  }
  state.counters["worst_whole_screen.x_floor"] = worst;
}
BENCHMARK(BM_TerminalWholeScreens)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, -1})
    ->Args({0, -1})
    ->Iterations(1);

// The encoder's time for a whole new screen: each frame of the whole-screen actions above
// encoded again from the state the encoder was in before it (state.range(2) 0: every change of
// screen, the highlight moves left out; 1: the first paint alone). state.range(0) and (1) as
// above. per_screen: the time per action (the encoder's work for one whole new screen);
// bytes: what the encoder sends for them all.
void BM_TerminalEncodeWholeScreens(benchmark::State& state) {
  const bool bce = state.range(0) != 0;
  const int profile = static_cast<int>(state.range(1));
  const bool first_paint = state.range(2) != 0;
  std::vector<KeptAction> kept;
  for (const auto& session : Sessions()) Measure(session, profile, bce, false, &kept);
  std::erase_if(kept, [&](const KeptAction& a) {
    return a.name == "down" || a.name == "up" || (a.name == "first_paint") != first_paint;
  });
  std::string out;
  out.reserve(1 << 16);
  std::size_t bytes = 0;
  // One encoder taking each state in turn, as the host keeps one for the session.
  ScreenEncoder encoder = *kept.front().frames.front().before;
  for (auto _ : state) {
    bytes = 0;
    for (const KeptAction& action : kept) {
      for (const Frame& frame : action.frames) {
        encoder = *frame.before;
        out.clear();
        encoder.Encode(frame.screen, out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
      }
    }
  }
  state.counters["per_screen"] = benchmark::Counter(
      static_cast<double>(kept.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["screens"] = static_cast<double>(kept.size());
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TerminalEncodeWholeScreens)
    ->ArgsProduct({{1, 0}, {0, -1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The opening screen's first paint, the main menu, one Up or Down, and a pointer highlight
// (which redraws the page of items). state.range(0): 1 with bce, 0 without.
void BM_TerminalBytes(benchmark::State& state) {
  const bool bce = state.range(0) != 0;
  std::vector<Measured> keys, pointer;
  for (auto _ : state) {
    keys =
        Measure({{"first_paint", {}}, {"main_menu", {"ENTER"}}, {"down", {"DOWN"}}, {"up", {"UP"}}},
                0, bce);
    pointer = Measure({{"", {}}, {"", {"ENTER"}}, {"pointer_highlight", {"cell:left:12,35"}}}, 0,
                      bce, true);
  }
  for (const auto* list : {&keys, &pointer}) {
    for (const Measured& m : *list) state.counters[m.name] = static_cast<double>(m.veldo);
  }
}
BENCHMARK(BM_TerminalBytes)->Arg(1)->Arg(0)->Iterations(1);

// A character typed into a form where the cursor stands: the floor is the character itself,
// one byte. x_floor is the bytes sent over that.
void BM_TerminalBytesTypedCharacter(benchmark::State& state) {
  const bool bce = state.range(0) != 0;
  std::vector<Measured> typed;
  for (auto _ : state) {
    typed = Measure(
        {{"",
          Join({{"ENTER"}, Times(5, "DOWN"), {"ENTER", "ENTER", "type:rex", "ENTER", "type:Y"}})},
         {"", {"type:a"}},
         {"", {"type:b"}},
         {"typed_character", {"type:c"}}},
        0, bce);
  }
  if (!typed.empty()) {
    state.counters["typed_character"] = static_cast<double>(typed.back().veldo);
    state.counters["floor"] = typed.back().floor;
    state.counters["x_floor"] = static_cast<double>(typed.back().veldo) / 1.0;
  }
}
BENCHMARK(BM_TerminalBytesTypedCharacter)->Arg(1)->Arg(0)->Iterations(1);

}  // namespace
