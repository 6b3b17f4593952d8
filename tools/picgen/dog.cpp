// SPDX-License-Identifier: GPL-3.0-or-later
#include "dog.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>

#include "colour.h"

namespace veldo::picgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kH = 100;  // withers height: the unit of every body measure

using P = Point;

P operator+(P a, P b) {
  return {a.x + b.x, a.y + b.y};
}
P operator-(P a, P b) {
  return {a.x - b.x, a.y - b.y};
}
P operator*(P a, double k) {
  return {a.x * k, a.y * k};
}
P Lerp(P a, P b, double t) {
  return a + (b - a) * t;
}
double Len(P a) {
  return std::hypot(a.x, a.y);
}
P Unit(P a) {
  double l = Len(a);
  return l > 1e-9 ? a * (1 / l) : P{0, 1};
}
P Perp(P a) {
  return {-a.y, a.x};
}
P Rotate(P a, double degrees) {
  double r = degrees * kPi / 180, c = std::cos(r), s = std::sin(r);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}

// Deterministic random numbers: the same description always gives the same picture.
class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  double Uniform(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(engine_() >> 8) / static_cast<double>(1u << 24));
  }

 private:
  std::mt19937 engine_;
};

void SetColour(cairo_t* cr, Rgb c, double alpha = 1) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

Rgb Darker(Rgb c, double t) {
  return Mix(c, Rgb{0, 0, 0}, t);
}

// A smooth curve through the points (Catmull-Rom turned into Bezier segments).
void Spline(cairo_t* cr, const std::vector<P>& pts, bool closed, bool move = true) {
  const std::size_t n = pts.size();
  if (n < 2) return;
  auto at = [&](long i) -> P {
    if (closed)
      return pts[static_cast<std::size_t>((i % static_cast<long>(n) + static_cast<long>(n)) %
                                          static_cast<long>(n))];
    return pts[static_cast<std::size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
  };
  if (move)
    cairo_move_to(cr, pts[0].x, pts[0].y);
  else
    cairo_line_to(cr, pts[0].x, pts[0].y);
  const long segments = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
  for (long i = 0; i < segments; ++i) {
    P p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    P c1 = p1 + (p2 - p0) * (1.0 / 6), c2 = p2 - (p3 - p1) * (1.0 / 6);
    cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p2.x, p2.y);
  }
  if (closed) cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, P c, double rx, double ry, double angle = 0) {
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, angle * kPi / 180);
  cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// A limb or tail: a spine with a width at each point, rounded at both ends.
std::vector<P> TubeOutline(const std::vector<P>& spine, const std::vector<double>& width) {
  std::vector<P> left, right;
  for (std::size_t i = 0; i < spine.size(); ++i) {
    P dir = i + 1 < spine.size() ? spine[i + 1] - spine[i] : spine[i] - spine[i - 1];
    if (i > 0 && i + 1 < spine.size())
      dir = Unit(spine[i + 1] - spine[i]) + Unit(spine[i] - spine[i - 1]);
    P n = Perp(Unit(dir)) * (width[i] / 2);
    left.push_back(spine[i] + n);
    right.push_back(spine[i] - n);
  }
  std::vector<P> out(left);
  P tip = spine.back() + Unit(spine.back() - spine[spine.size() - 2]) * (width.back() * 0.3);
  out.push_back(tip);
  for (std::size_t i = right.size(); i-- > 0;) out.push_back(right[i]);
  P root = spine.front() - Unit(spine[1] - spine[0]) * (width.front() * 0.4);
  out.push_back(root);
  return out;
}

struct Leg {
  std::vector<P> spine;
  std::vector<double> width;
  P foot;
  double bone = 10;
};

enum class Coat { kSmooth, kWire, kLong, kCurly, kFluffy, kHairless, kDouble };

Coat ParseCoat(const ArtDescription& desc) {
  std::string w = desc.Word("coat.type", "smooth");
  if (w == "smooth") return Coat::kSmooth;
  if (w == "wire") return Coat::kWire;
  if (w == "long") return Coat::kLong;
  if (w == "curly") return Coat::kCurly;
  if (w == "fluffy") return Coat::kFluffy;
  if (w == "hairless") return Coat::kHairless;
  if (w == "double") return Coat::kDouble;
  throw std::runtime_error(desc.Source() + ": unknown coat.type \"" + w + "\"");
}

// The figure: every measure and point of the dog in body units (withers height 100, ground at
// y = 0, the front of the chest at x = 0, the dog facing towards negative x).
struct Figure {
  const ArtDescription& desc;
  explicit Figure(const ArtDescription& s) : desc(s) {}
  double N(const std::string& key, double fallback) const { return desc.Number(key, fallback); }

  double L = 110, chest = 50, tuck = 42, slope = 0, bone = 11;
  P withers, croup, tailset, buttock, chest_front, brisket, loin, neck_front, hip, stifle, elbow;
  Leg front_near, front_far, hind_near, hind_far;
  // Head: its own frame (origin at the top of the occiput, x forward is negative).
  P occiput;
  double head_tilt = 0;
  double hl = 42, sl = 23, ml = 19, hd = 26, stop = 5, md = 17, dome = 2, flews = 2, jaw = 0;
  P eye_local, nose_local, ear_local, throat_local;
  Coat coat = Coat::kSmooth;

  P Head(P local) const { return occiput + Rotate(local, head_tilt); }

  void Build() {
    L = N("body.length", 110);
    chest = N("body.chest", 50);
    tuck = N("body.tuck", 42);
    slope = N("body.slope", 0);
    bone = N("leg.bone", 11);
    coat = ParseCoat(desc);
    withers = {N("body.withers", 0.22) * L, -kH};
    croup = {0.8 * L, -kH + slope + N("body.croup", 0)};
    tailset = {L - N("tail.inset", 3), -kH + slope + N("tail.set", 6)};
    buttock = {L, -kH * 0.68 + slope * 0.6};
    chest_front = {-N("body.prow", 2), -kH + chest * 0.48};
    brisket = {0.3 * L, -kH + chest};
    loin = {0.7 * L, -tuck};
    neck_front = {0.05 * L, -kH + chest * 0.22};
    const double leg_h = kH - chest;  // elbow to ground
    // Front legs: shoulder, elbow, wrist, pastern, with the bow of the short-legged breeds.
    const double bow = N("leg.bow", 0);
    const double fx = N("leg.front", 0.24) * L;
    elbow = {fx + 0.02 * L, -kH + chest - 4};
    auto front = [&](double dx) {
      Leg leg;
      leg.bone = bone;
      leg.spine = {{fx - 0.02 * L + dx, -kH * 0.72},
                   {fx + 0.02 * L + dx, -kH + chest - 2},
                   {fx + dx - bow, -leg_h * 0.45},
                   {fx + dx - 0.3 * bow, -std::max(7.0, leg_h * 0.16)},
                   {fx - 0.03 * L * N("leg.pastern", 1) + dx, -bone * 0.5}};
      // Broad at the elbow, the forearm tapering to a slimmer wrist and pastern.
      leg.width = {bone * 2.1, bone * 1.45, bone * 1.02, bone * 0.82, bone * 0.86};
      leg.foot = leg.spine.back();
      return leg;
    };
    front_near = front(0);
    front_far = front(N("leg.front_spread", 0.07) * L);
    // Hind legs: hip, stifle, hock, foot; angulation moves the stifle forward and the hock back.
    const double ang = N("leg.angulation", 1);
    const double hx = N("leg.hind", 0.86) * L;
    const double hind_h = std::min(kH * 0.68, tuck + 20);
    hip = {hx, -hind_h};
    stifle = {hx - 0.1 * L * ang, -std::max(tuck * 0.7, hind_h * 0.5)};
    auto hind = [&](double dx) {
      Leg leg;
      leg.bone = bone;
      double hock_y = -std::max(8.0, hind_h * 0.26 * N("leg.hock", 1));
      leg.spine = {{hx + dx, -hind_h + 2},
                   {stifle.x + dx, stifle.y},
                   {hx + 0.07 * L * ang + dx, hock_y},
                   {hx + 0.035 * L * ang + dx, -bone * 0.5}};
      // Heavy bone thickens the lower leg more than the thigh, which would otherwise swell
      // into the body's outline.
      const double heavy = std::max(0.0, bone - 11);
      leg.width = {(bone * 3.4 - heavy * 1.8) * N("leg.thigh", 1),
                   (bone * 2.1 - heavy * 0.9) * N("leg.thigh", 1), bone * 0.86, bone * 0.84};
      leg.foot = leg.spine.back();
      return leg;
    };
    hind_near = hind(0);
    hind_far = hind(-N("leg.hind_spread", 0.08) * L);

    // Head.
    hl = N("head.length", 46) * N("head.scale", 1.15);
    const double mr = N("head.muzzle", 0.45);
    sl = hl * (1 - mr);
    ml = hl * mr;
    hd = N("head.depth", 0.62) * hl;
    stop = N("head.stop", 0.12) * hl;
    md = N("head.muzzle_depth", 0.42) * hl;
    dome = N("head.dome", 0.05) * hl;
    flews = N("head.flews", 0.05) * hl;
    jaw = N("head.jaw", 0) * hl;
    head_tilt = N("head.tilt", 8);
    const double na = N("neck.angle", 45) * kPi / 180;
    const double nl = N("neck.length", 30);
    occiput =
        withers + P{-std::cos(na) * nl, -std::sin(na) * nl} + P{N("head.x", 0), N("head.y", 0)};
    eye_local = {-sl * 0.86 + N("eye.x", 0), std::max(stop * 0.75, hd * 0.2) + N("eye.y", 0)};
    nose_local = {-hl + 0.045 * hl, stop + N("head.muzzle_slope", 0.03) * hl + md * 0.16};
    ear_local = {-sl * 0.2 + N("ear.x", 0), 0.06 * hl + N("ear.y", 0)};
    throat_local = {-sl * 0.3, hd};
  }

