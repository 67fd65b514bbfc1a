#include <gtest/gtest.h>

#include <zlib.h>

#include "io/ZSizeStream.h"
#include "tests/draw/ZImageFixtures.h"

namespace {

ZBitmap ReadPng(const std::string& bytes) {
  ZBitmap bitmap;
  ReadInto(bitmap, &ZBitmap::ReadPNG, bytes);
  return bitmap;
}

// Rows of 16-bit samples, big-endian as PNG stores them.
std::vector<uint8_t> Samples16(std::initializer_list<uint16_t> samples) {
  std::vector<uint8_t> row;
  for (uint16_t s : samples) {
    row.push_back(uint8_t(s >> 8));
    row.push_back(uint8_t(s));
  }
  return row;
}

}  // namespace

TEST(ZBitmapPNG, SampleFormsBecomeTheRightPixelsOrIndices) {
  {  // 1-bit grey: indices 0 and 255 into the grey ramp
    PngSpec spec{.width = 8, .depth = 1, .colorType = PNG_COLOR_TYPE_GRAY, .rows = {{0b10100000}}};
    const ZBitmap bitmap = ReadPng(RawPng(spec));
    ASSERT_TRUE(bitmap.IsPaletteMode());
    EXPECT_EQ(std::vector<uint8_t>(bitmap.Indices(), bitmap.Indices() + 4),
              (std::vector<uint8_t>{255, 0, 255, 0}));
    EXPECT_EQ(bitmap.Palette()[255], 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.Palette()[100], 0xFF646464u);
  }
  {  // 16-bit RGBA: samples scaled to 8 bits
    PngSpec spec{.width = 2, .depth = 16, .colorType = PNG_COLOR_TYPE_RGB_ALPHA,
                 .rows = {Samples16({0xFFFF, 0x0000, 0x8080, 0xFFFF, 0x0101, 0x2020, 0xFEFE, 0x8080})}};
    EXPECT_EQ(AllPixels(ReadPng(RawPng(spec))), (std::vector<uint32_t>{0xFFFF0080u, 0x800120FEu}));
  }
  {  // 4-bit palette with three transparency values
    PngSpec spec{.width = 3, .depth = 4, .colorType = PNG_COLOR_TYPE_PALETTE, .rows = {{0x01, 0x20}},
                 .palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {1, 2, 3}},
                 .transparency = {0, 128, 200}};
    const ZBitmap bitmap = ReadPng(RawPng(spec));
    ASSERT_TRUE(bitmap.IsPaletteMode());
    EXPECT_EQ(std::vector<uint8_t>(bitmap.Indices(), bitmap.Indices() + 3),
              (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(std::vector<uint32_t>(bitmap.Palette(), bitmap.Palette() + 5),
              (std::vector<uint32_t>{0x000A141Eu, 0x8028323Cu, 0xC846505Au, 0xFF010203u, 0xFFFFFFFFu}));
  }
  {  // grey with alpha
    PngSpec spec{.width = 2, .colorType = PNG_COLOR_TYPE_GRAY_ALPHA, .rows = {{0x40, 0x80, 0xF0, 0x10}}};
    EXPECT_EQ(AllPixels(ReadPng(RawPng(spec))), (std::vector<uint32_t>{0x80404040u, 0x10F0F0F0u}));
  }
}

TEST(ZBitmapPNG, AnInterlacedFileGivesTheSamePixels) {
  PngSpec spec{.width = 9, .height = 7};
  for (int32_t y = 0; y < spec.height; ++y) {
    std::vector<uint8_t> row;
    for (int32_t x = 0; x < spec.width; ++x)
      for (int32_t c = 0; c < 3; ++c) row.push_back(uint8_t(x * 20 + y * 3 + c));
    spec.rows.push_back(row);
  }
  const std::vector<uint32_t> plain = AllPixels(ReadPng(RawPng(spec)));
  spec.interlaced = true;
  EXPECT_EQ(AllPixels(ReadPng(RawPng(spec))), plain);
  EXPECT_EQ(plain[2 * 9 + 4], 0xFF000000u | uint32_t(86) << 16 | uint32_t(87) << 8 | 88u);
}

TEST(ZBitmapPNG, WrittenImagesReadBackAndTransparencyIsWrittenOnlyWhenNeeded) {
  ZBitmap colors(ZSize{5, 3});
  for (int32_t i = 0; i < 15; ++i) colors.Pixels()[i] = uint32_t(i * 0x11223344u);
  EXPECT_EQ(AllPixels(ReadPng(PngBytes(colors))), AllPixels(colors));

  ZBitmap palette;
  palette.SetSizePalette({4, 2});
  for (int32_t i = 0; i < ZBitmap::kPaletteSize; ++i) palette.Palette()[i] = 0xFF000000u | uint32_t(i * 3);
  palette.Indices()[5] = 200;
  const std::string opaque = PngBytes(palette);
  EXPECT_EQ(opaque.find("tRNS"), std::string::npos);
  palette.Palette()[7] = 0x40123456u;
  const std::string translucent = PngBytes(palette);
  ASSERT_NE(translucent.find("tRNS"), std::string::npos);
  const ZBitmap read = ReadPng(translucent);
  ASSERT_TRUE(read.IsPaletteMode());
  EXPECT_EQ(read.Indices()[5], 200);
  EXPECT_EQ(std::vector<uint32_t>(read.Palette(), read.Palette() + 256),
            std::vector<uint32_t>(palette.Palette(), palette.Palette() + 256));
}

TEST(ZBitmapPNG, WritingFailuresReachTheCallerBeforeOrAsTheyHappen) {
  ZMemoryStream out;
  const ZBitmap empty;
  EXPECT_EQ(ThrownMessage([&] { empty.WritePNG(out); }), "Empty image cannot be saved to PNG.");
  EXPECT_EQ(out.GetSize(), 0);
  // A stream that takes only 20 bytes: its own failure comes through.
  ZBitmap bitmap(ZSize{8, 8});
  ZSizeStream window;
  window.Init(&out, 20, false, false);
  EXPECT_EQ(ThrownMessage([&] { bitmap.WritePNG(window); }),
            "The stream cannot be written, because its size is out of range.");
}

TEST(ZBitmapPNG, APictureOfZerosLoadsWholeAndIsRefusedCutBeforeItIsAllocated) {
  PngSpec zeros{.width = 2048, .height = 2048, .depth = 8, .colorType = PNG_COLOR_TYPE_GRAY};
  zeros.rows.assign(2048, std::vector<uint8_t>(2048, 0));
  const std::string bytes = RawPng(zeros);
  ZBitmap read;
  ReadInto(read, &ZBitmap::ReadPNG, bytes);
  EXPECT_EQ(read.Size(), (ZSize{2048, 2048}));
  // Deflate packs at most 1,032 bytes into one: a quarter of the file can't hold the rows.
  const RefusedFile cases[] = {
      {bytes.substr(0, bytes.size() / 4),
       "Error loading PNG file - the file is too short for a picture of 2048 x 2048 pixels."},
  };
  ExpectRefused(&ZBitmap::ReadPNG, cases);
}

TEST(ZBitmapPNG, HostileFilesAreRefusedAndTheBitmapKept) {
  ZBitmap source(ZSize{6, 6});
  source.Fill(0xFF102030u);
  const std::string good = PngBytes(source);
  std::string badCrc = good;
  badCrc[30] = char(badCrc[30] ^ 0x55);  // inside the IHDR chunk
  // 65536 x 65536 in the header, its checksum made to match.
  std::string huge = good;
  huge[16] = huge[20] = 0;
  huge[17] = huge[21] = 1;
  huge[18] = huge[19] = huge[22] = huge[23] = 0;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
  for (int32_t i = 0; i < 4; ++i) huge[29 + i] = char(crc >> (24 - 8 * i));
  const RefusedFile cases[] = {
      {"", "Error loading a PNG file."},
      {good.substr(0, 8), "Error loading a PNG file."},
      {good.substr(0, good.size() / 2), "Error loading a PNG file."},
      {badCrc, "Error loading a PNG file."},
      {"\x89PNG\r\n\x1A\nnot a chunk at all", "Error loading a PNG file."},
      {huge, "A bitmap of 65536 x 65536 pixels is larger than the limit of 268435456 pixels."},
  };
  ExpectRefused(&ZBitmap::ReadPNG, cases);
}
