#pragma once
// A shape of one radius kept as the coverage of each pixel of the square around its centre,
// with the AlphaBlend weights of one colour worked into every pixel: a graph's points and
// handles, the same disc or ring a thousand times, then cost a row blend per row and nothing
// else, no square roots, rim arithmetic or clip tests. The shape's own loop records the
// coverages, so the bytes are its bytes: each pixel is the colour operation at its coverage,
// and a coverage of 0 keeps the pixel as the loop that skips it does.

#include <cstdint>
#include <vector>

#include "draw/ZBitmap.h"

// The pixel operation that records: each pixel a shape touches becomes its coverage.
struct ZCoverageRecorder {
  void operator()(uint32_t& pixel, uint32_t coverage) const noexcept { pixel = coverage; }
  void Span(uint32_t* pixels, int32_t count) const noexcept;
};

class ZCoverageStamp {
 public:
  // Larger shapes keep to their loops: their squares would be large and seldom repeated.
  static constexpr int32_t kMaxRadius = 32;

  // Blends the shape of radius around centre in AlphaBlend with color into target, when the
  // radius is 1..kMaxRadius and the shape's square lies inside target's clip; otherwise draws
  // nothing and returns false. record(square, centre, recorder) draws the shape with the
  // recorder into a square of 2 x radius + 1 pixels a side; it runs when the radius changes.
  template <class Record>
  bool Draw(ZBitmap& target, ZPoint centre, int32_t radius, uint32_t color, Record&& record) {
    if (radius < 1 || radius > kMaxRadius) return false;
    const ZRect& clip = target.Clip();
    const int64_t x = int64_t{centre.x} - radius;
    const int64_t y = int64_t{centre.y} - radius;
    const int64_t last = 2 * int64_t{radius};
    if (x < clip.x1 || y < clip.y1 || x + last > clip.x2 || y + last > clip.y2) return false;
    if (radius != radius_) {
      ZBitmap square(ZSize{2 * radius + 1, 2 * radius + 1});
      Clear(square);
      record(square, ZPoint{radius, radius}, ZCoverageRecorder{});
      Keep(square, radius);
    }
    if (!weighed_ || color != color_) Weigh(color);
    Stamp(target.Pixels() + x + y * target.Width(), target.Width());
    return true;
  }

 private:
  // One row of the square from its first to its last pixel of non-zero coverage.
  struct Run {
    int32_t row;
    int32_t first;
    int32_t count;
  };

  static void Clear(ZBitmap& square) noexcept;
  void Keep(const ZBitmap& square, int32_t radius);
  void Weigh(uint32_t color);
  void Stamp(uint32_t* corner, int64_t width) const noexcept;

  int32_t radius_ = 0;
  int32_t side_ = 0;
  uint32_t color_ = 0;
  bool weighed_ = false;
  std::vector<uint8_t> coverage_;
  std::vector<Run> runs_;
  // Per pixel of the square: the effective alpha, and four 16-bit lanes (B, G, R, A) of
  // destination weights and of the colour's terms, one pixel more for the vector rows.
  std::vector<uint8_t> alphas_;
  std::vector<uint16_t> weights_;
  std::vector<uint16_t> terms_;
};