  // --- paths, in body units -------------------------------------------------------------

  void Torso(cairo_t* cr) const {
    const double dip = N("body.topline", 0);  // positive: a dip behind the withers
    const double rump = N("body.rump", 1);
    const double tuck_y = -tuck;
    std::vector<P> pts{
        {withers.x - 0.02 * L, -kH - 1},
        {0.5 * L, -kH + slope * 0.45 + dip},
        {croup.x, croup.y},
        {0.93 * L, croup.y + 3 + 3 * rump},
        {L, buttock.y},
        {0.97 * L, -std::max(tuck + 10, kH * 0.5)},
        {0.86 * L, std::min(tuck_y - 6, -kH * 0.42)},
        {loin.x, loin.y},
        {0.5 * L, Lerp(brisket, loin, 0.45).y + 2},
        {brisket.x, brisket.y},
        {0.12 * L, -kH + chest * 0.93},
        {chest_front.x, chest_front.y},
        {neck_front.x, neck_front.y},
    };
    cairo_new_sub_path(cr);
    Spline(cr, pts, true);
  }

  void Neck(cairo_t* cr) const {
    const double thick = N("neck.thick", 1);
    P top0 = withers + P{2, 1};
    P top1 = Head({-sl * 0.15, hd * 0.05});
    P bot1 = Head({-sl * 0.5, hd * 0.85});
    P bot0 = neck_front + P{-1, 4};
    P crest = Lerp(top0, top1, 0.5) + Unit(Perp(top1 - top0)) * (-4 * N("neck.crest", 1));
    P dew = Lerp(bot0, bot1, 0.5) + Unit(Perp(bot1 - bot0)) * (3 * thick);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, top0.x, top0.y);
    cairo_curve_to(cr, crest.x, crest.y, crest.x, crest.y, top1.x, top1.y);
    cairo_line_to(cr, bot1.x, bot1.y);
    cairo_curve_to(cr, dew.x, dew.y, dew.x, dew.y, bot0.x, bot0.y);
    P inner = Lerp(top0, bot0, 0.5) + P{8, 0};
    cairo_line_to(cr, inner.x, inner.y);
    cairo_close_path(cr);
  }

  std::vector<P> HeadOutline() const {
    const double slope_m = N("head.muzzle_slope", 0.03) * hl;
    const double nose_up = N("head.nose_up", 0) * hl;
    std::vector<P> local = {
        {0, 0},
        {-sl * 0.45, -dome},
        {-sl * 0.88, -dome * 0.45},
        {-sl - ml * 0.06, stop * 0.7},
        {-sl - ml * 0.35, stop + slope_m * 0.35},
        {-hl + 0.02 * hl, stop + slope_m - nose_up},
        {-hl - 0.01 * hl, stop + slope_m + md * 0.32 - nose_up},
        {-hl + 0.03 * hl - jaw * 0.3, stop + md * 0.82},
        {-hl + ml * 0.4, stop + md + flews},
        {-sl * 0.95, stop + md * 0.95 + flews * 0.4},
        {-sl * 0.55, hd * 0.98},
        {-sl * 0.05, hd * 0.75},
        {sl * 0.08, hd * 0.3},
    };
    if (jaw > 0) {
      // An undershot jaw: the chin juts forward past the nose.
      local[7] = P{-hl - jaw * 0.45, stop + md * 0.8};
      local.insert(local.begin() + 8, P{-hl - jaw * 0.3, stop + md + jaw * 0.15});
    }
    std::vector<P> out;
    for (P p : local) out.push_back(Head(p));
    return out;
  }

  void HeadShape(cairo_t* cr) const {
    cairo_new_sub_path(cr);
    Spline(cr, HeadOutline(), true);
    // Cheek and skull mass.
    Ellipse(cr, Head({-sl * 0.5, hd * 0.45}), sl * 0.55, hd * 0.48, head_tilt);
  }

  void LegShape(cairo_t* cr, const Leg& leg) const {
    cairo_new_sub_path(cr);
    Spline(cr, TubeOutline(leg.spine, leg.width), true);
    const double paw = N("leg.paw", 1);
    Ellipse(cr, leg.foot + P{-leg.bone * 0.35 * paw, -leg.bone * 0.05}, leg.bone * 0.72 * paw,
            leg.bone * 0.45);
  }

  // The tail's spine from the tail set, by carriage.
  std::vector<P> TailSpine() const {
    const std::string type = desc.Word("tail.type", "low");
    const double tl = N("tail.length", 45);
    const double a = N("tail.angle", 0);
    std::vector<P> rel;
    if (type == "low")
      rel = {{0, 0}, {0.3, 0.25}, {0.42, 0.6}, {0.45, 0.95}};
    else if (type == "whip")
      rel = {{0, 0}, {0.18, 0.3}, {0.22, 0.7}, {0.3, 0.92}, {0.42, 0.98}};
    else if (type == "level")
      rel = {{0, 0}, {0.4, 0.05}, {0.7, 0.16}, {0.98, 0.3}};
    else if (type == "up")
      rel = {{0, 0}, {0.18, -0.35}, {0.22, -0.7}, {0.16, -0.98}};
    else if (type == "sickle")
      rel = {{0, 0}, {0.2, -0.4}, {0.12, -0.75}, {-0.12, -0.88}, {-0.3, -0.78}};
    else if (type == "curl")
      rel = {{0, 0}, {0.12, -0.3}, {0.02, -0.55}, {-0.22, -0.55}, {-0.3, -0.35}, {-0.18, -0.2}};
    else if (type == "plume")
      rel = {{0, 0}, {0.08, -0.4}, {-0.12, -0.75}, {-0.45, -0.85}, {-0.75, -0.7}};
    else if (type == "ring")
      rel = {{0, 0}, {0.15, 0.35}, {0.25, 0.7}, {0.45, 0.78}, {0.5, 0.55}, {0.38, 0.45}};
    else if (type == "bob")
      rel = {{0, 0}, {0.5, -0.2}, {0.9, -0.25}};
    else if (type == "screw")
      rel = {{0, 0}, {0.4, 0.3}, {0.55, 0.7}, {0.4, 0.95}};
    else if (type == "none")
      return {};
    else
      throw std::runtime_error(desc.Source() + ": unknown tail.type \"" + type + "\"");
    std::vector<P> out;
    for (P r : rel) out.push_back(tailset + Rotate(r * tl, a));
    return out;
  }

  std::vector<double> TailWidths(std::size_t n) const {
    const double base = N("tail.thick", 1) * bone * 1.1;
    std::vector<double> w;
    for (std::size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / static_cast<double>(n - 1);
      w.push_back(base * (1 - t * N("tail.taper", 0.7)));
    }
    return w;
  }

  void TailShape(cairo_t* cr) const {
    auto spine = TailSpine();
    if (spine.size() < 2) return;
    cairo_new_sub_path(cr);
    Spline(cr, TubeOutline(spine, TailWidths(spine.size())), true);
  }

  // Ear shape in the head frame, by type; `far` draws the far ear of a pair.
  std::vector<P> EarOutline(bool far) const {
    const std::string type = desc.Word("ear.type", "drop");
    const double size = N("ear.size", 1) * hl;
    const double tilt = N("ear.angle", 0);
    P b = ear_local + (far ? P{-0.12 * hl, -0.02 * hl} : P{0, 0});
    std::vector<P> rel;
    if (type == "prick")
      rel = {{-0.2, 0.05}, {-0.12, -0.35}, {0.04, -0.62}, {0.14, -0.4}, {0.2, 0.02}};
    else if (type == "bat")
      rel = {{-0.25, 0.05}, {-0.22, -0.4}, {0.02, -0.72}, {0.2, -0.45}, {0.3, 0.05}};
    else if (type == "semi")
      rel = {{-0.18, 0.05}, {-0.1, -0.28}, {-0.1, -0.42}, {-0.22, -0.3},
             {0.04, -0.45}, {0.16, -0.3},  {0.18, 0.03}};
    else if (type == "drop")
      rel = {{-0.22, -0.04}, {-0.05, -0.1}, {0.14, -0.02},
             {0.1, 0.3},     {-0.08, 0.45}, {-0.24, 0.22}};
    else if (type == "pendant")
      rel = {{-0.2, -0.05}, {0.0, -0.1},  {0.18, 0.02}, {0.2, 0.5},
             {0.08, 0.95},  {-0.12, 1.0}, {-0.24, 0.6}, {-0.22, 0.15}};
    else if (type == "button")
      rel = {{0.12, 0.04},  {0.02, -0.2}, {-0.16, -0.18},
             {-0.36, 0.05}, {-0.3, 0.14}, {-0.08, 0.05}};
    else if (type == "rose")
      rel = {{-0.1, 0.02}, {0.0, -0.14}, {0.22, -0.16}, {0.42, -0.08}, {0.3, 0.0}, {0.12, 0.06}};
    else
      throw std::runtime_error(desc.Source() + ": unknown ear.type \"" + type + "\"");
    std::vector<P> out;
    for (P r : rel) out.push_back(Head(b + Rotate(r * size, tilt)));
    return out;
  }

  bool EarsBehindHead() const {
    std::string type = desc.Word("ear.type", "drop");
    return type == "prick" || type == "bat" || type == "semi";
  }
};

