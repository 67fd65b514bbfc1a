#pragma once
// A shape of one radius kept as the coverage of each pixel of the square around its centre,
// with the AlphaBlend weights of one colour worked into every pixel: a graph's points and
// handles, the same disc or ring a thousand times, then cost a few blocks of four pixels a row
// and nothing else, no square roots, rim arithmetic or clip tests. The shape's own loop records
// the coverages, so the bytes are its bytes: each pixel is the colour operation at its
// coverage, and a coverage of 0 keeps the pixel as the loop that skips it does.

#include <cstdint>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/raster/ZStampBlock.h"

// The pixel operation that records: each pixel a shape touches becomes its coverage.
struct ZCoverageRecorder {
  void operator()(uint32_t& pixel, uint32_t coverage) const noexcept { pixel = coverage; }
  void Span(uint32_t* pixels, int32_t count) const noexcept;
};

class ZCoverageStamp {
 public:
  // A smaller square is narrower than a block of four pixels; larger shapes would have large
  // squares, seldom repeated. Both keep to their loops.
  static constexpr int32_t kMinRadius = 2;
  static constexpr int32_t kMaxRadius = 32;

  // Stamps at the processor's widest level, or with wide false at the baseline one: the same
  // bytes.
  explicit ZCoverageStamp(bool wide = true) noexcept;

  // Blends the shape of radius around centre in AlphaBlend with color into target, when the
  // radius is kMinRadius..kMaxRadius and the shape's square lies inside target's clip;
  // otherwise draws nothing and returns false. record(square, centre, recorder) draws the shape
  // with the recorder into a square of 2 x radius + 1 pixels a side; it runs when the radius
  // changes.
  template <class Record>
  bool Draw(ZBitmap& target, ZPoint centre, int32_t radius, uint32_t color, Record&& record) {
    if (radius < kMinRadius || radius > kMaxRadius) return false;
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
    if (target.Width() != placedWidth_) Place(target.Width());
    Stamp(target.Pixels() + x + y * target.Width());
    return true;
  }

 private:
  static void Clear(ZBitmap& square) noexcept;
  void Keep(const ZBitmap& square, int32_t radius);
  void Weigh(uint32_t color);
  void Place(int32_t width) noexcept;
  void Stamp(uint32_t* corner) const noexcept;

  int32_t radius_ = 0;
  uint32_t color_ = 0;
  bool weighed_ = false;
  int32_t placedWidth_ = 0;
  bool wide_ = false;
  // The shape's blocks and, for an odd count, its last one again: the wide level blends two a
  // step.
  std::vector<ZStampBlock> blocks_;
  size_t shapeBlocks_ = 0;
};
