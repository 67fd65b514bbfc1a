#pragma once
// ZAlphaMask: an 8-bit coverage image, one byte per pixel (0 nothing, 255 full coverage), row by
// row from the top with stride = width. Glyph runs, icons and the style's standard masks are
// alpha masks; the drawers paint a colour through them.
//
// Besides the coverage a mask may carry data derived from it: a buffer and a list of row spans
// (built by code that knows the mask is sparse) and the cached coloured bitmap. All of it is
// freed whenever the coverage changes.
//
// Stream format "MASK", little-endian: the magic bytes 'M' 'A' 'S' 'K', int32 width, int32
// height, two int32 that are read and ignored, then width x height coverage bytes.

#include <cstdint>
#include <memory>
#include <span>

#include "draw/ZGeometry.h"
#include "draw/ZImageBase.h"

class ZBitmap;
class ZFont;
class ZStream;
class ZString;
class ZTextLayout;

// A horizontal run of covered pixels in mask coordinates, both columns inclusive.
struct ZMaskSpan {
  int32_t row;
  int32_t x1;
  int32_t x2;
};

struct ZMaskSpanList {
  std::unique_ptr<ZMaskSpan[]> spans;
  int32_t count = 0;
};

class ZAlphaMask : public ZImageBase {
 public:
  ZAlphaMask();
  ~ZAlphaMask() override;

  // Frees the coverage and everything derived from it; the mask becomes empty.
  void Release() noexcept;
  // Coverage of the given size, contents not set. A byte count above the bitmap limit throws a
  // ZException and leaves the mask as it was.
  void SetSize(ZSize size);
  // Every coverage byte = value; drops the derived data. Leaves "changed" alone.
  void Fill(uint8_t value);
  // Reads a "MASK" stream. The stream's read error for a short header, "Alphamask stream content
  // is invalid." for a wrong magic or impossible size; the coverage must arrive whole. On any
  // failure the mask stays as it was.
  void Load(ZStream& stream);
  // Loads from a memory block. A block flagged compressed is first inflated (zlib); when that
  // attempt fails in any way, the block is read again as a plain stream, whose failure reaches
  // the caller.
  void LoadFromMemory(const void* data, int64_t size, bool compressed);

  // The mask as a bitmap of color's B, G, R with alpha ((colour alpha + 1) x coverage) >> 8. The
  // mask owns it and keeps it for the same colour (all 32 bits) until the coverage changes.
  ZBitmap* GetColoredBitmap(uint32_t color);

  // Resampling modes: 0 nearest, 1 bilinear, 2 also bilinear (masks have no cubic sampling).
  //
  // This mask becomes src resampled to size; enlarging samples bilinearly. Sets "changed".
  void ResizeFrom(const ZAlphaMask& src, ZSize size, int32_t mode);
  // Resamples this mask in place; the current size changes nothing.
  void Resize(ZSize size, int32_t mode);
  // Fills dst of this mask from the source rectangle of src, clipped and mapped as
  // ZBitmap::StretchFrom; writes ((m + 1) x scale) >> 8 of each sample m. dst keeps the clipped
  // rectangle. Other modes write nothing.
  void StretchFrom(ZRect& dst, const ZAlphaMask& src, float sx1, float sy1, float sx2, float sy2,
                   uint8_t scale, int32_t mode);

  // Text into the mask (ZAlphaMaskText.cpp). Coverage adds up, saturating at 255, with the
  // weight intensity + 1: d = min(255, d + ((intensity + 1) x s) >> 8).
  //
  // Lays the text out in rect with the flags of ZTextLayout and adds every glyph's mask; a font
  // without a face draws nothing.
  void DrawText(const ZRect& rect, const ZString& text, const ZFont& font, uint8_t flags,
                uint8_t intensity);
  void DrawLayout(ZTextLayout& layout, uint8_t intensity);
  // Adds src from srcOffset into rect, both clipped (to this clip, to src); invert adds
  // 255 - s over every pixel, else a source span list limits the pixels added.
  void AddMask(ZRect rect, const ZAlphaMask& src, ZPoint srcOffset, uint8_t intensity,
               bool invert);
  // An anti-aliased line of double end points, clipped in place to the clip rectangle: points one
  // unit apart along it are splatted onto their four pixels, each pixel adding
  // ((intensity + 1) x weight) >> 8 and saturating at 255 (ZAlphaMaskLine.cpp).
  void LineF(ZDoublePoint& from, ZDoublePoint& to, uint8_t intensity);
  // dst becomes this mask turned a quarter turn counter-clockwise (Left) or clockwise (Right).
  void RotateLeftInto(ZAlphaMask& dst) const;
  void RotateRightInto(ZAlphaMask& dst) const;

  // Shapes rendered into the coverage, written inside the clip rectangle only, with coverage
  // ((round(c x 255) & 255) x (value + 1)) >> 8 at the rim and ((value + 1) x 255) >> 8 inside
  // (ZAlphaMaskShapes.cpp). Bytes outside the shape are left alone.
  //
  // rect with corners of radius min(radius, (x2 - x1) / 2, (y2 - y1) / 2) about the pixels
  // that far inside each corner; a 2r x 2r mask gives the four corners of radius r as its
  // quarters.
  void FillRoundRectangle(const ZRect& rect, int32_t radius, uint8_t value);
  // The disc of radius about centre, as the software drawer fills it.
  void FillCircle(ZPoint centre, int32_t radius, uint8_t value);
  // Adds a filled disc of opacity 0..255, edge-smoothed, saturating at 255: row dy spans
  // dx = -w..w, w = floor(sqrt(r^2 - (|dy| - 0.5)^2) + 0.5); the row ends, the last painted row
  // and a first painted row above the centre take coverage min(1, max(0, r + 1 - |(dx, dy)|)).
  void FillDisc(ZPoint centre, int32_t radius, uint8_t opacity);
  // An anti-aliased disc, clipped to the mask: each pixel moves toward value by its coverage
  // min(1, radius - distance + 1) (full inside, a one-pixel fractional edge).
  void FillDiscToward(ZDoublePoint centre, double radius, uint8_t value);

  uint8_t* Coverage() noexcept { return coverage_.get(); }
  const uint8_t* Coverage() const noexcept { return coverage_.get(); }

  // The span list of the mask loops, or null. Spans are sorted by row, ascending; the loops rely
  // on the order and cut each span to the painted part of the mask.
  const ZMaskSpanList* Spans() const noexcept { return spans_.get(); }
  void SetSpans(std::span<const ZMaskSpan> spans);
  // A buffer derived from the coverage by the code that attached it, or null.
  ZImageAttachment* DerivedBuffer() const noexcept { return derived_.get(); }
  void SetDerivedBuffer(std::unique_ptr<ZImageAttachment> buffer) noexcept {
    derived_ = std::move(buffer);
  }

 private:
  // Drops the data derived from the coverage.
  void DropDerived() noexcept;
  // Takes over size and coverage (after freeing everything this mask held); clip = whole mask.
  void Adopt(ZSize size, std::unique_ptr<uint8_t[]> coverage) noexcept;

  std::unique_ptr<ZImageAttachment> derived_;
  std::unique_ptr<ZBitmap> colored_;
  uint32_t coloredColor_ = 0xFFFFFFFFu;
  std::unique_ptr<uint8_t[]> coverage_;
  std::unique_ptr<ZMaskSpanList> spans_;
};