// --- hair ---------------------------------------------------------------------------------

// The points of a path's outline, one every `step` units.
std::vector<P> Outline(cairo_t* cr, const std::function<void(cairo_t*)>& path, double step) {
  // The path being built by the caller is kept.
  cairo_path_t* kept = cairo_copy_path(cr);
  cairo_new_path(cr);
  path(cr);
  cairo_path_t* flat = cairo_copy_path_flat(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, kept);
  cairo_path_destroy(kept);
  std::vector<P> raw;
  for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
    const cairo_path_data_t& d = flat->data[i];
    if (d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO) {
      raw.push_back(P{flat->data[i + 1].point.x, flat->data[i + 1].point.y});
    }
  }
  cairo_path_destroy(flat);
  std::vector<P> out;
  double carry = 0;
  for (std::size_t i = 1; i < raw.size(); ++i) {
    P a = raw[i - 1], b = raw[i];
    double len = Len(b - a);
    double t = carry;
    while (t < len) {
      out.push_back(Lerp(a, b, t / len));
      t += step;
    }
    carry = t - len;
  }
  return out;
}

// Locks of hair hanging from a base line in the direction `dir`: a closed shape from the base
// line out to ragged tips.
void Fringe(cairo_t* cr, const std::vector<P>& base, P dir, double length, double spacing,
            Random& rnd, double raggedness = 0.35) {
  if (base.size() < 2 || length <= 0) return;
  std::vector<P> edge;
  for (std::size_t i = 0; i + 1 < base.size(); ++i) {
    double seg = Len(base[i + 1] - base[i]);
    int n = std::max(1, static_cast<int>(seg / spacing));
    for (int k = 0; k < n; ++k)
      edge.push_back(Lerp(base[i], base[i + 1], static_cast<double>(k) / n));
  }
  edge.push_back(base.back());
  std::vector<P> shape;
  for (P p : edge) shape.push_back(p - dir * (length * 0.15));
  P d = Unit(dir);
  for (std::size_t i = edge.size(); i-- > 0;) {
    double tip = length * rnd.Uniform(1 - raggedness, 1);
    P t = edge[i] + d * tip + Perp(d) * rnd.Uniform(-spacing * 0.3, spacing * 0.3);
    shape.push_back(t);
    if (i > 0) {
      P mid = Lerp(edge[i], edge[i - 1], 0.5) + d * (tip * rnd.Uniform(0.55, 0.75));
      shape.push_back(mid);
    }
  }
  cairo_new_sub_path(cr);
  Spline(cr, shape, true);
}

// Bumps or spikes along the outline of a shape, pointing outwards (away from `centre`).
void Tufts(cairo_t* cr, const std::vector<P>& outline, P centre, double size, bool spiky,
           Random& rnd, P flow = {0.35, 0.45}) {
  for (std::size_t i = 0; i < outline.size(); ++i) {
    P p = outline[i];
    P out = Unit(p - centre);
    if (spiky) {
      P tangent =
          Unit(outline[(i + 1) % outline.size()] - outline[i == 0 ? outline.size() - 1 : i - 1]);
      P dir = Unit(out + flow);
      double s = size * rnd.Uniform(0.6, 1.2);
      P a = p + tangent * (size * 0.45), b = p - tangent * (size * 0.45);
      P tip = p + dir * s;
      cairo_new_sub_path(cr);
      cairo_move_to(cr, a.x, a.y);
      cairo_line_to(cr, tip.x, tip.y);
      cairo_line_to(cr, b.x, b.y);
      cairo_close_path(cr);
    } else {
      Ellipse(cr, p + out * (size * 0.15), size * rnd.Uniform(0.75, 1.1),
              size * rnd.Uniform(0.75, 1.1));
    }
  }
}

// --- the drawing ----------------------------------------------------------------------------

// Fills each closed shape of the current path on its own, so shapes drawn in either direction
// add up instead of cutting holes where they overlap.
void FillEach(cairo_t* cr) {
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  int start = 0;
  auto flush = [&](int end) {
    if (end <= start) return;
    cairo_path_t part{CAIRO_STATUS_SUCCESS, path->data + start, end - start};
    cairo_append_path(cr, &part);
    cairo_fill(cr);
  };
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    if (path->data[i].header.type == CAIRO_PATH_MOVE_TO && i > start) {
      flush(i);
      start = i;
    }
  }
  flush(path->num_data);
  cairo_path_destroy(path);
}

struct Part {
  std::function<void(cairo_t*)> path;
  Rgb colour;
};

class Painter {
 public:
  Painter(cairo_t* cr, const ArtDescription& desc, const Figure& fig, double unit_px)
      : cr_(cr),
        desc_(desc),
        f_(fig),
        rnd_(static_cast<unsigned>(desc.Number("seed", 7))),
        px_(1 / unit_px) {
    base_ = desc.Colour("coat.colour", Rgb{200, 150, 90});
    outline_ = desc.Colour("outline", Darker(base_, 0.72));
    ow_ = desc.Number("outline.width", 1.25) * px_;
  }

  void Draw() {
    const bool ears_behind = f_.EarsBehindHead();
    // The far side: legs (and a second ear for upright ears) in shade.
    {
      std::vector<Part> far{{[this](cairo_t* c) { f_.LegShape(c, f_.front_far); }, base_},
                            {[this](cairo_t* c) { f_.LegShape(c, f_.hind_far); }, base_}};
      if (desc_.Word("tail.side", "near") == "far")
        far.push_back({[this](cairo_t* c) { f_.TailShape(c); }, base_});
      AddFootHair(far, {&f_.front_far, &f_.hind_far});
      Layer(
          far,
          [this] {
            Marks("mark", true);
            Feathering(true);
            Shade(0.3);
          },
          true);
    }
    if (ears_behind) EarLayer(true);
    // The body.
    std::vector<Part> body{{[this](cairo_t* c) { f_.Torso(c); }, base_},
                           {[this](cairo_t* c) { f_.Neck(c); }, base_},
                           {[this](cairo_t* c) { f_.HeadShape(c); }, base_},
                           {[this](cairo_t* c) { f_.LegShape(c, f_.front_near); }, base_},
                           {[this](cairo_t* c) { f_.LegShape(c, f_.hind_near); }, base_}};
    if (desc_.Word("tail.side", "near") == "near")
      body.push_back({[this](cairo_t* c) { f_.TailShape(c); }, base_});
    AddCoatParts(body);
    AddFootHair(body, {&f_.front_near, &f_.hind_near});
    Layer(
        body,
        [this] {
          Marks("mark", false);
          Texture();
          Shade(0);
          Contours();
          LegLines();
        },
        false);
    EarLayer(false);
    Face();
    Overs();
  }

