#pragma once
// ZBitmap: the framework's in-memory image. 32-bit pixels 0xAARRGGBB (bytes B, G, R, A, straight
// alpha) row by row from the top with stride = width, or palette mode: 256 colours and one index
// byte per pixel, again with stride = width. Drawing loops index the storage directly.

#include <cstdint>
#include <memory>
#include <span>

#include "core/ZString.h"
#include "draw/ZDeviceContext.h"
#include "draw/ZGeometry.h"
#include "draw/ZImageBase.h"

class ZColorAdjustment;
class ZResourceLibrary;
class ZStream;
class ZAlphaMask;
class ZFont;
class ZString;
struct ZStretchMap;
struct ZAverageLineColor;

class ZBitmap : public ZImageBase {
 public:
  // The largest pixel count a bitmap accepts (1 GiB of 32-bit pixels). Sizes come from image
  // files and documents: a larger request is refused before anything is allocated.
  static constexpr int64_t kMaxPixels = int64_t{1} << 28;
  static constexpr int32_t kPaletteSize = 256;

  // The pixel count of size in 64 bits: 0 for a width or height below 1; above kMaxPixels a
  // ZException. Every size read from outside goes through it before anything is allocated.
  static int64_t CountPixels(ZSize size);

  ZBitmap() = default;
  explicit ZBitmap(ZSize size);
  ZBitmap(const ZBitmap& other);
  // Recreate.
  ZBitmap& operator=(const ZBitmap& other);
  ~ZBitmap() override;

  // 32-bit storage, every pixel opaque white. The current size in 32-bit mode keeps the pixels;
  // a width or height below 1 gives the empty bitmap. A pixel count above kMaxPixels throws a
  // ZException and leaves the bitmap as it was. Sets "changed" unless the result is empty.
  void SetSize(ZSize size);
  // Palette storage (palette and indices zero); the current size in palette mode keeps both.
  // Sizes as SetSize.
  void SetSizePalette(ZSize size);
  // For a decoder, which writes every pixel or index or fails: storage of the size (palette
  // mode with a copy of palette when one is given) whose contents are not written here, so that
  // a file that declares a large image and then ends costs no more than it holds.
  void SetSizeForDecoding(ZSize size, const uint32_t* palette);
  // Palette mode becomes 32-bit pixels of the same size, each its palette entry.
  void ConvertPaletteToColors();
  // This bitmap becomes a copy of src: size, mode, pixels or palette and indices, never shared.
  void Recreate(const ZBitmap& src);
  // Frees the storage and the system bitmaps; the bitmap becomes empty.
  void ReleaseSystemObjects() noexcept;

  // System bitmaps (ZSystemGraphics::Current()). Sizes as SetSize.
  //
  // 32-bit storage in a system bitmap that the window system presents as it is: drawing into
  // Pixels() draws into what BitBlt shows. The current size in this form keeps bitmap and
  // pixels; new pixels are 0. "changed" is left as it was. Throws "Could not create system
  // bitmap with direct access." when the system has no memory for it, leaving the bitmap as
  // it was.
  void SetSizeSystem(ZSize size);
  // Palette storage (the palette a copy of palette, the indices zero); the current size in
  // palette mode keeps both. Sets "changed".
  void SetSizePaletteSystem(ZSize size, const uint32_t* palette);
  // SystemBitmap() becomes a system bitmap holding a copy of the pixels (of the palette
  // colours in palette mode); a wrapper of no bitmap when the system could not make one. A
  // bitmap whose pixels already live in a system bitmap keeps that one.
  void CreateSystemCopy();
  // SystemAlphaCopy() becomes a system bitmap of the pixels with premultiplied colours,
  // (c x A) >> 8. 32-bit mode only; throws "Could not create system bitmap with alpha." when
  // the system cannot make it.
  void CreateSystemAlphaCopy();
  void ReleaseSystemAlphaCopy() noexcept { alphaCopy_.Reset(); }
  ZGDIObject& SystemBitmap() noexcept { return systemBitmap_; }
  ZGDIObject& SystemAlphaCopy() noexcept { return alphaCopy_; }

