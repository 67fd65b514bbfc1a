#include "tools/lowdrift-artwork/ZArtworkPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/lowdrift-artwork/ZArtworkCanvas.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Knob travel: from 7:30 to 4:30 on a clock face.
constexpr double kKnobStart = -0.75 * kPi;
constexpr double kKnobSpan = 1.5 * kPi;

constexpr uint32_t kInk = 0xFF12151Cu;
constexpr uint32_t kBody = 0xFF232A38u;
constexpr uint32_t kBodyLight = 0xFF343D50u;
constexpr uint32_t kAccent = 0xFF2DE2E6u;
constexpr uint32_t kText = 0xFFE8F0F8u;

// One frame of a recipe's image in canvas pixels.
struct Frame {
  double x0, y0, w, h;
  int32_t index;
  int32_t count;
  double cx() const { return x0 + w / 2; }
  double cy() const { return y0 + h / 2; }
  double r() const { return std::min(w, h) / 2; }
  // The frame's position along a strip, 0 to 1.
  double value() const { return count > 1 ? double(index) / (count - 1) : 1.0; }
};

using Routine = std::function<void(ZArtworkCanvas&, const ZArtworkRecipe&, const Frame&)>;

std::string Label(const ZArtworkRecipe& recipe) {
  std::string text = recipe.Text("label", "");
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

void Label(ZArtworkCanvas& c, const ZArtworkRecipe& recipe, const Frame& f, uint32_t color,
           double size) {
  const ZString text = ZString::FromUtf8(Label(recipe));
  if (!text.IsEmpty())
    c.Text(text, f.x0, f.y0, f.x0 + f.w, f.y0 + f.h, c.FittedTextHeight(text, f.w, size, true),
           true, color);
}

// A rounded panel: an outline in the edge colour around a vertical gradient.
void Panel(ZArtworkCanvas& c, const Frame& f, double radius, double edge, uint32_t edgeColor,
           uint32_t top, uint32_t bottom) {
  if (edge > 0) c.RoundRect(f.x0, f.y0, f.x0 + f.w, f.y0 + f.h, radius, edgeColor);
  c.RoundRectGradient(f.x0 + edge, f.y0 + edge, f.x0 + f.w - edge, f.y0 + f.h - edge,
                      std::max(0.0, radius - edge), top, bottom);
}

void PanelRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const double unit = f.w / r.width;
  const uint32_t fill = r.Color("fill", kBody);
  Panel(c, f, r.Number("radius", 4) * unit, r.Number("edge", 1) * unit,
        r.Color("edgecolor", 0x40FFFFFFu), ZArtworkMix(fill, 0xFFFFFFFFu, r.Number("lift", 0.06)),
        fill);
  Label(c, r, f, r.Color("text", kText), r.Number("textsize", 0.45) * f.h);
}

// A two-state switch: frame 0 off, frame 1 lit in the accent colour; "lift" brightens the top
// of the face for a raised look.
void SwitchRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const double unit = f.w / r.width;
  const double lift = r.Number("lift", 0.0);
  const uint32_t accent = r.Color("color", kAccent);
  const bool lit = f.count > 1 && f.index == f.count - 1;
  const double radius = r.Number("radius", 3) * unit;
  if (lit) c.RoundRect(f.x0, f.y0, f.x0 + f.w, f.y0 + f.h, radius, ZArtworkWithAlpha(accent, 90));
  Panel(c, {f.x0 + unit, f.y0 + unit, f.w - 2 * unit, f.h - 2 * unit, 0, 1}, radius, unit,
        lit ? accent : ZArtworkWithAlpha(accent, 110),
        ZArtworkMix(lit ? ZArtworkMix(kBody, accent, 0.45) : kBodyLight, 0xFFFFFFFFu, lift),
        lit ? ZArtworkMix(kBody, accent, 0.25) : kBody);
  Label(c, r, f, lit ? 0xFFFFFFFFu : ZArtworkWithAlpha(kText, 170),
        r.Number("textsize", 0.5) * f.h);
}

void CheckRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const double u = f.w / 14;
  const std::string mark = r.Text("mark", "off");
  const bool round = r.Text("shape", "box") == "round";
  const uint32_t accent = r.Color("color", kAccent);
  const double radius = round ? f.w / 2 : 3 * u;
  Panel(c, f, radius, u, mark == "off" ? 0x80FFFFFFu : accent, kBodyLight, kBody);
  if (mark == "on" && round) c.Disc(f.cx(), f.cy(), 3.5 * u, accent);
  if (mark == "on" && !round) {
    c.Stroke({f.x0 + 3.5 * u, f.y0 + 7.5 * u}, {f.x0 + 6 * u, f.y0 + 10 * u}, 2 * u, accent);
    c.Stroke({f.x0 + 6 * u, f.y0 + 10 * u}, {f.x0 + 10.5 * u, f.y0 + 4 * u}, 2 * u, accent);
  }
  if (mark == "grayed")
    c.RoundRect(f.x0 + 4 * u, f.y0 + 6 * u, f.x0 + 10 * u, f.y0 + 8 * u, u, accent);
}

// A knob face; with several frames a strip whose pointer and value arc follow the frame.
void KnobRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const double R = f.r();
  const uint32_t accent = r.Color("color", kAccent);
  const double value = f.value();
  const bool strip = f.count > 1;
  const double angle = kKnobStart + kKnobSpan * (strip ? value : 0.5);
  if (r.Text("ticks", "1") == "1") {
    for (int32_t i = 0; i <= 10; ++i) {
      const double a = kKnobStart + kKnobSpan * i / 10;
      c.Ring(f.cx(), f.cy(), R * 0.98, R * 0.86, a - 0.03, a + 0.03, 0x60FFFFFFu);
    }
  }
  if (strip) {
    c.Ring(f.cx(), f.cy(), R * 0.84, R * 0.74, kKnobStart, kKnobStart + kKnobSpan, 0xFF0B0E14u);
    if (value > 0) c.Ring(f.cx(), f.cy(), R * 0.84, R * 0.74, kKnobStart, angle, accent);
  }
  c.Disc(f.cx(), f.cy(), R * 0.70, 0xFF06080Cu);
  c.Disc(f.cx(), f.cy() - R * 0.02, R * 0.64, r.Color("fill", kBodyLight));
  c.Disc(f.cx(), f.cy() + R * 0.03, R * 0.56, r.Color("fill2", kBody));
  if (r.Text("pointer", "1") == "1") {
    const double s = std::sin(angle), k = std::cos(angle);
    c.Stroke({f.cx() + s * R * 0.18, f.cy() - k * R * 0.18},
             {f.cx() + s * R * 0.52, f.cy() - k * R * 0.52}, std::max(1.0, R * 0.09),
             strip ? accent : 0xFFFFFFFFu);
  }
}

// The value ring drawn whole; the drawer limits it to the knob's travel.
void ArcRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const double R = f.r();
  const uint32_t accent = r.Color("color", kAccent);
  const double outer = r.Number("outer", 0.98), inner = r.Number("inner", 0.84);
  if (f.count == 1) {
    c.Ring(f.cx(), f.cy(), R * (outer + 0.02), R * (inner - 0.04), -kPi, kPi,
           ZArtworkWithAlpha(accent, 60));
    c.Ring(f.cx(), f.cy(), R * outer, R * inner, -kPi, kPi, accent);
    return;
  }
  c.Ring(f.cx(), f.cy(), R * outer, R * inner, kKnobStart, kKnobStart + kKnobSpan, 0x30FFFFFFu);
  if (f.value() > 0)
    c.Ring(f.cx(), f.cy(), R * outer, R * inner, kKnobStart, kKnobStart + kKnobSpan * f.value(),
           accent);
}

void TrackRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const double u = f.h / r.height;
  const bool vertical = r.Text("vertical", "0") == "1";
  const uint32_t fill = r.Color("fill", 0xFF0B0E14u);
  const double radius = r.Number("radius", 3) * u;
  Panel(c, f, radius, u, r.Color("edgecolor", 0x50FFFFFFu), fill,
        ZArtworkMix(fill, 0xFFFFFFFFu, 0.05));
  if (r.Text("glow", "0") == "1") {
    if (vertical)
      c.RoundRect(f.cx() - u, f.y0 + 2 * u, f.cx() + u, f.y0 + f.h - 2 * u, u,
                  r.Color("color", kAccent));
    else
      c.RoundRect(f.x0 + 2 * u, f.cy() - u, f.x0 + f.w - 2 * u, f.cy() + u, u,
                  r.Color("color", kAccent));
  }
}

void ThumbRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const double u = f.w / r.width;
  const uint32_t accent = r.Color("color", kAccent);
  Panel(c, f, r.Number("radius", 3) * u, u, accent, r.Color("fill", kBodyLight), kBody);
  const bool vertical = f.h > f.w;
  if (vertical)
    c.RoundRect(f.x0 + 2 * u, f.cy() - 0.75 * u, f.x0 + f.w - 2 * u, f.cy() + 0.75 * u, 0.5 * u,
                accent);
  else
    c.RoundRect(f.cx() - 0.75 * u, f.y0 + 2 * u, f.cx() + 0.75 * u, f.y0 + f.h - 2 * u, 0.5 * u,
                accent);
}

// A soft halo of the accent colour, for highlights.
void GlowRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const uint32_t accent = r.Color("color", kAccent);
  const double u = std::min(f.w / r.width, f.h / r.height);
  for (int32_t i = 0; i < 4; ++i)
    c.RoundRect(f.x0 + i * u, f.y0 + i * u, f.x0 + f.w - i * u, f.y0 + f.h - i * u, (6 - i) * u,
                ZArtworkWithAlpha(accent, 40));
}

void ArrowRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const uint32_t accent = r.Color("color", kAccent);
  const bool pressed = f.count > 1 && f.index == f.count - 1;
  const double s = r.Text("dir", "R") == "L" ? -1 : 1;
  const double cx = f.cx(), cy = f.cy(), a = std::min(f.w, f.h) * 0.3;
  const ZDoublePoint points[] = {
      {cx + s * a, cy}, {cx - s * a * 0.7, cy - a}, {cx - s * a * 0.7, cy + a}};
  if (pressed) c.Disc(cx, cy, std::min(f.w, f.h) * 0.48, ZArtworkWithAlpha(accent, 70));
  c.Polygon(points, pressed ? 0xFFFFFFFFu : accent);
}

void MeterRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const int32_t leds = int32_t(r.Number("leds", 12));
  const double gap = f.h / leds;
  const int32_t lit = int32_t(std::lround(f.value() * leds));
  for (int32_t i = 0; i < leds; ++i) {
    const double t = double(i) / std::max(1, leds - 1);
    const uint32_t color = t > 0.85 ? 0xFFFF4D6Du : t > 0.65 ? 0xFFF9C80Eu : 0xFF3DFFA2u;
    const double y1 = f.y0 + f.h - i * gap;
    c.RoundRect(f.x0 + f.w * 0.15, y1 - gap * 0.8, f.x0 + f.w * 0.85, y1 - gap * 0.1, gap * 0.15,
                i < lit ? color : ZArtworkWithAlpha(color, 40));
  }
}

void TextRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const uint32_t accent = r.Color("color", kAccent);
  const double size = r.Number("textsize", 0.6) * f.h;
  const std::string text = Label(r);
  // A wide glow under the letters, then the letters.
  for (int32_t i = 1; i <= 2; ++i)
    c.Text(ZString::FromUtf8(text), f.x0 + i, f.y0 + i, f.x0 + f.w + i, f.y0 + f.h + i, size, true,
           ZArtworkWithAlpha(accent, 60));
  c.Text(ZString::FromUtf8(text), f.x0, f.y0, f.x0 + f.w, f.y0 + f.h, size, true,
         r.Color("text", kText));
}

// Rectangles of a board: "x,y,w,h" in shown pixels, one per rectangle, joined by "/".
std::vector<std::array<double, 4>> BoardRects(const ZArtworkRecipe& r, const std::string& key) {
  std::vector<std::array<double, 4>> rects;
  std::istringstream list(r.Text(key, ""));
  list.imbue(std::locale::classic());
  for (std::string item; std::getline(list, item, '/');) {
    std::istringstream in(item);
    in.imbue(std::locale::classic());
    std::array<double, 4> rect{};
    char comma = ',';
    for (size_t i = 0; i < rect.size(); ++i)
      if ((i > 0 && (!(in >> comma) || comma != ',')) || !(in >> rect[i]))
        r.Fail("bad " + key + " " + item);
    if (!(in >> std::ws).eof() || rect[2] <= 0 || rect[3] <= 0) r.Fail("bad " + key + " " + item);
    rects.push_back(rect);
  }
  return rects;
}

