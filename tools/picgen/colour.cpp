// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace veldo::picgen {

Rgb ParseHex(const std::string& text) {
  if (text.size() != 7 || text[0] != '#')
    throw std::invalid_argument("colour \"" + text + "\" is not #rrggbb");
  unsigned value = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    char ch = text[i];
    unsigned digit;
    if (ch >= '0' && ch <= '9')
      digit = static_cast<unsigned>(ch - '0');
    else if (ch >= 'a' && ch <= 'f')
      digit = static_cast<unsigned>(ch - 'a' + 10);
    else if (ch >= 'A' && ch <= 'F')
      digit = static_cast<unsigned>(ch - 'A' + 10);
    else
      throw std::invalid_argument("colour \"" + text + "\" is not #rrggbb");
    value = value * 16 + digit;
  }
  return Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>((value >> 8) & 0xFF),
             static_cast<std::uint8_t>(value & 0xFF)};
}

std::string ToHex(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

double DisplayFraction(std::uint8_t component) {
  const double six_bit = std::floor(component / 4.0 + 0.5);
  return std::min(six_bit, 63.0) / 63.0;
}

double Luminance(Rgb c) {
  auto lin = [](std::uint8_t v) {
    double s = DisplayFraction(v);
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double ContrastRatio(Rgb a, Rgb b) {
  double la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

Rgb ToHeaderColour(Rgb c) {
  auto round4 = [](std::uint8_t v) {
    int r = (v + 2) / 4 * 4;
    return static_cast<std::uint8_t>(std::min(r, 252));
  };
  return Rgb{round4(c.r), round4(c.g), round4(c.b)};
}

Rgb Mix(Rgb a, Rgb b, double t) {
  auto m = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(x + (y - x) * t), 0L, 255L));
  };
  return Rgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

Rgb MidToneFor(Rgb hue, Rgb light, Rgb dark) {
  // Walk the hue's brightness from black to white, then try small changes of each component
  // around the best step: the 6-bit steps of green alone are coarser than the window in which
  // both contrasts pass.
  auto score = [&](Rgb c) { return std::min(ContrastRatio(c, light), ContrastRatio(c, dark)); };
  Rgb best{};
  double best_score = 0;
  const double peak = std::max({hue.r, hue.g, hue.b, std::uint8_t{1}});
  for (int step = 1; step <= 252; ++step) {
    double k = step / peak;
    auto s = [k](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(252.0, v * k)); };
    Rgb c = ToHeaderColour(Rgb{s(hue.r), s(hue.g), s(hue.b)});
    if (double sc = score(c); sc > best_score) best_score = sc, best = c;
  }
  // Among the small changes that pass comfortably, keep the one nearest the hue's own step.
  const Rgb centre = best;
  int best_distance = 1 << 30;
  if (best_score >= 4.55) best_distance = 0;
  for (int dr = -4; dr <= 4; ++dr) {
    for (int dg = -2; dg <= 2; ++dg) {
      for (int db = -6; db <= 6; ++db) {
        auto add = [](std::uint8_t v, int d) {
          return static_cast<std::uint8_t>(std::clamp(v + 4 * d, 0, 252));
        };
        Rgb c{add(centre.r, dr), add(centre.g, dg), add(centre.b, db)};
        double sc = score(c);
        int distance = 3 * std::abs(dg) + 2 * std::abs(dr) + std::abs(db);
        bool passes = sc >= 4.55;
        if ((passes && distance < best_distance) || (best_distance == 1 << 30 && sc > best_score)) {
          best = c, best_score = sc;
          if (passes) best_distance = distance;
        }
      }
    }
  }
  return best;
}

}  // namespace veldo::picgen
