#include "tools/lowdrift-artwork/ZArtworkCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/ZMemoryStream.h"
#include "draw/ZFontFace.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kArcSteps = 96;

uint32_t Channel(uint32_t c, int32_t shift) noexcept { return (c >> shift) & 0xFFu; }

// Straight-alpha "over" of colour c at coverage k (0..255) onto pixel p.
uint32_t Over(uint32_t p, uint32_t c, uint32_t k) noexcept {
  const uint32_t as = (Channel(c, 24) * k + 127) / 255;
  if (as == 0) return p;
  const uint32_t ad = Channel(p, 24);
  const uint32_t ao = as + (ad * (255 - as) + 127) / 255;
  uint32_t out = ao << 24;
  for (int32_t shift : {16, 8, 0}) {
    const uint32_t v =
        (Channel(c, shift) * as * 255 + Channel(p, shift) * ad * (255 - as) + ao * 255 / 2) /
        (ao * 255);
    out |= std::min<uint32_t>(v, 255) << shift;
  }
  return out;
}

}  // namespace

uint32_t ZArtworkMix(uint32_t a, uint32_t b, double t) noexcept {
  t = std::clamp(t, 0.0, 1.0);
  uint32_t out = 0;
  for (int32_t shift : {24, 16, 8, 0}) {
    const double v = Channel(a, shift) + (double(Channel(b, shift)) - Channel(a, shift)) * t;
    out |= uint32_t(std::lround(v)) << shift;
  }
  return out;
}

uint32_t ZArtworkWithAlpha(uint32_t color, uint32_t alpha) noexcept {
  return (color & 0x00FFFFFFu) | (std::min<uint32_t>(alpha, 255) << 24);
}

ZArtworkCanvas::ZArtworkCanvas(ZSize size, int32_t supersampling)
    : size_(size), scale_(supersampling), drawer_(&coverage_) {
  const ZSize big{size.width * scale_, size.height * scale_};
  picture_.SetSize(big);
  picture_.Fill(0);
  coverage_.SetSize(big);
  coverage_.Fill(0);
}

void ZArtworkCanvas::FillCoverage(std::span<const ZDoublePoint> points) {
  std::vector<ZDoublePoint> scaled;
  scaled.reserve(points.size());
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const ZDoublePoint& p : points) {
    scaled.push_back(Scaled(p));
    x0 = std::min(x0, scaled.back().x);
    y0 = std::min(y0, scaled.back().y);
    x1 = std::max(x1, scaled.back().x);
    y1 = std::max(y1, scaled.back().y);
  }
  drawer_.FillPolygon(std::span<const ZDoublePoint>(scaled), kWhite, ZBlendModes::AlphaBlend, {});
  const ZRect box{int32_t(std::floor(x0)) - 1, int32_t(std::floor(y0)) - 1,
                  int32_t(std::ceil(x1)) + 1, int32_t(std::ceil(y1)) + 1};
  if (touched_.x2 < touched_.x1) {
    touched_ = box;
  } else {
    touched_ = {std::min(touched_.x1, box.x1), std::min(touched_.y1, box.y1),
                std::max(touched_.x2, box.x2), std::max(touched_.y2, box.y2)};
  }
}

template <class ColorOfRow>
void ZArtworkCanvas::Composite(ColorOfRow colorOfRow) {
  const int32_t w = picture_.Width(), h = picture_.Height();
  const int32_t x0 = std::max(0, touched_.x1), x1 = std::min(w - 1, touched_.x2);
  const int32_t y0 = std::max(0, touched_.y1), y1 = std::min(h - 1, touched_.y2);
  for (int32_t y = y0; y <= y1; ++y) {
    const uint32_t color = colorOfRow(double(y) / scale_);
    uint32_t* cover = coverage_.Pixels() + int64_t{y} * w;
    uint32_t* out = picture_.Pixels() + int64_t{y} * w;
    for (int32_t x = x0; x <= x1; ++x) {
      const uint32_t k = Channel(cover[x], 16);
      if (k != 0) out[x] = Over(out[x], color, k);
      cover[x] = 0;
    }
  }
  touched_ = {0, 0, -1, -1};
}

void ZArtworkCanvas::Polygon(std::span<const ZDoublePoint> points, uint32_t color) {
  FillCoverage(points);
  Composite([color](double) { return color; });
}

void ZArtworkCanvas::Disc(double cx, double cy, double radius, uint32_t color) {
  Ring(cx, cy, radius, 0.0, 0.0, 2 * std::numbers::pi, color);
}