  bool IsPaletteMode() const noexcept { return paletteMode_; }
  // 32-bit mode: width x height pixels; null in palette mode or when empty.
  uint32_t* Pixels() noexcept { return pixels_; }
  const uint32_t* Pixels() const noexcept { return pixels_; }
  // Palette mode: the 256 entries and width x height index bytes; null otherwise.
  uint32_t* Palette() noexcept { return palette_.get(); }
  const uint32_t* Palette() const noexcept { return palette_.get(); }
  uint8_t* Indices() noexcept { return indices_.get(); }
  const uint8_t* Indices() const noexcept { return indices_.get(); }

  // The clip rectangle becomes rect clamped to the bitmap.
  void SetClipRect(const ZRect& rect) noexcept;

  // Every pixel = color; in palette mode every palette entry instead. Sets "changed".
  void Fill(uint32_t color);
  // The clipped rect takes color, all four bytes. 32-bit mode only. Sets "changed".
  void FillRect(ZRect& rect, uint32_t color);
  // Copies src's pixels, all four bytes, clipped as ClipBlitRects. Both in 32-bit mode.
  void CopyRect(ZRect& dst, const ZBitmap& src, ZPoint offset);
  // Transfers src's pixels from offset onto dst at the same size, clipped as ClipBlitRects: each
  // target pixel gets op(pixel, source pixel). A source area that overlaps its own target is
  // read as it was before the call. Both in 32-bit mode. Defined in draw/blend/ZBitBltMode.h.
  template <class PixelOp>
  void BitBltMode(ZRect dst, const ZBitmap& src, ZPoint offset, const PixelOp& op);
  // Paints through mask from maskOrigin onto target, clipped as ClipBlitRects: each visited pixel
  // gets op(pixel, mask byte). A mask with a span list visits only the span pixels (the list is
  // sorted by row) unless everyPixel is set; without one, every pixel. 32-bit mode. Defined in
  // draw/blend/ZAlphaMaskMode.h.
  template <class CoverageOp>
  void AlphaMaskMode(ZRect target, const ZAlphaMask& mask, ZPoint maskOrigin,
                     const CoverageOp& op, bool everyPixel = false);
  // The text loop of every mode: lays the text out in rect with the flags and calls
  // paint(glyph rectangle, glyph mask) for each glyph that has a mask. Defined in
  // draw/ZDrawerToZBitmapText.cpp.
  template <class Painter>
  void AlignedTextOutMode(const ZRect& rect, const ZString& text, const ZFont& font,
                          uint8_t flags, const Painter& paint);
  // The text laid out in rect with the flags, each glyph's mask blended in colour
  // (BlendColorThroughMask); a font without glyph data draws nothing.
  void DrawTextLines(const ZRect& rect, const ZString& text, const ZFont& font, uint8_t flags,
                     uint32_t color);
  // Tiles the pattern rectangle (first cut to the pattern bitmap) over target, clipped, with the
  // tile's first pixel on origin: each pixel gets op(pixel, pattern pixel). Defined in
  // draw/blend/ZPatBltMode.h.
  template <class PixelOp>
  void PatBltMode(ZRect target, const ZBitmap& pattern, ZRect patternRect, ZPoint origin,
                  const PixelOp& op);