 private:
  // Outlines of every part first, then the fills over them, so overlapping parts read as one
  // shape; `decorate` paints markings, texture and shading onto the fills only.
  void Layer(const std::vector<Part>& parts, const std::function<void()>& decorate, bool far) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr_, ow_ * 2);
    for (const Part& p : parts) {
      cairo_new_path(cr_);
      p.path(cr_);
      SetColour(cr_, far ? Darker(outline_, 0.2) : outline_);
      cairo_stroke(cr_);
    }
    // The layer's painting stays within the parts' bounds (the extent pass measures ink).
    cairo_new_path(cr_);
    for (const Part& p : parts) p.path(cr_);
    double x0, y0, x1, y1;
    cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
    cairo_new_path(cr_);
    cairo_save(cr_);
    cairo_rectangle(cr_, x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2);
    cairo_clip(cr_);
    cairo_push_group(cr_);
    for (const Part& p : parts) {
      cairo_new_path(cr_);
      p.path(cr_);
      SetColour(cr_, p.colour);
      FillEach(cr_);
    }
    cairo_set_operator(cr_, CAIRO_OPERATOR_ATOP);
    decorate();
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr_);
    cairo_paint(cr_);
    cairo_restore(cr_);
  }

  void EarLayer(bool far_ear) {
    if (desc_.Word("ear.type", "drop") == "none") return;
    const bool behind = f_.EarsBehindHead();
    if (far_ear && !behind) return;
    Rgb colour = desc_.Colour("ear.colour", base_);
    std::vector<Part> parts{{[this, far_ear](cairo_t* c) {
                               cairo_new_sub_path(c);
                               Spline(c, f_.EarOutline(far_ear), true);
                             },
                             colour}};
    const double feather = desc_.Number("feather.ears", 0);
    if (feather > 0) {
      parts.push_back({[this, far_ear, feather](cairo_t* c) {
                         auto ear = f_.EarOutline(far_ear);
                         std::vector<P> lower(ear.begin() + static_cast<long>(ear.size() / 3),
                                              ear.end());
                         Random r(11);
                         Fringe(c, lower, P{0.25, 1}, feather, 3.2, r, 0.45);
                       },
                       colour});
    }
    if (behind || !far_ear) {
      Layer(
          parts,
          [this, far_ear, behind] {
            if (behind) {
              // The inside of an upright ear.
              auto ear = f_.EarOutline(far_ear);
              std::vector<P> inner;
              P c{0, 0};
              for (P p : ear) c = c + p * (1.0 / static_cast<double>(ear.size()));
              for (P p : ear) inner.push_back(Lerp(c, p, 0.62) + P{-0.6, 1.2});
              cairo_new_path(cr_);
              Spline(cr_, inner, true);
              SetColour(cr_, desc_.Colour("ear.inner", Mix(base_, Rgb{120, 70, 60}, 0.5)), 0.85);
              cairo_fill(cr_);
            }
            Marks("earmark", false);
            EarTexture();
            Shade(far_ear ? 0.35 : 0);
          },
          far_ear);
    }
  }

  void EarTexture() {
    if (f_.coat == Coat::kSmooth || f_.coat == Coat::kHairless) return;
    Strands(f_.Head(f_.ear_local) + P{0, f_.hl * 0.3}, f_.hl * 0.5, f_.hl * 0.7, 60);
  }

  // Feathering, ruff, skirt and fluff: hair shapes added to the body.
  void AddCoatParts(std::vector<Part>& body) {
    const Rgb hair = desc_.Colour("feather.colour", base_);
    const double belly = desc_.Number("feather.belly", 0);
    if (belly > 0) {
      body.push_back({[this, belly](cairo_t* c) {
                        Random r(21);
                        std::vector<P> base{
                            f_.brisket + P{-0.1 * f_.L, -3}, f_.brisket + P{0.1 * f_.L, 0},
                            Lerp(f_.brisket, f_.loin, 0.6), f_.loin + P{0.04 * f_.L, -2}};
                        Fringe(c, base, P{0.15, 1}, belly, 3.5, r);
                      },
                      hair});
    }
    const double legs = desc_.Number("feather.legs", 0);
    if (legs > 0) {
      body.push_back({[this, legs](cairo_t* c) {
                        Random r(22);
                        const Leg& fl = f_.front_near;
                        std::vector<P> back_front{fl.spine[1] + P{fl.bone * 0.6, 0},
                                                  fl.spine[2] + P{fl.bone * 0.5, 0},
                                                  fl.spine[3] + P{fl.bone * 0.45, -2}};
                        Fringe(c, back_front, P{0.9, 0.5}, legs, 3, r);
                        const Leg& hl = f_.hind_near;
                        std::vector<P> trousers{f_.buttock + P{-2, 2},
                                                hl.spine[1] + P{hl.bone * 1.3, 4},
                                                hl.spine[2] + P{hl.bone * 0.4, -2}};
                        Fringe(c, trousers, P{0.8, 0.6}, legs * 1.1, 3, r);
                      },
                      hair});
    }
    const double chest = desc_.Number("feather.chest", 0);
    if (chest > 0) {
      body.push_back({[this, chest](cairo_t* c) {
                        Random r(23);
                        std::vector<P> base{f_.Head({-f_.sl * 0.5, f_.hd * 0.9}),
                                            f_.neck_front + P{-2, 0}, f_.chest_front + P{1, 0},
                                            f_.chest_front + P{4, f_.chest * 0.3}};
                        Fringe(c, base, P{-0.35, 1}, chest, 3.5, r);
                      },
                      hair});
    }
    const double tail = desc_.Number("feather.tail", 0);
    if (tail > 0 && desc_.Word("tail.side", "near") == "near") {
      body.push_back({[this, tail](cairo_t* c) { TailFeather(c, tail); }, hair});
    }
    const double ruff = desc_.Number("coat.ruff", 0);
    if (ruff > 0) {
      body.push_back({[this, ruff](cairo_t* c) {
                        P top = f_.Head({f_.sl * 0.15, f_.hd * 0.1});
                        P mid = Lerp(f_.Head({-f_.sl * 0.2, f_.hd}), f_.neck_front, 0.5);
                        Ellipse(c, Lerp(top, mid, 0.5) + P{2, 2}, ruff * 0.75, ruff, -20);
                        Ellipse(c, f_.neck_front + P{0, 4}, ruff * 0.7, ruff * 0.8);
                      },
                      desc_.Colour("coat.ruff_colour", base_)});
    }
    const double skirt =
        desc_.Number("coat.skirt", 0);  // height above ground of a floor-length coat
    if (skirt > 0 || desc_.Has("coat.skirt")) {
      body.push_back({[this, skirt](cairo_t* c) {
                        Random r(24);
                        std::vector<P> base{f_.chest_front + P{2, 4},
                                            f_.brisket + P{-0.12 * f_.L, -8},
                                            Lerp(f_.brisket, f_.loin, 0.5) + P{0, -6},
                                            f_.loin + P{0.1 * f_.L, -8}, f_.buttock + P{-1, 6}};
                        double drop = 0;
                        for (P p : base) drop = std::max(drop, -p.y - skirt);
                        Fringe(c, base, P{0.08, 1}, drop, 3.2, r, 0.2);
                      },
                      hair});
    }
    const double fluff = desc_.Number("coat.fluff", 0);
    if (fluff > 0) {
      std::vector<Part> copy = body;
      for (const Part& part : copy) {
        body.push_back({[part, fluff](cairo_t* c) {
                          auto pts = Outline(c, part.path, fluff * 0.9);
                          P centre{0, 0};
                          for (P p : pts)
                            centre = centre + p * (1.0 / static_cast<double>(
                                                             std::max<std::size_t>(1, pts.size())));
                          Random r(static_cast<unsigned>(pts.size()) + 31);
                          Tufts(c, pts, centre, fluff, false, r);
                        },
                        part.colour});
      }
    }
    const double wire = desc_.Number("coat.spikes", 0);
    if (wire > 0) {
      std::vector<Part> copy = body;
      for (const Part& part : copy) {
        body.push_back({[part, wire](cairo_t* c) {
                          auto pts = Outline(c, part.path, wire * 0.8);
                          P centre{0, 0};
                          for (P p : pts)
                            centre = centre + p * (1.0 / static_cast<double>(
                                                             std::max<std::size_t>(1, pts.size())));
                          Random r(static_cast<unsigned>(pts.size()) + 41);
                          Tufts(c, pts, centre, wire, true, r);
                        },
                        part.colour});
      }
    }
  }

  // Furnishings on the feet: long hair hanging from the lower legs over the paws.
  void AddFootHair(std::vector<Part>& parts, std::initializer_list<const Leg*> legs) {
    const double length = desc_.Number("feather.feet", 0);
    if (length <= 0) return;
    const Rgb hair = desc_.Colour("feather.colour", base_);
    for (const Leg* leg : legs) {
      parts.push_back({[leg, length](cairo_t* c) {
                         Random r(26);
                         const P foot = leg->foot;
                         const double w = leg->bone;
                         std::vector<P> base{foot + P{-w * 1.1, -length * 0.8},
                                             foot + P{-w * 0.2, -length * 1.1},
                                             foot + P{w * 0.9, -length * 0.8}};
                         Fringe(c, base, P{0.15, 1}, length * 1.05, 2.2, r, 0.3);
                       },
                       hair});
    }
  }

  void TailFeather(cairo_t* c, double length) {
    auto spine = f_.TailSpine();
    if (spine.size() < 2) return;
    Random r(25);
    std::string type = desc_.Word("tail.type", "low");
    P dir{1, 0.35};  // a hanging tail's feathering trails behind it
    if (type == "plume" || type == "curl" || type == "sickle") dir = P{0.3, 1};
    if (type == "level" || type == "bob") dir = P{0.1, 1};
    if (type == "up") dir = P{1, 0.1};
    Fringe(c, spine, dir, length, 3, r, 0.4);
  }

  void Feathering(bool far) {
    // The far side's tail feathering.
    const double tail = desc_.Number("feather.tail", 0);
    if (far && tail > 0 && desc_.Word("tail.side", "near") == "far") {
      cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
      cairo_new_path(cr_);
      TailFeather(cr_, tail);
      SetColour(cr_, desc_.Colour("feather.colour", base_));
      cairo_fill(cr_);
      cairo_set_operator(cr_, CAIRO_OPERATOR_ATOP);
    }
  }

  // Darkens a layer towards the ground; `extra` darkens the whole layer (the far side).
  void Shade(double extra) {
    const double top = f_.occiput.y - f_.hl;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, 0);
    const double light = desc_.Number("shade.light", 0.16), dark = desc_.Number("shade.dark", 0.16);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, light);
    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, dark);
    cairo_set_source(cr_, g);
    cairo_paint(cr_);
    cairo_pattern_destroy(g);
    if (extra > 0) {
      cairo_set_source_rgba(cr_, 0, 0, 0, extra);
      cairo_paint(cr_);
    }
  }

  // The near legs' own outlines where they leave the body, and the toes of their paws, so the
  // legs read as limbs in front of the body rather than as part of one silhouette.
  void LegLines() {
    // Under a long coat the legs are hidden, and in a fluffy one only faintly drawn.
    const bool hidden = f_.coat == Coat::kLong || desc_.Has("coat.skirt");
    const double a = desc_.Number("leg.lines", hidden ? 0 : f_.coat == Coat::kFluffy ? 0.35 : 0.75);
    if (a <= 0) return;
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, -1000, -1000, 3000, 3000);
    f_.Torso(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    SetColour(cr_, outline_, a);
    for (const Leg* leg : {&f_.front_near, &f_.hind_near}) {
      cairo_new_path(cr_);
      f_.LegShape(cr_, *leg);
      cairo_set_line_width(cr_, ow_ * 1.1);
      cairo_stroke(cr_);
    }
    cairo_restore(cr_);
    // Toes: two short creases on the front of each paw.
    const double paw = desc_.Number("leg.paw", 1);
    SetColour(cr_, outline_, a * 0.6);
    cairo_set_line_width(cr_, ow_ * 0.7);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    for (const Leg* leg : {&f_.front_near, &f_.hind_near, &f_.front_far, &f_.hind_far}) {
      P c = leg->foot + P{-leg->bone * 0.35 * paw, -leg->bone * 0.05};
      for (double k : {-0.62, -0.22}) {
        P top = c + P{leg->bone * 0.72 * paw * k, -leg->bone * 0.3};
        P bottom = c + P{leg->bone * 0.72 * paw * k - leg->bone * 0.05, leg->bone * 0.3};
        cairo_new_path(cr_);
        cairo_move_to(cr_, top.x, top.y);
        cairo_line_to(cr_, bottom.x, bottom.y);
        cairo_stroke(cr_);
      }
    }
  }

  // Muscle lines of shoulder and thigh, faint.
  void Contours() {
    if (f_.coat == Coat::kFluffy || f_.coat == Coat::kLong) return;
    const double a = desc_.Number("contour", 0.4);
    if (a <= 0) return;
    cairo_set_line_width(cr_, 1.1 * px_);
    SetColour(cr_, outline_, a);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    const Leg& fl = f_.front_near;
    P s0 = f_.withers + P{4, 8}, s1 = fl.spine[1] + P{fl.bone * 0.2, -4};
    cairo_new_path(cr_);
    cairo_move_to(cr_, s0.x, s0.y);
    cairo_curve_to(cr_, s0.x + 6, s0.y + 14, s1.x + 6, s1.y - 10, s1.x, s1.y);
    cairo_stroke(cr_);
    const Leg& hl = f_.hind_near;
    P t0 = f_.croup + P{-0.12 * f_.L, 12}, t1 = hl.spine[1] + P{-hl.bone * 0.2, 4};
    cairo_new_path(cr_);
    cairo_move_to(cr_, t0.x, t0.y);
    cairo_curve_to(cr_, t0.x - 10, t0.y + 12, t1.x - 8, t1.y - 8, t1.x, t1.y);
    cairo_stroke(cr_);
  }

  // Hair strands in an area (centre, half sizes), direction by coat.
  void Strands(P centre, double rx, double ry, int count) {
    const double alpha = desc_.Number("texture", 0.22);
    if (alpha <= 0) return;
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < count; ++i) {
      P p = centre + P{rnd_.Uniform(-rx, rx), rnd_.Uniform(-ry, ry)};
      bool dark = i % 2 == 0;
      cairo_set_source_rgba(cr_, dark ? 0 : 1, dark ? 0 : 1, dark ? 0 : 1,
                            alpha * (dark ? 1 : 0.8));
      cairo_new_path(cr_);
      switch (f_.coat) {
        case Coat::kCurly: {
          double r = rnd_.Uniform(1.2, 2.2) * desc_.Number("texture.size", 1);
          double a0 = rnd_.Uniform(0, 2 * kPi);
          cairo_set_line_width(cr_, 0.9 * px_);
          cairo_arc(cr_, p.x, p.y, r, a0, a0 + 4.2);
          break;
        }
        case Coat::kWire: {
          P d = Rotate(P{1, 0.4}, rnd_.Uniform(-60, 60)) *
                (rnd_.Uniform(2, 4) * desc_.Number("texture.size", 1));
          cairo_set_line_width(cr_, 0.9 * px_);
          cairo_move_to(cr_, p.x, p.y);
          cairo_line_to(cr_, p.x + d.x, p.y + d.y);
          break;
        }
        case Coat::kFluffy:
        case Coat::kDouble: {
          P d = Rotate(P{0.5, 1}, rnd_.Uniform(-40, 40)) *
                (rnd_.Uniform(3, 6) * desc_.Number("texture.size", 1));
          cairo_set_line_width(cr_, 1.0 * px_);
          cairo_move_to(cr_, p.x, p.y);
          cairo_curve_to(cr_, p.x + d.x * 0.3 + 1, p.y + d.y * 0.4, p.x + d.x * 0.7 - 1,
                         p.y + d.y * 0.7, p.x + d.x, p.y + d.y);
          break;
        }
        case Coat::kLong: {
          double len = rnd_.Uniform(8, 16) * desc_.Number("texture.size", 1);
          double sway = rnd_.Uniform(-2, 2);
          cairo_set_line_width(cr_, 0.9 * px_);
          cairo_move_to(cr_, p.x, p.y);
          cairo_curve_to(cr_, p.x + sway, p.y + len * 0.35, p.x - sway, p.y + len * 0.65, p.x + 1.5,
                         p.y + len);
          break;
        }
        default:
          return;
      }
      cairo_stroke(cr_);
    }
  }

  void Texture() {
    if (f_.coat == Coat::kSmooth || f_.coat == Coat::kHairless) {
      // A sheen along the back.
      P c = Lerp(f_.withers, f_.croup, 0.45) + P{0, 8};
      cairo_save(cr_);
      cairo_translate(cr_, c.x, c.y);
      cairo_scale(cr_, f_.L * 0.4, 12);
      cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
      cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, desc_.Number("sheen", 0.2));
      cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
      cairo_set_source(cr_, g);
      cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
      cairo_fill(cr_);
      cairo_pattern_destroy(g);
      cairo_restore(cr_);
      return;
    }
    const double density = desc_.Number("texture.density", 1);
    P centre{f_.L * 0.5, -kH * 0.6};
    Strands(centre, f_.L * 0.62, kH * 0.55, static_cast<int>(420 * density * f_.L / 110));
    Strands(f_.Head({-f_.hl * 0.5, f_.hd * 0.4}), f_.hl * 0.55, f_.hd * 0.6,
            static_cast<int>(80 * density));
  }

  // --- markings ---------------------------------------------------------------------------

  P Anchor(const ArtLine& line, const std::string& name) const {
    const std::map<std::string, P> anchors = Anchors();
    auto it = anchors.find(name);
    if (it == anchors.end()) desc_.Fail(line.line, "unknown anchor \"" + name + "\"");
    return it->second;
  }

 public:
  std::map<std::string, P> Anchors() const {
    return {{"withers", f_.withers},
            {"croup", f_.croup},
            {"tailset", f_.tailset},
            {"buttock", f_.buttock},
            {"chest", f_.chest_front},
            {"brisket", f_.brisket},
            {"loin", f_.loin},
            {"hip", f_.hip},
            {"stifle", f_.stifle},
            {"elbow", f_.elbow},
            {"occiput", f_.occiput},
            {"eye", f_.Head(f_.eye_local)},
            {"nose", f_.Head(f_.nose_local)},
            {"ear", f_.Head(f_.ear_local)},
            {"throat", f_.Head(f_.throat_local)},
            {"mouth", f_.Head({-f_.hl + 0.06 * f_.hl, f_.stop + f_.md * 0.78})},
            {"flank", Lerp(f_.brisket, f_.hip, 0.55) + P{0, -8}},
            {"frontfoot", f_.front_near.foot},
            {"hindfoot", f_.hind_near.foot},
            {"frontleg", Lerp(f_.front_near.spine[2], f_.front_near.spine[3], 0.3)},
            {"farfrontleg", Lerp(f_.front_far.spine[2], f_.front_far.spine[3], 0.3)},
            {"origin", P{0, 0}}};
  }

 private:
  // One mark line of the description: "KEY kind colour args...", drawn on the near or the far
  // side.
  struct Mark {
    const ArtDescription& desc;
    const ArtLine& line;
    const std::string& kind;
    Rgb colour;
    bool far;
    // Word i as a number, or the fallback when the line has no word i.
    double Num(std::size_t i, double fallback) const {
      return i < line.words.size() ? ToNumber(desc, line, i) : fallback;
    }
  };
  using MarkDrawer = void (Painter::*)(const Mark&);

  // Runs the marks (`key` lines) of the description, each by the drawer of its kind.
  void Marks(const std::string& key, bool far) {
    static const std::map<std::string, MarkDrawer> kDrawers = {
        {"socks", &Painter::MarkSocks},        {"ellipse", &Painter::MarkEllipseOrRect},
        {"rect", &Painter::MarkEllipseOrRect}, {"poly", &Painter::MarkPoly},
        {"spots", &Painter::MarkSpots},        {"patches", &Painter::MarkSpots},
        {"merle", &Painter::MarkSpots},        {"brindle", &Painter::MarkBrindle},
        {"saddle", &Painter::MarkSaddle},      {"overlay", &Painter::MarkOverlay},
        {"muzzle", &Painter::MarkMuzzle},      {"mask", &Painter::MarkMuzzle},
        {"blaze", &Painter::MarkBlaze},        {"chest", &Painter::MarkChest},
        {"collar", &Painter::MarkCollar},      {"belly", &Painter::MarkBelly},
        {"tailtip", &Painter::MarkTailTip},    {"head", &Painter::MarkHead},
        {"points", &Painter::MarkPoints},
    };
    for (const ArtLine& line : desc_.Repeated()) {
      if (line.words[0] != key || line.words.size() < 3) continue;
      const std::string& kind = line.words[1];
      Rgb colour;
      try {
        colour = ParseHex(line.words[2]);
      } catch (const std::invalid_argument& e) {
        desc_.Fail(line.line, e.what());
      }
      const auto drawer = kDrawers.find(kind);
      if (drawer == kDrawers.end()) desc_.Fail(line.line, "unknown mark \"" + kind + "\"");
      cairo_new_path(cr_);
      SetColour(cr_, colour);
      (this->*drawer->second)(Mark{desc_, line, kind, colour, far});
    }
  }

  void MarkSocks(const Mark& m) {
    // socks COLOUR HEIGHT [front|hind|all]: the lower legs.
    double h = m.Num(3, 20);
    std::string which = m.line.words.size() > 4 ? m.line.words[4] : "all";
    auto sock = [&](const Leg& leg, bool front) {
      if ((which == "front" && !front) || (which == "hind" && front)) return;
      P f = leg.foot;
      cairo_rectangle(cr_, f.x - leg.bone * 3, -h, leg.bone * 5, h + 5);
    };
    if (m.far) {
      sock(f_.front_far, true);
      sock(f_.hind_far, false);
    } else {
      sock(f_.front_near, true);
      sock(f_.hind_near, false);
    }
    cairo_fill(cr_);
  }

  void MarkEllipseOrRect(const Mark& m) {
    // ellipse COLOUR ANCHOR DX DY RX RY [ANGLE] [ALPHA] (head: head frame)
    if (m.far && !(m.line.words.size() > 10 && m.line.words[10] == "far")) return;
    const std::string frame = m.line.words.size() > 3 ? m.line.words[3] : "origin";
    P c{m.Num(4, 0), m.Num(5, 0)};
    double rx = m.Num(6, 5), ry = m.Num(7, 5), angle = m.Num(8, 0), alpha = m.Num(9, 1);
    SetColour(cr_, m.colour, alpha);
    if (frame == "head") {
      c = f_.Head(c);
      angle += f_.head_tilt;
    } else {
      c = Anchor(m.line, frame) + c;
    }
    if (m.kind == "ellipse")
      Ellipse(cr_, c, rx, ry, angle);
    else {
      cairo_save(cr_);
      cairo_translate(cr_, c.x, c.y);
      cairo_rotate(cr_, angle * kPi / 180);
      cairo_rectangle(cr_, -rx, -ry, 2 * rx, 2 * ry);
      cairo_restore(cr_);
    }
    cairo_fill(cr_);
  }

  void MarkPoly(const Mark& m) {
    // poly COLOUR ANCHOR|head ALPHA x,y x,y ...: a smooth closed shape
    if (m.far) return;
    const std::string frame = m.line.words[3];
    double alpha = m.Num(4, 1);
    std::vector<P> pts;
    for (std::size_t i = 5; i < m.line.words.size(); ++i) {
      const std::string& w = m.line.words[i];
      auto comma = w.find(',');
      if (comma == std::string::npos) desc_.Fail(m.line.line, "\"" + w + "\" is not x,y");
      P p{std::stod(w.substr(0, comma)), std::stod(w.substr(comma + 1))};
      pts.push_back(frame == "head" ? f_.Head(p) : Anchor(m.line, frame) + p);
    }
    SetColour(cr_, m.colour, alpha);
    Spline(cr_, pts, true);
    cairo_fill(cr_);
  }

  void MarkSpots(const Mark& m) {
    // spots COLOUR SIZE COUNT SEED: round spots; patches: large ragged ones; merle: torn
    if (m.far && m.kind != "spots") return;
    double size = m.Num(3, 4);
    int count = static_cast<int>(m.Num(4, 60));
    Random r(static_cast<unsigned>(m.Num(5, 3)) + (m.far ? 100u : 0u));
    double x0 = -25, x1 = f_.L + 30, y0 = f_.occiput.y - f_.hl * 0.6, y1 = 0;
    for (int i = 0; i < count; ++i) {
      P p{r.Uniform(x0, x1), r.Uniform(y0, y1)};
      double s = size * r.Uniform(0.6, 1.25);
      if (p.y > -kH * 0.35) s *= 0.7;  // smaller on the legs
      if (m.kind == "spots") {
        Ellipse(cr_, p, s, s * r.Uniform(0.8, 1.0), r.Uniform(0, 180));
      } else {
        std::vector<P> blob;
        int n = 7;
        for (int k = 0; k < n; ++k) {
          double a = 2 * kPi * k / n;
          double rr = s * r.Uniform(m.kind == "merle" ? 0.35 : 0.6, 1.2);
          blob.push_back(p + P{std::cos(a) * rr * 1.2, std::sin(a) * rr * 0.9});
        }
        cairo_new_sub_path(cr_);
        Spline(cr_, blob, true);
      }
    }
    cairo_fill(cr_);
  }

  void MarkBrindle(const Mark& m) {
    // brindle COLOUR SPACING ALPHA: dark irregular stripes
    double spacing = m.Num(3, 5);
    SetColour(cr_, m.colour, m.Num(4, 0.6));
    Random r(77);
    cairo_set_line_width(cr_, spacing * 0.4);
    for (double x = -30; x < f_.L + 40; x += spacing * r.Uniform(0.7, 1.3)) {
      cairo_new_path(cr_);
      P p{x, f_.occiput.y - f_.hl};
      cairo_move_to(cr_, p.x, p.y);
      while (p.y < 0) {
        P q = p + P{r.Uniform(-1.5, 3.5), r.Uniform(5, 9)};
        cairo_line_to(cr_, q.x, q.y);
        p = q;
      }
      cairo_stroke(cr_);
    }
  }

  void MarkSaddle(const Mark& m) {
    // saddle COLOUR FRONT BACK DEPTH: a dark back from FRONT to BACK (fractions of the
    // body length), DEPTH units down from the topline
    if (m.far) return;
    double a = m.Num(3, 0.2), b = m.Num(4, 0.9), depth = m.Num(5, 30);
    std::vector<P> pts{{a * f_.L, -kH - 8},
                       {b * f_.L, -kH - 8 + f_.slope},
                       {b * f_.L + 6, -kH + depth * 0.5 + f_.slope},
                       {b * f_.L - 6, -kH + depth + f_.slope},
                       {Lerp(P{a * f_.L, 0}, P{b * f_.L, 0}, 0.5).x, -kH + depth * 1.1},
                       {a * f_.L + 4, -kH + depth},
                       {a * f_.L - 4, -kH + depth * 0.4}};
    Spline(cr_, pts, true);
    cairo_fill(cr_);
  }

  void MarkOverlay(const Mark& m) {
    // overlay COLOUR ALPHA: darker tips over the back, head and ears, fading downwards
    double alpha = m.Num(3, 0.5);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, f_.occiput.y - f_.hl * 0.5, 0, -kH * 0.45);
    cairo_pattern_add_color_stop_rgba(g, 0, m.colour.r / 255.0, m.colour.g / 255.0,
                                      m.colour.b / 255.0, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, m.colour.r / 255.0, m.colour.g / 255.0,
                                      m.colour.b / 255.0, 0);
    cairo_set_source(cr_, g);
    cairo_paint(cr_);
    cairo_pattern_destroy(g);
  }

  void MarkMuzzle(const Mark& m) {
    // muzzle COLOUR [REACH]: the muzzle from the stop forward; mask also takes the eyes
    if (m.far) return;
    double reach = m.Num(3, m.kind == "mask" ? 1.0 : 0.0);
    std::vector<P> local{{-f_.sl + f_.sl * 0.1 * reach - 2, -f_.dome},
                         {-f_.hl - 4, f_.stop - 3},
                         {-f_.hl - 4, f_.stop + f_.md + f_.flews + 3},
                         {-f_.sl * (0.9 - 0.25 * reach), f_.hd * 0.95},
                         {-f_.sl * (0.85 - 0.3 * reach), f_.hd * 0.5},
                         {-f_.sl * (0.8 - 0.25 * reach), f_.eye_local.y - 3 * reach}};
    if (m.kind == "mask") local.insert(local.begin(), P{-f_.sl * 0.62, f_.eye_local.y - 5});
    std::vector<P> pts;
    for (P p : local) pts.push_back(f_.Head(p));
    Spline(cr_, pts, true);
    cairo_fill(cr_);
  }

  void MarkBlaze(const Mark& m) {
    // blaze COLOUR WIDTH: up the muzzle and the forehead
    if (m.far) return;
    double w = m.Num(3, 3);
    std::vector<P> local{{-f_.hl - 3, f_.stop + 1},      {-f_.sl - f_.ml * 0.2, f_.stop - w * 0.3},
                         {-f_.sl * 0.75, -f_.dome - 4},  {-f_.sl * 0.45, -f_.dome - 4},
                         {-f_.sl * 0.75, -f_.dome + w},  {-f_.sl - f_.ml * 0.3, f_.stop + w},
                         {-f_.hl + 2, f_.stop + w * 1.2}};
    std::vector<P> pts;
    for (P p : local) pts.push_back(f_.Head(p));
    Spline(cr_, pts, true);
    cairo_fill(cr_);
  }

  void MarkChest(const Mark& m) {
    // chest COLOUR SIZE: the throat, front and brisket
    if (m.far) return;
    double s = m.Num(3, 1);
    std::vector<P> pts{f_.Head({-f_.sl * 0.7, f_.hd * 0.85}), f_.chest_front + P{-6, -10 * s},
                       f_.chest_front + P{-6, 8 * s},         f_.brisket + P{-0.05 * f_.L, 4},
                       f_.brisket + P{0.04 * f_.L * s, 2},    f_.chest_front + P{10 * s, 4 * s},
                       f_.neck_front + P{6 * s, -2},          f_.Head({-f_.sl * 0.2, f_.hd * 0.9})};
    Spline(cr_, pts, true);
    cairo_fill(cr_);
  }

  void MarkCollar(const Mark& m) {
    // collar COLOUR WIDTH: a full band round the neck
    if (m.far) return;
    double w = m.Num(3, 8);
    P a = Lerp(f_.withers, f_.occiput, 0.35),
      b = Lerp(f_.neck_front, f_.Head(f_.throat_local), 0.3);
    P d = Unit(f_.occiput - f_.withers) * w;
    std::vector<P> pts{a + P{0, -6}, a + d + P{0, -6}, b + d + P{-4, 4}, b + P{-4, 4}};
    Spline(cr_, pts, true);
    cairo_fill(cr_);
  }

  void MarkBelly(const Mark& m) {
    // belly COLOUR HEIGHT: everything below HEIGHT between the legs
    double h = m.Num(3, 40);
    cairo_rectangle(cr_, f_.brisket.x - 0.2 * f_.L, -h, f_.L * 0.75, h + 1);
    cairo_fill(cr_);
  }

  void MarkTailTip(const Mark& m) {
    auto spine = f_.TailSpine();
    if (spine.size() < 2 || m.far != (desc_.Word("tail.side", "near") == "far")) return;
    Ellipse(cr_, spine.back(), m.Num(3, 8), m.Num(3, 8));
    cairo_fill(cr_);
  }

  void MarkHead(const Mark& m) {
    if (m.far) return;
    f_.HeadShape(cr_);
    cairo_fill(cr_);
  }

  void MarkPoints(const Mark& m) {
    // points COLOUR: tan points of black-and-tan dogs
    if (m.far) {
      cairo_rectangle(cr_, -20, -std::max(14.0, (kH - f_.chest) * 0.35), f_.L + 40, 30);
      cairo_fill(cr_);
      return;
    }
    P eye = f_.Head(f_.eye_local);
    Ellipse(cr_, eye + Rotate(P{0.5, -4.2}, f_.head_tilt), 2.6, 1.9, f_.head_tilt);
    std::vector<P> cheek{{-f_.hl - 3, f_.stop + f_.md * 0.45},
                         {-f_.hl - 3, f_.stop + f_.md + f_.flews + 4},
                         {-f_.sl * 0.5, f_.hd + 2},
                         {-f_.sl * 0.55, f_.hd * 0.62},
                         {-f_.sl * 0.95, f_.stop + f_.md * 0.3}};
    std::vector<P> pts;
    for (P p : cheek) pts.push_back(f_.Head(p));
    Spline(cr_, pts, true);
    cairo_fill(cr_);
    Ellipse(cr_, f_.chest_front + P{4, 4}, 5, 6.5, 20);
    cairo_fill(cr_);
    if (!(m.line.words.size() > 3 && m.line.words[3] == "face")) {
      cairo_rectangle(cr_, -20, -std::max(14.0, (kH - f_.chest) * 0.35), f_.L + 40, 30);
    }
    cairo_fill(cr_);
    Ellipse(cr_, f_.tailset + P{1, 8}, 5, 8, 0);
    cairo_fill(cr_);
  }

  // --- face -------------------------------------------------------------------------------

  void Face() {
    const P eye = f_.Head(f_.eye_local);
    const double es = desc_.Number("eye.size", 1) * f_.hl * 0.082;
    // The face's drawn lines (brow, cheek, mouth corner) in the outline colour, or a lighter
    // one where they cross a dark mask.
    const Rgb face_line = desc_.Colour("face.line", outline_);
    const double face_alpha = desc_.Number("face.alpha", 0.7);
    const std::string eye_style = desc_.Word("eye.style", "almond");
    if (eye_style != "hidden") {
      Rgb iris = desc_.Colour("eye.colour", Rgb{60, 34, 20});
      cairo_new_path(cr_);
      if (eye_style == "round")
        Ellipse(cr_, eye, es * 1.15, es * 1.15);
      else if (eye_style == "triangle") {
        P a = eye + Rotate(P{-es * 1.3, es * 0.2}, f_.head_tilt),
          b = eye + Rotate(P{es * 1.1, -es * 0.9}, f_.head_tilt),
          c = eye + Rotate(P{es * 0.6, es * 0.6}, f_.head_tilt);
        cairo_move_to(cr_, a.x, a.y);
        cairo_line_to(cr_, b.x, b.y);
        cairo_line_to(cr_, c.x, c.y);
        cairo_close_path(cr_);
      } else
        Ellipse(cr_, eye, es * 1.25, es * 0.8, f_.head_tilt - 12);
      SetColour(cr_, Rgb{20, 14, 10});
      cairo_fill_preserve(cr_);
      cairo_set_line_width(cr_, 0.9 * px_);
      SetColour(cr_, desc_.Colour("eye.rim", Darker(base_, 0.8)));
      cairo_stroke(cr_);
      cairo_new_path(cr_);
      Ellipse(cr_, eye + P{-es * 0.25, 0}, es * 0.62, es * 0.62);
      SetColour(cr_, iris);
      cairo_fill(cr_);
      cairo_new_path(cr_);
      Ellipse(cr_, eye + P{-es * 0.4, -es * 0.3}, es * 0.28, es * 0.28);
      SetColour(cr_, Rgb{255, 255, 255}, 0.9);
      cairo_fill(cr_);
      // The brow over the eye: the crease of the upper lid and the ridge above it.
      if (eye_style != "round" || desc_.Has("brow.line")) {
        const double b = desc_.Number("brow.line", 1);
        if (b > 0) {
          P b0 = eye + Rotate(P{-es * 1.5, -es * 0.55}, f_.head_tilt);
          P bc = eye + Rotate(P{-es * 0.2, -es * 1.9 * b}, f_.head_tilt);
          P b1 = eye + Rotate(P{es * 1.6, -es * 0.9}, f_.head_tilt);
          cairo_new_path(cr_);
          cairo_move_to(cr_, b0.x, b0.y);
          cairo_curve_to(cr_, bc.x, bc.y, bc.x, bc.y, b1.x, b1.y);
          cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
          cairo_set_line_width(cr_, 1.0 * px_);
          SetColour(cr_, face_line, face_alpha);
          cairo_stroke(cr_);
        }
      }
    }
    // The cheek: the line of the jaw from the mouth corner back and up below the ear, which
    // sets the head apart from the neck.
    if (desc_.Number("cheek.line", 1) > 0) {
      P c0 = f_.Head({-f_.sl * 0.92, f_.stop + f_.md * 0.9 + f_.flews * 0.4});
      P c1 = f_.Head({-f_.sl * 0.52, f_.hd * 0.92});
      P c2 = f_.Head({-f_.sl * 0.2, f_.hd * 0.5});
      cairo_new_path(cr_);
      cairo_move_to(cr_, c0.x, c0.y);
      cairo_curve_to(cr_, c1.x, c1.y, c1.x, c1.y, c2.x, c2.y);
      cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_width(cr_, 0.9 * px_);
      SetColour(cr_, face_line, face_alpha * 0.6 * desc_.Number("cheek.line", 1));
      cairo_stroke(cr_);
    }
    // Nose.
    const double ns = desc_.Number("nose.size", 1) * f_.hl * 0.085;
    const P nose = f_.Head(f_.nose_local + P{-f_.hl * 0.035, 0});
    cairo_new_path(cr_);
    Ellipse(cr_, nose, ns * 1.0, ns * 0.78, f_.head_tilt - 10);
    SetColour(cr_, desc_.Colour("nose.colour", Rgb{26, 20, 18}));
    cairo_fill(cr_);
    cairo_new_path(cr_);
    Ellipse(cr_, nose + P{-ns * 0.1, -ns * 0.35}, ns * 0.35, ns * 0.2, f_.head_tilt - 10);
    SetColour(cr_, Rgb{255, 255, 255}, 0.35);
    cairo_fill(cr_);
    // Mouth.
    cairo_new_path(cr_);
    P m0 = f_.Head({-f_.hl + 0.04 * f_.hl, f_.stop + f_.md * 0.8});
    P m1 = f_.Head({-f_.sl * 0.98, f_.stop + f_.md * 0.82 + f_.flews * 0.3});
    P mc = f_.Head({-f_.hl + f_.ml * 0.5, f_.stop + f_.md * 0.95 + f_.flews * 0.6});
    cairo_move_to(cr_, m0.x, m0.y);
    cairo_curve_to(cr_, mc.x, mc.y, mc.x, mc.y, m1.x, m1.y);
    // The corner of the mouth turns up a little.
    P corner = m1 + Rotate(P{f_.hl * 0.035, -f_.hl * 0.035}, f_.head_tilt);
    cairo_line_to(cr_, corner.x, corner.y);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr_, 1.3 * px_);
    SetColour(cr_, desc_.Colour("mouth.colour", Darker(face_line, 0.3)), 0.95);
    cairo_stroke(cr_);
    if (desc_.Has("tongue")) {
      cairo_new_path(cr_);
      P t = Lerp(mc, m0, 0.3) + P{0, 2.5};
      Ellipse(cr_, t, f_.hl * 0.06, f_.hl * 0.09, f_.head_tilt + 10);
      SetColour(cr_, desc_.Colour("tongue", Rgb{220, 90, 100}));
      cairo_fill_preserve(cr_);
      SetColour(cr_, outline_);
      cairo_set_line_width(cr_, 0.8 * px_);
      cairo_stroke(cr_);
    }
    // Facial hair: beard, brows, fall over the eyes, topknot.
    HairFeature("beard", [this](cairo_t* c, double size) {
      Random r(51);
      std::vector<P> base{f_.Head({-f_.hl - 1, f_.stop + f_.md * 0.55}),
                          f_.Head({-f_.hl + f_.ml * 0.5, f_.stop + f_.md + 1}),
                          f_.Head({-f_.sl * 0.9, f_.stop + f_.md})};
      Fringe(c, base, Rotate(P{0.15, 1}, f_.head_tilt), size, 2.6, r, 0.3);
    });
    HairFeature("brows", [this](cairo_t* c, double size) {
      P eye_w = f_.Head(f_.eye_local);
      std::vector<P> pts{eye_w + Rotate(P{4, -3}, f_.head_tilt),
                         eye_w + Rotate(P{-1, -4.5}, f_.head_tilt),
                         eye_w + Rotate(P{-size * 1.3, -1.5}, f_.head_tilt),
                         eye_w + Rotate(P{-2, -1.8}, f_.head_tilt)};
      cairo_new_sub_path(c);
      Spline(c, pts, true);
    });
    HairFeature("fall", [this](cairo_t* c, double size) {
      Random r(52);
      std::vector<P> base{f_.Head({0, -f_.dome - 2}), f_.Head({-f_.sl * 0.5, -f_.dome - 3}),
                          f_.Head({-f_.sl - f_.ml * 0.15, f_.stop - 2})};
      Fringe(c, base, Rotate(P{-0.25, 1}, f_.head_tilt), size, 2.8, r, 0.3);
    });
    HairFeature("crest", [this](cairo_t* c, double size) {
      // A crest of long hair from the forehead over the skull and down the neck.
      Random r(54);
      std::vector<P> skull{f_.Head({-f_.sl * 0.62, -f_.dome - 1}),
                           f_.Head({-f_.sl * 0.3, -f_.dome - 1.5}), f_.Head({0, -f_.dome * 0.3})};
      Fringe(c, skull, Unit(Rotate(P{0.45, 1}, f_.head_tilt)), size * 0.8, 2.4, r, 0.35);
      // Down the neck the hair falls over its sides.
      const P along = Unit(f_.withers - f_.occiput);
      std::vector<P> neck{f_.Head({-f_.sl * 0.1, -f_.dome * 0.3}),
                          Lerp(f_.occiput, f_.withers, 0.35) + P{1, 1},
                          Lerp(f_.occiput, f_.withers, 0.7) + P{1, 2}};
      Fringe(c, neck, Unit(Perp(along) * 0.7 + along * 0.6), size, 2.4, r, 0.35);
    });
    HairFeature("topknot", [this](cairo_t* c, double size) {
      Random r(53);
      P top = f_.Head({-f_.sl * 0.5, -f_.dome - size * 0.2});
      std::vector<P> pts;
      for (int k = 0; k < 14; ++k) {
        double a = 2 * kPi * k / 14;
        double rr = size * (k % 2 ? 0.75 : 1.0) * r.Uniform(0.85, 1.1);
        pts.push_back(top + P{std::cos(a) * rr * 1.1, std::sin(a) * rr * 0.75});
      }
      cairo_new_sub_path(c);
      Spline(c, pts, true);
    });
  }

  void HairFeature(const std::string& key, const std::function<void(cairo_t*, double)>& shape) {
    const double size = desc_.Number(key, 0);
    if (size <= 0) return;
    Rgb colour = desc_.Colour(key + ".colour", base_);
    cairo_new_path(cr_);
    shape(cr_, size);
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_set_line_width(cr_, ow_ * 2);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr_, desc_.Colour(key + ".outline", outline_));
    cairo_stroke(cr_);
    cairo_save(cr_);
    cairo_append_path(cr_, path);
    double x0, y0, x1, y1;
    cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2);
    cairo_clip(cr_);
    cairo_push_group(cr_);
    cairo_append_path(cr_, path);
    SetColour(cr_, colour);
    cairo_fill(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_ATOP);
    P centre = f_.Head({-f_.hl * 0.5, f_.hd * 0.4});
    Strands(centre, f_.hl * 0.8, f_.hl * 0.8, 90);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr_);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_path_destroy(path);
  }

  // "over" lines: shapes drawn over the finished dog, with an outline.
  //   over ellipse COLOUR ANCHOR|head DX DY RX RY [ANGLE]
  //   over poly COLOUR ANCHOR|head x,y x,y ...
  //   over line COLOUR ANCHOR|head WIDTH x,y x,y ...   (an open stroke, e.g. a wrinkle)
  void Overs() {
    for (const ArtLine& line : desc_.Repeated()) {
      if (line.words[0] != "over" || line.words.size() < 4) continue;
      const std::string& kind = line.words[1];
      Rgb colour;
      try {
        colour = ParseHex(line.words[2]);
      } catch (const std::invalid_argument& e) {
        desc_.Fail(line.line, e.what());
      }
      const std::string frame = line.words[3];
      auto map = [&](P p) { return frame == "head" ? f_.Head(p) : Anchor(line, frame) + p; };
      auto points = [&](std::size_t from) {
        std::vector<P> pts;
        for (std::size_t i = from; i < line.words.size(); ++i) {
          const std::string& w = line.words[i];
          auto comma = w.find(',');
          if (comma == std::string::npos) desc_.Fail(line.line, "\"" + w + "\" is not x,y");
          pts.push_back(map(P{std::stod(w.substr(0, comma)), std::stod(w.substr(comma + 1))}));
        }
        return pts;
      };
      cairo_new_path(cr_);
      if (kind == "line") {
        double w = ToNumber(desc_, line, 4);
        auto pts = points(5);
        Spline(cr_, pts, false);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr_, w * px_);
        SetColour(cr_, colour);
        cairo_stroke(cr_);
        continue;
      }
      if (kind == "ellipse") {
        P c = map(P{ToNumber(desc_, line, 4), ToNumber(desc_, line, 5)});
        double angle = line.words.size() > 8 ? ToNumber(desc_, line, 8) : 0;
        Ellipse(cr_, c, ToNumber(desc_, line, 6), ToNumber(desc_, line, 7),
                angle + (frame == "head" ? f_.head_tilt : 0));
      } else if (kind == "poly") {
        Spline(cr_, points(4), true);
      } else {
        desc_.Fail(line.line, "unknown over shape \"" + kind + "\"");
      }
      SetColour(cr_, colour);
      cairo_fill_preserve(cr_);
      cairo_set_line_width(cr_, ow_);
      SetColour(cr_, outline_);
      cairo_stroke(cr_);
    }
  }

  cairo_t* cr_;
  const ArtDescription& desc_;
  const Figure& f_;
  Random rnd_;
  double px_;
  Rgb base_, outline_;
  double ow_;
};

}  // namespace

