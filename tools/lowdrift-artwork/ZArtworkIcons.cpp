// The standard icons: white shapes on a 16-unit grid, or a symbol of the bundled face, drawn at
// the side of the set (small or large).
#include <cmath>
#include <functional>
#include <numbers>
#include <unordered_map>

#include "tools/lowdrift-artwork/ZArtworkCanvas.h"
#include "tools/lowdrift-artwork/ZArtworkPainter.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct Grid {
  ZArtworkCanvas& c;
  double u;  // canvas pixels per grid unit
  ZDoublePoint P(double x, double y) const { return {x * u, y * u}; }
  void Line(double x0, double y0, double x1, double y1, double w) const {
    c.Stroke(P(x0, y0), P(x1, y1), w * u, kWhite);
  }
};

// (x, y) turned a quarter turn per step about the grid centre: 0 right, 1 down, 2 left, 3 up.
ZDoublePoint Turn(double x, double y, int32_t steps) {
  for (int32_t i = 0; i < steps; ++i) {
    const double nx = 16 - y, ny = x;
    x = nx;
    y = ny;
  }
  return {x, y};
}

int32_t Direction(const ZArtworkRecipe& r) {
  const std::string d = r.Text("dir", "r");
  return d == "d" ? 1 : d == "l" ? 2 : d == "u" ? 3 : 0;
}

using IconRoutine = std::function<void(const Grid&, const ZArtworkRecipe&)>;

void Triangle(const Grid& g, const ZArtworkRecipe& r) {
  const int32_t d = Direction(r);
  ZDoublePoint points[] = {Turn(12, 8, d), Turn(5, 3, d), Turn(5, 13, d)};
  for (ZDoublePoint& p : points) p = g.P(p.x, p.y);
  g.c.Polygon(points, kWhite);
}

void Chevron(const Grid& g, const ZArtworkRecipe& r) {
  const int32_t d = Direction(r);
  const double w = r.Text("thin", "0") == "1" ? 1.2 : 2.2;
  const ZDoublePoint tip = Turn(11, 8, d), a = Turn(6, 3, d), b = Turn(6, 13, d);
  g.Line(a.x, a.y, tip.x, tip.y, w);
  g.Line(b.x, b.y, tip.x, tip.y, w);
  if (r.Text("shaft", "1") == "1") {
    const ZDoublePoint s = Turn(3, 8, d), e = Turn(10.5, 8, d);
    g.Line(s.x, s.y, e.x, e.y, w);
  }
}

void Plus(const Grid& g, const ZArtworkRecipe&) {
  g.Line(8, 3, 8, 13, 2.2);
  g.Line(3, 8, 13, 8, 2.2);
}

void Minus(const Grid& g, const ZArtworkRecipe&) { g.Line(3, 8, 13, 8, 2.2); }

void Cross(const Grid& g, const ZArtworkRecipe& r) {
  const double w = r.Number("width", 2.0);
  g.Line(4, 4, 12, 12, w);
  g.Line(12, 4, 4, 12, w);
}

void Frame(const Grid& g, const ZArtworkRecipe& r) {
  const double x0 = r.Number("x0", 2), y0 = r.Number("y0", 2), x1 = r.Number("x1", 14),
               y1 = r.Number("y1", 14);
  g.Line(x0, y0, x1, y0, 1.5);
  g.Line(x1, y0, x1, y1, 1.5);
  g.Line(x1, y1, x0, y1, 1.5);
  g.Line(x0, y1, x0, y0, 1.5);
  if (r.Text("mark", "") == "check") {
    g.Line(5, 8, 7, 10.5, 1.8);
    g.Line(7, 10.5, 11, 5.5, 1.8);
  } else if (r.Text("mark", "") == "fill") {
    g.c.RoundRect(5 * g.u, 7 * g.u, 11 * g.u, 9 * g.u, 0, kWhite);
  }
}

void Bar(const Grid& g, const ZArtworkRecipe& r) {
  g.Line(r.Number("x0", 3), r.Number("y0", 12), r.Number("x1", 13), r.Number("y1", 12),
         r.Number("width", 2));
}

void Dot(const Grid& g, const ZArtworkRecipe& r) {
  const double radius = r.Number("radius", 3);
  const double inner = r.Text("hollow", "0") == "1" ? radius - 1.5 : 0.0;
  g.c.Ring(8 * g.u, 8 * g.u, radius * g.u, inner * g.u, 0.0, 2 * std::numbers::pi, kWhite);
}

void Lines(const Grid& g, const ZArtworkRecipe& r) {
  const int32_t count = int32_t(r.Number("count", 3));
  for (int32_t i = 0; i < count; ++i) {
    const double y = 3.5 + 9.0 * i / std::max(1, count - 1);
    g.Line(3, y, 13 - (r.Text("sort", "0") == "1" ? i * 3 : 0), y, 1.6);
  }
}