  // The scaled transfers of every blend mode: each drawn pixel gets op(pixel, sample), op a
  // source-pixel operation of the blend core. Positions are source pixels with centres at
  // integers, the target's first and last pixels mapping onto the source rectangle's first and
  // last; each is worked out from the pixel's offset from the unclipped target, so clipping
  // never moves the picture. dst is narrowed in place to the part visited. Both bitmaps in
  // 32-bit mode; an empty source draws nothing, and no sample is read outside the source.
  //
  // Stretched both ways, sampled 0 nearest, 1 bilinear, 2 cubic; a source under 2 pixels wide
  // or high nearest whatever the choice, another choice draws nothing. Defined, with the two
  // below, in draw/blend/ZStretchBltMode.h.
  template <class PixelOp>
  void StretchBltMode(ZRect& dst, const ZBitmap& src, float sx1, float sy1, float sx2,
                      float sy2, int32_t sampling, const PixelOp& op);
  // H: stretched across, the band of source rows sy1..sy2 repeated down from the unclipped top;
  // V: stretched down, the band of columns sx1..sx2 repeated across from the unclipped left.
  template <class PixelOp>
  void StretchBltHMode(ZRect& dst, const ZBitmap& src, float sx1, int32_t sy1, float sx2,
                       int32_t sy2, const PixelOp& op);
  template <class PixelOp>
  void StretchBltVMode(ZRect& dst, const ZBitmap& src, int32_t sx1, float sy1, int32_t sx2,
                       float sy2, const PixelOp& op);
  // Stretched by nearest pixel (truncated) and drawn only where the pixel's arc angle about
  // the unclipped target's centre lies between start and end, in either order: radians in
  // (0, 2 pi] from straight down, clockwise on the screen; the centre pixel counts 3 pi / 2.
  // Defined in draw/blend/ZStretchBltArcMode.h.
  template <class PixelOp>
  void StretchBltArcMode(ZRect& dst, const ZBitmap& src, float sx1, float sy1, float sx2,
                         float sy2, double start, double end, const PixelOp& op);
  // Stretched and turned by angle (radians, counter-clockwise on the screen) about the source
  // rectangle's centre, sampled bilinearly; target pixels whose position falls outside the
  // source rectangle stay. A target one pixel wide or high draws nothing. Defined in
  // draw/blend/ZRotatedBltMode.h.
  template <class PixelOp>
  void RotatedBltMode(ZRect& dst, const ZBitmap& src, float sx1, float sy1, float sx2,
                      float sy2, float angle, const PixelOp& op);

  // Mask and bitmap blending (ZBitmapBlending.cpp). 32-bit mode, clipped as ClipBlitRects; the
  // colour's alpha byte is the opacity, ((alpha + 1) x opacity) >> 8 the effective alpha.
  //
  // Replaces each visited pixel by the colour's B, G, R with alpha ((colour alpha + 1) x m) >> 8,
  // m the mask byte (with invert 255 - m, over every pixel and ignoring a span list).
  void SetColorThroughMask(ZRect target, const ZAlphaMask& mask, ZPoint maskOrigin,
                           uint32_t color, bool invert);
  // The Copy mode of mask painting: SetColorThroughMask without invert.
  void BlendColorThroughMask(ZRect target, const ZAlphaMask& mask, ZPoint maskOrigin,
                             const uint32_t* color);
  // Blends src from offset onto target with each source pixel's alpha scaled by the opacity.
  void BlendBitmap(ZRect target, const ZBitmap& src, ZPoint offset, uint32_t color);
  // Blends the source rectangle of src stretched onto target (mapped as StretchFrom) with
  // sampling 0 nearest, 1 bilinear, 2 cubic; any other sampling draws nothing.
  void StretchBlendBitmap(ZRect target, const ZBitmap& src, float sx1, float sy1, float sx2,
                          float sy2, uint32_t color, int32_t sampling);

  // Sampling and resampling (ZBitmapSampling.cpp). Positions are in source pixels with pixel
  // centres at integers. Reads never leave the bitmap, whatever the position.
  //
  // Bilinear sample with 8-bit weights (dividing by 256: a 50/50 mix of 255 and 255 is 254).
  void GetPixelBilinear(uint32_t& out, float x, float y) const noexcept;
  // Catmull-Rom sample (a = -0.5), each channel clamped to 0..255, edge pixels repeated.
  void GetPixelCubic(uint32_t& out, float x, float y) const noexcept;
  // Fills dst from the source rectangle of src (modes 0 nearest, 1 bilinear, 2 cubic; a source
  // one pixel wide or high samples nearest; other modes write nothing). Each pixel is the sample
  // with alpha ((a + 1) x colour alpha) >> 8. dst keeps the clipped rectangle.
  void StretchFrom(ZRect& dst, const ZBitmap& src, float sx1, float sy1, float sx2, float sy2,
                   uint32_t color, int32_t mode);
  // Maps dst onto the source rectangle and rotates by angle (radians) about the source centre;
  // pixels whose position falls outside the source rectangle stay. A target one pixel wide or
  // high draws nothing. dst keeps the clipped rectangle.
  void DrawRotatedFrom(ZRect& dst, const ZBitmap& src, float sx1, float sy1, float sx2,
                       float sy2, float angle, uint32_t color);
  // This bitmap becomes src at half size (an odd last row or column is dropped); a 2 x 2 block
  // averages its opaque colours only. Sets "changed".
  void HalveFrom(const ZBitmap& src);
  // This bitmap becomes src resampled to size: a copy at the same size, HalveFrom at half size,
  // else a stretch (enlarging never samples nearest). Sets "changed".
  void ResampleFrom(const ZBitmap& src, ZSize size, int32_t mode);
  // Resamples this bitmap in place; the current size changes nothing.
  void Resample(ZSize size, int32_t mode);