RenderedDog RenderDog(const ArtDescription& desc, int width, int height, Rgb backdrop, Rgb ground) {
  Figure fig(desc);
  fig.Build();

  // The dog's extent in body units, from a first drawing on a recording surface.
  cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  {
    cairo_t* cr = cairo_create(rec);
    Painter(cr, desc, fig, 1.0).Draw();
    cairo_destroy(cr);
  }
  double ex, ey, ew, eh;
  cairo_recording_surface_ink_extents(rec, &ex, &ey, &ew, &eh);
  cairo_surface_destroy(rec);

  double scale, ox, oy;
  const double margin = desc.Number("fit.margin", 8);
  const double ground_px = height - desc.Number("fit.ground", 14);
  if (desc.Has("fit.scale")) {
    scale = desc.Number("fit.scale", 1);
    ox = desc.Number("fit.x", 0);
    oy = desc.Number("fit.y", ground_px);
  } else {
    const double top = std::min(ey, -1.0);
    scale = std::min((width - 2 * margin) / ew, (ground_px - margin) / -top);
    ox = (width - ew * scale) / 2 - ex * scale;
    oy = ground_px;
  }

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  SetColour(cr, backdrop);
  cairo_paint(cr);
  if (desc.Word("backdrop.shadow", "yes") == "yes") {
    // The ground shadow under the feet.
    cairo_save(cr);
    cairo_translate(cr, ox + (fig.L * 0.5) * scale, oy + 1);
    cairo_scale(cr, (fig.L * 0.5 + 18) * scale, 6 * std::max(scale, 0.6));
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    SetColour(cr, ground);
    cairo_fill(cr);
  }
  cairo_translate(cr, ox, oy);
  cairo_scale(cr, scale, scale);
  Painter painter(cr, desc, fig, scale);
  painter.Draw();
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  RenderedDog out;
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t px;
      std::memcpy(&px, data + y * stride + x * 4, 4);
      std::size_t o = static_cast<std::size_t>(y * width + x) * 4;
      out.rgba[o] = static_cast<std::uint8_t>((px >> 16) & 0xFF);
      out.rgba[o + 1] = static_cast<std::uint8_t>((px >> 8) & 0xFF);
      out.rgba[o + 2] = static_cast<std::uint8_t>(px & 0xFF);
      out.rgba[o + 3] = 255;
    }
  }
  cairo_surface_destroy(surface);
  for (const auto& [name, p] : painter.Anchors())
    out.anchors[name] = Point{ox + p.x * scale, oy + p.y * scale};
  return out;
}

}  // namespace veldo::picgen