// A symbol of the bundled face, given as its code point in hexadecimal.
void Glyph(const Grid& g, const ZArtworkRecipe& r) {
  const std::string code = r.Text("char", "3F");
  const char32_t ch = char32_t(std::stoul(code, nullptr, 16));
  char16_t units[3] = {};
  if (ch < 0x10000) {
    units[0] = char16_t(ch);
  } else {
    units[0] = char16_t(0xD800 + ((ch - 0x10000) >> 10));
    units[1] = char16_t(0xDC00 + ((ch - 0x10000) & 0x3FF));
  }
  g.c.Text(ZString(units), 0, 0, 16 * g.u, 16 * g.u, r.Number("size", 14) * g.u,
           r.Text("bold", "0") == "1", kWhite);
}

// A padlock; open lifts the shackle to one side.
void Lock(const Grid& g, const ZArtworkRecipe& r) {
  g.c.RoundRect(3.5 * g.u, 7.5 * g.u, 12.5 * g.u, 14 * g.u, g.u, kWhite);
  const double shift = r.Text("open", "0") == "1" ? 3.0 : 0.0;
  g.c.Ring((8 + shift) * g.u, 7.5 * g.u, 3.5 * g.u, 2.0 * g.u, -std::numbers::pi / 2,
           std::numbers::pi / 2, kWhite);
  g.Line(4.5 + 0.75 + shift, 7.5, 4.5 + 0.75 + shift, 8.5, 1.5);
  g.Line(11.5 - 0.75 + shift, 7.5, 11.5 - 0.75 + shift, 8.5, 1.5);
}

void Search(const Grid& g, const ZArtworkRecipe&) {
  g.c.Ring(6.5 * g.u, 6.5 * g.u, 4.5 * g.u, 3.0 * g.u, 0.0, 2 * std::numbers::pi, kWhite);
  g.Line(9.8, 9.8, 13.5, 13.5, 2.2);
}

void Clock(const Grid& g, const ZArtworkRecipe&) {
  g.c.Ring(8 * g.u, 8 * g.u, 6.5 * g.u, 5.0 * g.u, 0.0, 2 * std::numbers::pi, kWhite);
  g.Line(8, 8, 8, 4, 1.5);
  g.Line(8, 8, 11, 9.5, 1.5);
}

// A neutral globe: outline, equator and one meridian.
void Globe(const Grid& g, const ZArtworkRecipe&) {
  g.c.Ring(8 * g.u, 8 * g.u, 6.5 * g.u, 5.2 * g.u, 0.0, 2 * std::numbers::pi, kWhite);
  g.Line(2, 8, 14, 8, 1.2);
  g.Line(8, 2, 8, 14, 1.2);
  g.c.Ring(8 * g.u, 8 * g.u, 3.6 * g.u, 2.5 * g.u, 0.0, 2 * std::numbers::pi, kWhite);
}

// The mouse pointer: an arrow head with its tail, the tip at the top left.
void Pointer(const Grid& g, const ZArtworkRecipe&) {
  const ZDoublePoint points[] = {g.P(2, 1),    g.P(2, 13), g.P(5, 10), g.P(7.5, 15),
                                 g.P(9.5, 14), g.P(7, 9),  g.P(11, 9)};
  g.c.Polygon(points, kWhite);
}

void Beam(const Grid& g, const ZArtworkRecipe&) {
  g.Line(8, 2, 8, 14, 1.4);
  g.Line(5.5, 2, 10.5, 2, 1.4);
  g.Line(5.5, 14, 10.5, 14, 1.4);
}

const std::unordered_map<std::string, IconRoutine>& IconRoutines() {
  static const std::unordered_map<std::string, IconRoutine> routines = {
      {"triangle", Triangle}, {"chevron", Chevron}, {"plus", Plus},   {"minus", Minus},
      {"cross", Cross},       {"frame", Frame},     {"bar", Bar},     {"dot", Dot},
      {"lines", Lines},       {"glyph", Glyph},     {"lock", Lock},   {"search", Search},
      {"pointer", Pointer},   {"beam", Beam},       {"clock", Clock}, {"globe", Globe},
  };
  return routines;
}

}  // namespace

ZBitmap PaintIcon(const ZArtworkRecipe& recipe, int32_t side) {
  const auto found = IconRoutines().find(recipe.routine);
  if (found == IconRoutines().end()) recipe.Fail("unknown icon routine " + recipe.routine);
  ZArtworkCanvas canvas({side, side}, 4);
  found->second(Grid{canvas, side / 16.0}, recipe);
  return canvas.Finish();
}