// The editor's background: a dark board, the accent line under the top bar, the panels that
// frame the layout's sections and the darker wells under its displays.
void BoardRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const double u = f.w / r.width;
  c.RoundRectGradient(f.x0, f.y0, f.x0 + f.w, f.y0 + f.h, 0, 0xFF171B24u, kInk);
  const std::vector<std::array<double, 4>> panels = BoardRects(r, "panels");
  if (panels.empty()) r.Fail("a board needs panels");
  for (const auto& [x, y, w, h] : panels)
    Panel(c, {f.x0 + x * u, f.y0 + y * u, w * u, h * u, 0, 1}, 6 * u, u, 0x302DE2E6u, 0xFF1E2430u,
          0xFF191E28u);
  for (const auto& [x, y, w, h] : BoardRects(r, "wells"))
    Panel(c, {f.x0 + x * u, f.y0 + y * u, w * u, h * u, 0, 1}, 4 * u, u, 0x20FFFFFFu, 0xFF0C0F15u,
          0xFF10141Cu);
  const double top = r.Number("top", 48) * u;
  c.RoundRect(f.x0, f.y0 + top - 3 * u, f.x0 + f.w, f.y0 + top - 2 * u, 0,
              ZArtworkWithAlpha(kAccent, 120));
}

// A fader cap or slot.
void FaderRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const double u = f.w / r.width;
  const std::string part = r.Text("part", "cap");
  const uint32_t accent = r.Color("color", kAccent);
  if (part == "slot") {
    c.RoundRect(f.cx() - 2 * u, f.y0, f.cx() + 2 * u, f.y0 + f.h, 2 * u, 0xFF06080Cu);
    return;
  }
  if (part == "hl") {
    c.RoundRect(f.x0, f.y0, f.x0 + f.w, f.y0 + f.h, 3 * u, ZArtworkWithAlpha(accent, 80));
    return;
  }
  Panel(c, f, 3 * u, u, 0xFF06080Cu, 0xFF4A5468u, 0xFF2A3140u);
  c.RoundRect(f.x0 + 2 * u, f.cy() - u, f.x0 + f.w - 2 * u, f.cy() + u, u, accent);
}

// A message badge: a disc with a symbol of the bundled face.
void BadgeRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const uint32_t color = r.Color("color", kAccent);
  c.Disc(f.cx(), f.cy(), f.r(), ZArtworkWithAlpha(color, 70));
  c.Disc(f.cx(), f.cy(), f.r() * 0.86, color);
  Label(c, r, f, kInk, f.h * 0.6);
}

// A selector of frames positions: a dot per position under the label, the frame's one lit.
void SelectorRoutine(ZArtworkCanvas& c, const ZArtworkRecipe& r, const Frame& f) {
  const double u = f.h / r.height;
  const uint32_t accent = r.Color("color", kAccent);
  Panel(c, f, 3 * u, u, ZArtworkWithAlpha(accent, 120), kBodyLight, kBody);
  const ZString label = ZString::FromUtf8(Label(r));
  c.Text(label, f.x0, f.y0, f.x0 + f.w, f.y0 + f.h * 0.7, c.FittedTextHeight(label, f.w, f.h * 0.4, true),
         true, kText);
  const double pitch = f.w / (f.count + 1);
  for (int32_t i = 0; i < f.count; ++i)
    c.Disc(f.x0 + pitch * (i + 1), f.y0 + f.h * 0.8, 1.6 * u, i == f.index ? accent : 0x50FFFFFFu);
}

const std::unordered_map<std::string, Routine>& Routines() {
  static const std::unordered_map<std::string, Routine> routines = {
      {"panel", PanelRoutine}, {"switch", SwitchRoutine}, {"check", CheckRoutine},
      {"knob", KnobRoutine},   {"arc", ArcRoutine},       {"track", TrackRoutine},
      {"thumb", ThumbRoutine}, {"glow", GlowRoutine},     {"arrow", ArrowRoutine},
      {"meter", MeterRoutine}, {"text", TextRoutine},     {"board", BoardRoutine},
      {"fader", FaderRoutine}, {"badge", BadgeRoutine},   {"selector", SelectorRoutine},
  };
  return routines;
}

int32_t Supersampling(int64_t pixels) { return pixels <= 200000 ? 4 : pixels <= 2000000 ? 2 : 1; }

}  // namespace

ZBitmap PaintArtwork(const ZArtworkRecipe& recipe) {
  const auto found = Routines().find(recipe.routine);
  if (found == Routines().end()) recipe.Fail("unknown routine " + recipe.routine);
  const int32_t w = recipe.width * recipe.oversampling, h = recipe.height * recipe.oversampling;
  ZArtworkCanvas canvas({w, h * recipe.frames}, Supersampling(int64_t{w} * h * recipe.frames));
  for (int32_t i = 0; i < recipe.frames; ++i)
    found->second(canvas, recipe, {0.0, double(h) * i, double(w), double(h), i, recipe.frames});
  return canvas.Finish();
}
