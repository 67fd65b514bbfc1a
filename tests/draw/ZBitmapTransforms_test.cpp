#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "tests/draw/ZPixelAt.h"

namespace {

ZBitmap FromRows(int32_t width, const std::vector<uint32_t>& pixels) {
  const auto height = static_cast<int32_t>(pixels.size()) / width;
  ZBitmap bitmap(ZSize{width, height});
  std::copy(pixels.begin(), pixels.end(), bitmap.Pixels());
  return bitmap;
}

using drawtest::PixelsOf;

// A palette bitmap of width 5 whose indices are 0, 1, 2, ... in storage order.
ZBitmap CountingPalette(int32_t height) {
  ZBitmap bitmap;
  bitmap.SetSizePalette(ZSize{5, height});
  for (int32_t i = 0; i < 5 * height; ++i) bitmap.Indices()[i] = static_cast<uint8_t>(i);
  for (int32_t i = 0; i < ZBitmap::kPaletteSize; ++i) bitmap.Palette()[i] = 0xFF000000u | i;
  return bitmap;
}

std::vector<uint8_t> IndicesOf(const ZBitmap& bitmap) {
  return {bitmap.Indices(), bitmap.Indices() + bitmap.Width() * bitmap.Height()};
}

constexpr uint32_t kMarker = 0x00FF0000u;

}  // namespace

TEST(ZBitmapTransforms, FlipVerticalSwapsRowsAroundTheMiddle) {
  ZBitmap bitmap = FromRows(2, {1, 2, 3, 4, 5, 6});
  bitmap.FlipVertical();
  EXPECT_EQ(PixelsOf(bitmap), (std::vector<uint32_t>{5, 6, 3, 4, 1, 2}));

  ZBitmap row = FromRows(3, {7, 8, 9});
  row.ClearChanged();
  row.FlipVertical();
  EXPECT_EQ(PixelsOf(row), (std::vector<uint32_t>{7, 8, 9}));
  EXPECT_TRUE(row.IsChanged());

  ZBitmap palette = CountingPalette(3);
  palette.FlipVertical();
  EXPECT_EQ(IndicesOf(palette), (std::vector<uint8_t>{10, 11, 12, 13, 14, 5, 6, 7, 8, 9,
                                                      0, 1, 2, 3, 4}));
}

TEST(ZBitmapTransforms, RotateClockwiseMovesTheCorners) {
  // a b c        d a
  // d e f   ->   e b
  //              f c
  ZBitmap bitmap = FromRows(3, {'a', 'b', 'c', 'd', 'e', 'f'});
  bitmap.SetClipRect({1, 1, 1, 1});
  bitmap.RotateClockwise();
  EXPECT_EQ(bitmap.Size(), (ZSize{2, 3}));
  EXPECT_EQ(bitmap.Clip(), (ZRect{0, 0, 1, 2}));
  EXPECT_EQ(PixelsOf(bitmap), (std::vector<uint32_t>{'d', 'a', 'e', 'b', 'f', 'c'}));

  ZBitmap palette = CountingPalette(2);
  palette.Palette()[3] = 0x12345678u;
  palette.RotateClockwise();
  ASSERT_TRUE(palette.IsPaletteMode());
  EXPECT_EQ(palette.Size(), (ZSize{2, 5}));
  EXPECT_EQ(IndicesOf(palette), (std::vector<uint8_t>{5, 0, 6, 1, 7, 2, 8, 3, 9, 4}));
  EXPECT_EQ(palette.Palette()[3], 0x12345678u);

  ZBitmap empty;
  empty.RotateClockwise();
  EXPECT_EQ(empty.Size(), (ZSize{0, 0}));
}

TEST(ZBitmapTransforms, InversionsKeepAlphaAndActOnPaletteEntries) {
  const struct {
    uint32_t pixel, colors, brightness;
  } cases[] = {
      {0xFFFFFFFFu, 0xFF000000u, 0xFF000000u},
      {0x80000000u, 0x80FFFFFFu, 0x80FFFFFFu},
      {0xFF804020u, 0xFF7FBFDFu, 0xFF7F3F1Fu},
      {0x10FF0000u, 0x1000FFFFu, 0x10000000u},
      {0xFF0A0501u, 0xFFF5FAFEu, 0xFFF57A18u},
  };
  for (const auto& c : cases) {
    ZBitmap colors = FromRows(1, {c.pixel});
    colors.InvertColors();
    EXPECT_EQ(colors.Pixels()[0], c.colors) << std::hex << c.pixel;
    ZBitmap brightness = FromRows(1, {c.pixel});
    brightness.InvertBrightness();
    EXPECT_EQ(brightness.Pixels()[0], c.brightness) << std::hex << c.pixel;

    ZBitmap palette = CountingPalette(1);
    palette.Palette()[4] = c.pixel;
    palette.InvertBrightness();
    EXPECT_EQ(palette.Palette()[4], c.brightness);
    palette.Palette()[4] = c.pixel;
    palette.InvertColors();
    EXPECT_EQ(palette.Palette()[4], c.colors);
    EXPECT_EQ(IndicesOf(palette), (std::vector<uint8_t>{0, 1, 2, 3, 4}));
  }
}

