#include <gtest/gtest.h>

#include "tests/draw/ZImageFixtures.h"

namespace {

ZBitmap ReadTga(const std::string& bytes) {
  ZBitmap bitmap;
  ReadInto(bitmap, &ZBitmap::ReadTGA, bytes);
  return bitmap;
}

std::vector<uint8_t> Repeat(std::vector<uint8_t> bytes, size_t times) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

}  // namespace

TEST(ZBitmapTGA, TrueColourFormsAndRowOrders) {
  struct Case {
    const char* name;
    TgaSpec spec;
    std::vector<uint8_t> body;
    std::vector<uint32_t> pixels;
  };
  const Case cases[] = {
      {"24-bit bottom-up: the first stored row at the bottom",
       {.imageType = 2, .width = 1, .height = 2, .depth = 24, .descriptor = 0},
       {1, 2, 3, 4, 5, 6},
       {0xFF060504u, 0xFF030201u}},
      {"32-bit top-down as stored", {.width = 2, .depth = 32}, {1, 2, 3, 4, 5, 6, 7, 8},
       {0x04030201u, 0x08070605u}},
      {"8-bit grey", {.imageType = 3, .width = 2, .depth = 8, .descriptor = 0x20}, {0x10, 0xF0},
       {0xFF101010u, 0xFFF0F0F0u}},
      {"16-bit with an alpha bit", {.width = 3, .depth = 16, .descriptor = 0x21},
       {0xFF, 0xFF, 0xFF, 0x7F, 0x1F, 0x7C},
       {0xFFF8F8F8u, 0x00F8F8F8u, 0x00F800F8u}},
      {"16-bit declaring no alpha bits is opaque", {.width = 1, .depth = 16, .descriptor = 0x20},
       {0xFF, 0x7F}, {0xFFF8F8F8u}},
      {"15-bit: opaque white of the size", {.width = 2, .depth = 15, .descriptor = 0x20}, {},
       {0xFFFFFFFFu, 0xFFFFFFFFu}},
      {"run packets 0x80 and 0x82 across the row end",
       {.imageType = 10, .width = 2, .height = 2, .depth = 24, .descriptor = 0x20},
       {0x80, 1, 2, 3, 0x82, 4, 5, 6},
       {0xFF030201u, 0xFF060504u, 0xFF060504u, 0xFF060504u}},
      {"a run past the last pixel writes only what fits",
       {.imageType = 10, .width = 2, .height = 1, .depth = 32, .descriptor = 0x20},
       {0xFF, 9, 9, 9, 9}, {0x09090909u, 0x09090909u}},
      {"ID field of 200 bytes skipped", {.idLength = 200, .width = 1, .depth = 24},
       [] {
         std::vector<uint8_t> body(200, 0xEE);
         body.insert(body.end(), {7, 8, 9});
         return body;
       }(),
       {0xFF090807u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZBitmap bitmap = ReadTga(Tga(c.spec, c.body));
    EXPECT_EQ(bitmap.Size(), (ZSize{c.spec.width, c.spec.height}));
    EXPECT_EQ(AllPixels(bitmap), c.pixels);
  }
}

TEST(ZBitmapTGA, RunAndRawPacketsOf128) {
  // 0xFF: a run of 128; 0x7F: 128 raw pixels; 0x80: a run of one.
  std::vector<uint8_t> body = {0xFF, 1, 1, 1, 1, 0x7F};
  for (int32_t i = 0; i < 128; ++i) body.insert(body.end(), {uint8_t(i), 0, 0, 255});
  body.insert(body.end(), {0x80, 2, 2, 2, 2});
  const ZBitmap bitmap = ReadTga(Tga({.imageType = 10, .width = 257, .depth = 32}, body));
  const std::vector<uint32_t> pixels = AllPixels(bitmap);
  ASSERT_EQ(pixels.size(), 257u);
  EXPECT_EQ(pixels[127], 0x01010101u);
  EXPECT_EQ(pixels[128], 0xFF000000u);
  EXPECT_EQ(pixels[255], 0xFF00007Fu);
  EXPECT_EQ(pixels[256], 0x02020202u);
}

TEST(ZBitmapTGA, ColourMappedImagesKeepTheirPalette) {
  // Two 24-bit entries; raw and run-length indices, bottom-up.
  const std::vector<uint8_t> map = {10, 20, 30, 40, 50, 60};
  for (const bool runLength : {false, true}) {
    SCOPED_TRACE(runLength);
    std::vector<uint8_t> body = map;
    if (runLength)
      body.insert(body.end(), {0x81, 1, 0x01, 0, 1});
    else
      body.insert(body.end(), {1, 1, 0, 1});
    const ZBitmap bitmap = ReadTga(Tga({.mapType = 1, .imageType = uint8_t(runLength ? 9 : 1),
                                        .mapLength = 2, .entrySize = 24, .width = 2, .height = 2,
                                        .depth = 8, .descriptor = 0},
                                       body));
    ASSERT_TRUE(bitmap.IsPaletteMode());
    EXPECT_EQ(std::vector<uint8_t>(bitmap.Indices(), bitmap.Indices() + 4),
              (std::vector<uint8_t>{0, 1, 1, 1}));
    EXPECT_EQ(bitmap.Palette()[0], 0xFF1E140Au);
    EXPECT_EQ(bitmap.Palette()[1], 0xFF3C3228u);
    EXPECT_EQ(bitmap.Palette()[2], 0xFFFFFFFFu);
  }
}

TEST(ZBitmapTGA, EmptyImagesAreNoError) {
  for (const uint8_t mapType : {uint8_t{0}, uint8_t{1}}) {
    ZBitmap bitmap(ZSize{2, 2});
    ReadInto(bitmap, &ZBitmap::ReadTGA,
             Tga({.mapType = mapType, .mapLength = 0, .entrySize = 24, .width = 0, .height = 5}, {}));
    EXPECT_EQ(bitmap.Size(), (ZSize{0, 0}));
  }
}

TEST(ZBitmapTGA, HostileFilesAreRefusedAndTheBitmapKept) {
  const TgaSpec mapped{.mapType = 1, .imageType = 1, .mapLength = 2, .entrySize = 24, .width = 4,
                       .height = 4, .depth = 8};
  TgaSpec mapLength300 = mapped;
  mapLength300.mapLength = 300;
  TgaSpec entry16 = mapped;
  entry16.entrySize = 16;
  TgaSpec entry25 = mapped;
  entry25.entrySize = 25;
  TgaSpec mappedRuns = mapped;
  mappedRuns.imageType = 9;
  const RefusedFile cases[] = {
      {"short", "Invalid file contents. No TGA header present."},
      {Tga(mapLength300, {}), "Invalid file contents. Invalid TGA header."},
      {Tga(entry16, {}), "Invalid file contents. Invalid TGA header."},
      {Tga(entry25, {}), "Invalid file contents. Invalid TGA header."},
      {Tga(mapped, {1, 2, 3}), "Could not read the required data from stream."},
      {Tga(mapped, Repeat({1, 2, 3}, 2)), "TGA image file is corrupt."},
      {Tga(mappedRuns, {1, 2, 3, 4, 5, 6, 0x05, 1}), "TGA image file is corrupt."},
      {Tga({.width = 4, .height = 4, .depth = 32}, Repeat({1}, 63)), "TGA image file is corrupt."},
      {Tga({.width = 4, .height = 4, .depth = 24}, Repeat({1}, 47)),
       "Could not read the required data from stream."},
      {Tga({.imageType = 10, .width = 4, .height = 4, .depth = 24}, {0x8F}),
       "Could not read the required data from stream."},
      {Tga({.idLength = 30, .width = 1, .depth = 24}, Repeat({1}, 10)),
       "Could not read the required data from stream."},
      {Tga({.imageType = 10, .width = 4096, .height = 4096, .depth = 32}, Repeat({0xFF, 1, 2, 3, 4}, 8)),
       "Error loading TGA file - the file is too short for a picture of 4096 x 4096 pixels."},
      {Tga({.width = 65535, .height = 65535, .depth = 32}, {}),
       "A bitmap of 65535 x 65535 pixels is larger than the limit of 268435456 pixels."},
  };
  ExpectRefused(&ZBitmap::ReadTGA, cases);
}
