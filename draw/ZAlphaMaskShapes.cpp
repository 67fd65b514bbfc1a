// Shapes rendered into an alpha mask: the rounded rectangle whose quarters are the OpenGL
// drawer's corner masks, and the disc of its disc masks (the software drawer's disc, so both
// drawers fill a small circle with the same coverage).

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "draw/ZAlphaMask.h"
#include "draw/raster/ZCircle.h"

namespace {

uint8_t Solid(uint8_t value) { return static_cast<uint8_t>(((value + 1) * 255) >> 8); }

// The rim byte of offset (dx, dy) from an arc centre of radius r.
uint8_t RimByte(int64_t r, int64_t dx, int64_t dy, uint8_t value) {
  return static_cast<uint8_t>(((ZDiscRimCoverage(r, dx, dy) & 255u) * (value + 1u)) >> 8);
}

// Writes inside the mask's clip only.
class ZMaskWriter {
 public:
  explicit ZMaskWriter(ZAlphaMask& mask) : mask_(mask), clip_(mask.Clip()) {}
  void Put(int64_t x, int64_t y, uint8_t byte) {
    if (x < clip_.x1 || x > clip_.x2 || y < clip_.y1 || y > clip_.y2) return;
    mask_.Coverage()[y * mask_.Width() + x] = byte;
  }
  void Span(int64_t x1, int64_t x2, int64_t y, uint8_t byte) {
    for (int64_t x = x1; x <= x2; ++x) Put(x, y, byte);
  }

 private:
  ZAlphaMask& mask_;
  ZRect clip_;
};

// Half the span of a corner row dy rows from the arc centre.
int64_t CornerHalfSpan(int64_t r, int64_t dy) {
  const float off = static_cast<float>(std::llabs(dy)) - 0.5f;
  const float rr = static_cast<float>(r * r);
  return static_cast<int64_t>(std::sqrt(std::max(rr - off * off, 0.0f)) + 0.99f);
}

}  // namespace

void ZAlphaMask::FillRoundRectangle(const ZRect& rect, int32_t radius, uint8_t value) {
  if (Coverage() == nullptr) return;
  ZMaskWriter out(*this);
  const int64_t x1 = rect.x1, y1 = rect.y1, x2 = rect.x2, y2 = rect.y2;
  const int64_t r = std::max<int64_t>(0, std::min({int64_t{radius}, (x2 - x1) / 2, (y2 - y1) / 2}));
  const uint8_t s = Solid(value);
  const int64_t xL = x1 + r, xR = x2 - r, yT = y1 + r, yB = y2 - r;
  for (int64_t y = y1; y < yT; ++y) out.Span(xL, xR - 1, y, s);
  for (int64_t y = yB; y <= y2; ++y) out.Span(xL, xR - 1, y, s);
  for (int64_t y = yT; y < yB; ++y) out.Span(x1, x2, y, s);
  if (r == 0) {
    out.Put(x2, y2, s);
    return;
  }
  // The outermost rows take their rim byte at every pixel of the span.
  const int64_t n = CornerHalfSpan(r, r);
  for (const int64_t dy : {-r, r}) {
    const int64_t y = dy < 0 ? yT + dy : yB + dy;
    for (int64_t dx = -n; dx <= -1; ++dx) out.Put(xL + dx, y, RimByte(r, dx, dy, value));
    for (int64_t dx = 0; dx <= n; ++dx) out.Put(xR + dx, y, RimByte(r, dx, dy, value));
  }
  // The other corner rows: the rim byte at both ends, solid between.
  auto row = [&](int64_t y, int64_t dy) {
    const int64_t l = CornerHalfSpan(r, dy);
    const uint8_t rim = RimByte(r, l, dy, value);
    out.Put(xL - l, y, rim);
    out.Span(xL - l + 1, xL - 1, y, s);
    out.Span(xR, xR + l - 1, y, s);
    out.Put(xR + l, y, rim);
  };
  for (int64_t dy = -r + 1; dy <= -1; ++dy) row(yT + dy, dy);
  for (int64_t dy = 0; dy <= r - 1; ++dy) row(yB + dy, dy);
}