TEST(ZBitmapTransforms, BleedColoursTheRingsAroundOpaquePixels) {
  // 5 x 5, one opaque blue pixel in the middle: the first ring takes it from the pixel, the
  // outer ring through the first ring's diagonals.
  std::vector<uint32_t> square(25, 0x00123456u);
  square[12] = 0xFF0000FFu;
  ZBitmap bitmap = FromRows(5, square);
  bitmap.ClearChanged();
  bitmap.BleedIntoTransparent();
  for (int32_t i = 0; i < 25; ++i)
    EXPECT_EQ(bitmap.Pixels()[i], i == 12 ? 0xFF0000FFu : 0x000000FFu) << i;
  EXPECT_FALSE(bitmap.IsChanged());

  // One pixel wide: no diagonals, so only the direct neighbours take a colour.
  ZBitmap column = FromRows(1, {0, 0, 0xFF00FF00u, 0, 0});
  column.BleedIntoTransparent();
  EXPECT_EQ(PixelsOf(column),
            (std::vector<uint32_t>{kMarker, 0x0000FF00u, 0xFF00FF00u, 0x0000FF00u, kMarker}));

  // Pure red is copied as 254 so that it never reads as the marker, and spreads as that to
  // the right-hand column, which no opaque pixel touches.
  ZBitmap red = FromRows(3, {0xFFFF0000u, 0, 0, 0, 0, 0});
  red.BleedIntoTransparent();
  EXPECT_EQ(PixelsOf(red), (std::vector<uint32_t>{0xFFFF0000u, 0x00FE0000u, 0x00FE0000u,
                                                  0x00FE0000u, 0x00FE0000u, 0x00FE0000u}));

  // The most opaque neighbour wins.
  ZBitmap strongest = FromRows(3, {0x40000001u, 0, 0x80000003u, 0x80000002u, 0xFF000004u, 0});
  strongest.BleedIntoTransparent();
  EXPECT_EQ(strongest.Pixels()[1], 0x00000004u);
  EXPECT_EQ(strongest.Pixels()[5], 0x00000004u);

  ZBitmap palette = CountingPalette(1);
  EXPECT_THROW(palette.BleedIntoTransparent(), ZException);
}

TEST(ZBitmapTransforms, VLineOverlayAccumulatesAlphaInsideTheClip) {
  const std::vector<uint32_t> column{0x00000000u, 0xC80000FFu, 0x400000FFu, 0xFF00FF00u,
                                     0x00000000u};
  const std::vector<uint32_t> blended{0x00000000u, 0xFF7F007Eu, 0xC07F007Eu, 0xFF7F7E00u,
                                      0x00000000u};
  for (const auto& span : {std::pair{1, 3}, std::pair{3, 1}}) {
    ZBitmap bitmap = FromRows(1, column);
    bitmap.VLineOverlay(0, span.first, span.second, 0x80FF0000u);
    EXPECT_EQ(PixelsOf(bitmap), blended) << span.first << ".." << span.second;
  }

  ZBitmap bitmap = FromRows(1, column);
  bitmap.SetClipRect({0, 0, 0, 1});
  bitmap.VLineOverlay(0, -10, 10, 0x80FF0000u);
  EXPECT_EQ(PixelsOf(bitmap), (std::vector<uint32_t>{0x80FF0000u, 0xFF7F007Eu, 0x400000FFu,
                                                     0xFF00FF00u, 0x00000000u}));
  bitmap.VLineOverlay(1, 0, 4, 0xFFFFFFFFu);
  bitmap.VLineOverlay(-1, 0, 4, 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.Pixels()[0], 0x80FF0000u) << "columns outside the clip stay";

  // Opaque colour replaces, a transparent one only adds nothing but keeps the pixel.
  ZBitmap edges = FromRows(1, {0x10203040u, 0x10203040u});
  edges.VLineOverlay(0, 0, 0, 0xFF010203u);
  edges.VLineOverlay(0, 1, 1, 0x00010203u);
  EXPECT_EQ(PixelsOf(edges), (std::vector<uint32_t>{0xFF010203u, 0x10203040u}));
}