  // The alpha byte of every pixel (palette mode: of every entry) = alpha. Sets "changed".
  void SetAlpha(uint8_t alpha);

  // Image files (ZBitmapFiles.cpp and one file per format). Every reader builds the image
  // aside and swaps it in once it is whole: a ZException leaves the bitmap as it was. Sizes go
  // through the limit of SetSize before anything is allocated or inflated.
  //
  // By the extension of the file name: "png", "zimg", "jpg"/"jpeg"; any other name, and a file
  // its reader refuses, is tried as TGA. Both failing: "Could not load image "{0}".".
  void LoadFromFile(const ZString& path);
  void LoadPNG(const ZString& path);
  // Replaces an existing file.
  void SavePNG(const ZString& path) const;
  // One ZIMG image from the stream's position: zlib pixels (type 0), JPEG (1), or JPEG with a
  // zlib alpha channel predicted from the first frame (2).
  void ReadZIMG(ZStream& stream);
  // The size a ZIMG image declares, from its checked 36-byte header alone.
  static ZSize ReadZIMGHeader(ZStream& stream);
  // Undoes frame-period delta coding of all four channels: each frame against the decoded one
  // above it.
  void DecodeFrameDeltas(int32_t period);
  // Reads width x height alpha bytes and undoes their prediction from the first frame.
  void ReadFrameDeltaAlpha(int32_t period, ZStream& stream);
  // PNG (ZBitmapPNG.cpp): grey becomes palette mode with a grey ramp, palette files keep their
  // palette (with tRNS), everything else 32-bit pixels with straight alpha.
  void ReadPNG(ZStream& stream);
  // Level 9; palette mode as a palette image, else 8-bit RGBA.
  void WritePNG(ZStream& stream) const;
  // JPEG (ZBitmapJPEG.cpp): 32-bit pixels, every alpha 255.
  void ReadJPEG(ZStream& stream);
  // TGA (ZBitmapTGA.cpp): colour-mapped, grey, 16, 24 and 32-bit true colour, raw or
  // run-length coded; colour-mapped images stay in palette mode.
  void ReadTGA(ZStream& stream);
  // ReadTGA on the named resource of the library (inflated when stored compressed).
  void LoadTGAResource(ZResourceLibrary& library, const ZString& name);

  // Colour adjustment (ZBitmapAdjust.cpp), on the pixels or in palette mode the entries.
  void ApplyColorAdjustment(const ZColorAdjustment& adjustment);
  // c' = k (c - 127) / 255 + b + 127 with k = contrast x 255, b = brightness x 255.
  void AdjustBrightnessContrast(double contrast, double brightness);
  // Shifts hue, scales saturation and shifts value by fractions of 255 steps.
  void AdjustHSV(double hue, double saturation, double value);
  // S' = offset + S x factor, clamped.
  void ScaleSaturation(int32_t offset, float factor);

  // Pixel transforms (ZBitmapTransforms.cpp). Colour transforms act on the palette entries in
  // palette mode, geometric ones on the index rows; alpha stays unless said otherwise.
  //
  // Swaps row k with row height - 1 - k.
  void FlipVertical();
  // The 90 degree clockwise rotation: new pixel (x, y) = old pixel (y, old height - 1 - x).
  void RotateClockwise();
  // R, G and B become 255 - value.
  void InvertColors();
  // Keeps hue and saturation and makes the value 255 - max(R, G, B).
  void InvertBrightness();
  // Gives fully transparent pixels the colour of their nearest opaque neighbours, so that
  // filtering at the edges of opaque areas does not pull in black. Those out of reach keep
  // 0x00FF0000. 32-bit mode only; leaves "changed" alone.
  void BleedIntoTransparent();