void ZAlphaMask::FillCircle(ZPoint centre, int32_t radius, uint8_t value) {
  if (Coverage() == nullptr || radius < 0) return;
  const ZRect& clip = Clip();
  const int64_t cx = centre.x, cy = centre.y, r = radius;
  if (cx - r > clip.x2 || cx + r < clip.x1 || cy - r > clip.y2 || cy + r < clip.y1) return;
  ZMaskWriter out(*this);
  const uint8_t s = Solid(value);
  for (int64_t dy = -r; dy <= r; ++dy) {
    const int64_t w = ZDiscHalfWidth(r, dy);
    if (w < 0) continue;
    if (dy == -r || dy == r) {
      for (int64_t dx = -w; dx <= w; ++dx) out.Put(cx + dx, cy + dy, RimByte(r, dx, dy, value));
      continue;
    }
    out.Put(cx - w, cy + dy, RimByte(r, -w, dy, value));
    out.Span(cx - w + 1, cx + w - 1, cy + dy, s);
    out.Put(cx + w, cy + dy, RimByte(r, w, dy, value));
  }
}

void ZAlphaMask::FillDisc(ZPoint centre, int32_t radius, uint8_t opacity) {
  if (Coverage() == nullptr || radius < 0) return;
  const ZRect& clip = Clip();
  const int64_t cx = centre.x, cy = centre.y, r = radius;
  const int64_t top = std::max(-r, clip.y1 - cy), bottom = std::min(r, clip.y2 - cy);
  if (top > bottom || cx - r > clip.x2 || cx + r < clip.x1) return;
  const uint32_t weight = opacity + 1u;
  auto raise = [&](int64_t x, int64_t y, uint32_t amount) {
    uint8_t& byte = Coverage()[y * Width() + x];
    byte = static_cast<uint8_t>(std::min<uint32_t>(255u, byte + amount));
  };
  const uint32_t solid = (255u * weight) / 256u;
  for (int64_t dy = top; dy <= bottom; ++dy) {
    const double off = static_cast<double>(std::llabs(dy)) - 0.5;
    const int64_t w = static_cast<int64_t>(
        std::floor(std::sqrt(std::max(0.0, static_cast<double>(r * r) - off * off)) + 0.5));
    const bool wholeRowEdge = dy == bottom || (dy == top && dy < 0);
    const int64_t x1 = std::max(-w, clip.x1 - cx), x2 = std::min(w, clip.x2 - cx);
    for (int64_t dx = x1; dx <= x2; ++dx) {
      uint32_t amount = solid;
      if (wholeRowEdge || dx == -w || dx == w) {
        const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
        const double c = std::min(1.0, std::max(0.0, static_cast<double>(r) + 1.0 - d));
        amount = (static_cast<uint32_t>(std::lround(255.0 * c)) * weight) / 256u;
      }
      raise(cx + dx, cy + dy, amount);
    }
  }
}

void ZAlphaMask::FillDiscToward(ZDoublePoint centre, double radius, uint8_t value) {
  uint8_t* coverage = Coverage();
  if (coverage == nullptr || !(radius >= 0.0)) return;
  const ZRect& clip = Clip();
  const auto x1 = std::max(clip.x1, static_cast<int32_t>(std::floor(centre.x - radius - 1.0)));
  const auto x2 = std::min(clip.x2, static_cast<int32_t>(std::ceil(centre.x + radius + 1.0)));
  const auto y1 = std::max(clip.y1, static_cast<int32_t>(std::floor(centre.y - radius - 1.0)));
  const auto y2 = std::min(clip.y2, static_cast<int32_t>(std::ceil(centre.y + radius + 1.0)));
  for (int32_t y = y1; y <= y2; ++y) {
    uint8_t* row = coverage + static_cast<int64_t>(y) * Width();
    for (int32_t x = x1; x <= x2; ++x) {
      const double d = std::hypot(x - centre.x, y - centre.y);
      const double c = std::min(1.0, radius - d + 1.0);
      if (c <= 0.0) continue;
      row[x] = static_cast<uint8_t>(std::lround(row[x] + (value - row[x]) * c));
    }
  }
  DropDerived();
}