void ZArtworkCanvas::Ring(double cx, double cy, double outer, double inner, double from, double to,
                          uint32_t color) {
  const int32_t steps =
      std::max(4, int32_t(std::ceil(kArcSteps * std::fabs(to - from) / (2 * std::numbers::pi))));
  std::vector<ZDoublePoint> points;
  for (int32_t i = 0; i <= steps; ++i) {
    const double a = from + (to - from) * i / steps;
    points.push_back({cx + outer * std::sin(a), cy - outer * std::cos(a)});
  }
  if (inner > 0.0) {
    for (int32_t i = steps; i >= 0; --i) {
      const double a = from + (to - from) * i / steps;
      points.push_back({cx + inner * std::sin(a), cy - inner * std::cos(a)});
    }
  } else if (std::fabs(to - from) < 2 * std::numbers::pi - 1e-9) {
    points.push_back({cx, cy});
  }
  Polygon(points, color);
}

void ZArtworkCanvas::Stroke(ZDoublePoint from, ZDoublePoint to, double width, uint32_t color) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  const double r = width / 2;
  if (length < 1e-9) {
    Disc(from.x, from.y, r, color);
    return;
  }
  // One outline: the two half circles joined by the sides.
  const double base = std::atan2(dx, -dy);
  std::vector<ZDoublePoint> points;
  constexpr int32_t kCap = 16;
  for (int32_t i = 0; i <= kCap; ++i) {
    const double a = base + std::numbers::pi / 2 - std::numbers::pi * i / kCap;
    points.push_back({to.x + r * std::sin(a), to.y - r * std::cos(a)});
  }
  for (int32_t i = 0; i <= kCap; ++i) {
    const double a = base - std::numbers::pi / 2 - std::numbers::pi * i / kCap;
    points.push_back({from.x + r * std::sin(a), from.y - r * std::cos(a)});
  }
  Polygon(points, color);
}

namespace {

std::vector<ZDoublePoint> RoundRectOutline(double x0, double y0, double x1, double y1, double r) {
  r = std::clamp(r, 0.0, std::min(x1 - x0, y1 - y0) / 2);
  std::vector<ZDoublePoint> points;
  constexpr int32_t kCorner = 12;
  const ZDoublePoint centres[] = {
      {x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
  for (int32_t c = 0; c < 4; ++c) {
    for (int32_t i = 0; i <= kCorner; ++i) {
      const double a = std::numbers::pi / 2 * (c + double(i) / kCorner);
      points.push_back({centres[c].x + r * std::sin(a), centres[c].y - r * std::cos(a)});
    }
  }
  return points;
}

}  // namespace

void ZArtworkCanvas::RoundRect(double x0, double y0, double x1, double y1, double radius,
                               uint32_t color) {
  Polygon(RoundRectOutline(x0, y0, x1, y1, radius), color);
}

void ZArtworkCanvas::RoundRectGradient(double x0, double y0, double x1, double y1, double radius,
                                       uint32_t top, uint32_t bottom) {
  FillCoverage(RoundRectOutline(x0, y0, x1, y1, radius));
  Composite([&](double y) { return ZArtworkMix(top, bottom, (y - y0) / std::max(1e-9, y1 - y0)); });
}

namespace {

void LoadBundledFont(ZFont& font, bool bold, double pixels) {
  const std::span<const uint8_t> face = ZBundledFontData();
  ZMemoryStream stream;
  // Only read: the face's bytes are never written through the stream.
  stream.Attach(const_cast<uint8_t*>(face.data()), int64_t(face.size()));
  font.LoadFromStream(stream, bold, false, pixels, 0.0);
}

}  // namespace

double ZArtworkCanvas::FittedTextHeight(const ZString& text, double width, double height,
                                        bool bold) const {
  ZFont font;
  LoadBundledFont(font, bold, height * scale_);
  const double room = (width - height / 2) * scale_;
  const int32_t wide = font.GetTextWidth(text);
  return room > 0 && wide > room ? height * room / wide : height;
}

void ZArtworkCanvas::Text(const ZString& text, double x0, double y0, double x1, double y1,
                          double height, bool bold, uint32_t color) {
  ZFont font;
  LoadBundledFont(font, bold, height * scale_);
  const ZRect rect{int32_t(std::lround(x0 * scale_)), int32_t(std::lround(y0 * scale_)),
                   int32_t(std::lround(x1 * scale_)) - 1, int32_t(std::lround(y1 * scale_)) - 1};
  constexpr uint32_t kCentredSingleLine = 0x10 | 0x08 | 0x01;
  drawer_.AlignedTextOut(font, rect, text, kCentredSingleLine, kWhite, ZBlendModes::AlphaBlend);
  touched_ = {0, 0, picture_.Width() - 1, picture_.Height() - 1};
  Composite([color](double) { return color; });
}

ZBitmap ZArtworkCanvas::Finish() const {
  ZBitmap out;
  out.Recreate(picture_);
  for (int32_t s = scale_; s > 1; s /= 2) out.HalveFrom(ZBitmap(out));
  return out;
}