  // Line and rectangle loops that other drawing code calls directly (draw/raster/). Each stays
  // inside the clip rectangle; palette mode draws nothing.
  //
  // Column x from row ya to yb (either order) in mode Overlay at full coverage: alpha
  // accumulates, a transparent pixel takes the colour's R, G, B with the colour's alpha.
  void VLineOverlay(int32_t x, int32_t ya, int32_t yb, const uint32_t& color);
  // The one-pixel outline of rect (corners in order), every pixel the colour's four bytes.
  void RectangleCopy(const ZRect& rect, const uint32_t& color);
  // Anti-aliased float segments in mode Add and Overlay; the points are clipped in place.
  void LineFAdd(ZDoublePoint& from, ZDoublePoint& to, const uint32_t& color);
  void LineFOverlay(ZDoublePoint& from, ZDoublePoint& to, const uint32_t& color);
  // The waveform's anti-aliased line: average blend, drawn pixels raised towards an alpha.
  void LineAverage(ZPoint from, ZPoint to, const ZAverageLineColor& colour);

  // The pen points of line chains, both at (0, 0) in a new bitmap. Setting either sets both,
  // the integer one to the nearest pixel, so a chain may go on in the other precision.
  ZPoint PenPoint() const noexcept;
  ZDoublePoint PenPointF() const noexcept { return penF_; }
  void SetPenPoint(ZPoint point) noexcept;
  // The integer pen is rounded only when asked for: a float chain moves the pen at every point.
  void SetPenPointF(ZDoublePoint point) noexcept {
    penF_ = point;
    penIsRounded_ = true;
  }

 private:
  // The stretch loop: put(pixel, sample) for every pixel of map, sampled from src in mode (0
  // nearest, 1 bilinear, 2 cubic; a source one pixel wide or high nearest). Defined in
  // draw/ZBitmapStretchRows.h.
  template <class Put>
  void StretchRows(const ZStretchMap& map, const ZBitmap& src, int32_t mode, const Put& put);
  template <class Put>
  void NearestRows(const ZStretchMap& map, const ZBitmap& src, const Put& put);
  template <class Put>
  void BilinearRows(const ZStretchMap& map, const ZBitmap& src, const Put& put);
  // The pixels, or in palette mode the palette entries: what colour operations change.
  std::span<uint32_t> Colors() noexcept;
  void RequireColors(const char* operation) const;
  // "Empty image cannot be saved to PNG." for a bitmap without pixels.
  void RequireSavablePNG() const;
  // Takes over other's size, mode and storage (other gets this one's) and sets "changed".
  void TakeStorage(ZBitmap& other) noexcept;
  // The pixel count new storage of this size and mode needs, or 0 when none is to be made: the
  // same size and mode keep their pixels, and an empty size leaves the empty bitmap.
  int64_t CountToAllocate(ZSize size, bool palette);

  // A system bitmap of width x height pixels, or a wrapper of none when the system fails.
  static ZGDIObject MakeSystemBitmap(ZSize size, uint32_t*& pixels);
  // Whether the pixels live in the system bitmap.
  bool IsDirectAccess() const noexcept { return pixels_ != nullptr && pixelStore_ == nullptr; }

  ZPoint pen_;
  ZDoublePoint penF_;
  // The integer pen is penF_ to the nearest pixel, not pen_.
  bool penIsRounded_ = false;
  bool paletteMode_ = false;
  // The pixels: in pixelStore_, or in the system bitmap of a direct-access bitmap.
  uint32_t* pixels_ = nullptr;
  std::unique_ptr<uint32_t[]> pixelStore_;
  std::unique_ptr<uint32_t[]> palette_;
  std::unique_ptr<uint8_t[]> indices_;
  ZGDIObject systemBitmap_;
  ZGDIObject alphaCopy_;
};
