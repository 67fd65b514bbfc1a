// The seed corpora of the image fuzz targets, made from the fixtures: every seed must load.
// With LOWDRIFT_IMAGE_SEEDS set to the fuzz/corpus folder the seeds are (re)written there:
//   LOWDRIFT_IMAGE_SEEDS=$PWD/fuzz/corpus build/asan/tests/draw_tests --gtest_filter='ZImageSeeds*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/core/ZTempFolder.h"
#include "tests/draw/ZImageFixtures.h"

namespace {

struct Seed {
  const char* target;
  const char* name;
  std::string bytes;
};

ZBitmap Pattern(int32_t width, int32_t height) {
  ZBitmap bitmap(ZSize{width, height});
  for (int32_t i = 0; i < width * height; ++i) bitmap.Pixels()[i] = uint32_t(i) * 0x9E3779B1u;
  return bitmap;
}

std::vector<Seed> Seeds() {
  const ZBitmap pattern = Pattern(16, 48);
  ZBitmap palette;
  palette.SetSizePalette({5, 3});
  for (int32_t i = 0; i < 256; ++i) palette.Palette()[i] = uint32_t(i) * 0x01020304u;
  for (int32_t i = 0; i < 15; ++i) palette.Indices()[i] = uint8_t(i * 17);
  PngSpec grey1{.width = 8, .depth = 1, .colorType = PNG_COLOR_TYPE_GRAY, .rows = {{0xA5}}};
  PngSpec rgba16{.width = 1, .depth = 16, .colorType = PNG_COLOR_TYPE_RGB_ALPHA,
                 .rows = {{1, 2, 3, 4, 5, 6, 7, 8}}};
  PngSpec interlaced{.width = 9, .height = 9, .interlaced = true};
  for (int32_t y = 0; y < 9; ++y) interlaced.rows.push_back(std::vector<uint8_t>(27, uint8_t(y * 9)));
  const std::string jpeg = JpegBytes(Pattern(16, 8), false, 80);
  const std::string tga24 = Tga({.width = 2, .height = 2, .depth = 24, .descriptor = 0},
                                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  return {
      {"zimg_reader", "type0", ZimgBytes(Pattern(7, 5), 0)},
      {"zimg_reader", "type2_frames", ZimgBytes(pattern, 2, 16)},
      {"zimg_reader", "type1", [&] {
         std::string bytes = ZimgBytes(Pattern(16, 8), 0).substr(0, 36);
         bytes[16] = 1;
         return bytes + jpeg;
       }()},
      {"png_reader", "rgba", PngBytes(Pattern(5, 3))},
      {"png_reader", "palette_trns", PngBytes(palette)},
      {"png_reader", "grey1", RawPng(grey1)},
      {"png_reader", "rgba16", RawPng(rgba16)},
      {"png_reader", "interlaced", RawPng(interlaced)},
      {"jpeg_reader", "rgb", jpeg},
      {"jpeg_reader", "grey", JpegBytes(Pattern(8, 8), true, 80)},
      {"jpeg_reader", "one_pixel", JpegBytes(Pattern(1, 1), false, 80)},
      {"tga_reader", "rgb24_bottom_up", tga24},
      {"tga_reader", "rle32", Tga({.imageType = 10, .width = 130, .depth = 32},
                                  {0xFF, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12})},
      {"tga_reader", "mapped_rle", Tga({.mapType = 1, .imageType = 9, .mapLength = 2, .entrySize = 32,
                                        .width = 3, .depth = 8},
                                       {1, 2, 3, 4, 5, 6, 7, 8, 0x82, 1})},
      {"tga_reader", "rgb16", Tga({.width = 2, .depth = 16, .descriptor = 0x21}, {0xFF, 0xFF, 0x1F, 0x7C})},
      {"tga_reader", "grey8", Tga({.imageType = 3, .width = 2, .depth = 8}, {9, 200})},
      {"image_loader", "png", '\0' + PngBytes(Pattern(5, 3))},
      {"image_loader", "zimg", '\1' + ZimgBytes(Pattern(7, 5), 0)},
      {"image_loader", "jpg", '\2' + jpeg},
      {"image_loader", "tga", '\3' + tga24},
      {"image_loader", "tga_as_png", '\0' + tga24},
  };
}

}  // namespace

TEST(ZImageSeeds, EverySeedLoads) {
  const char* const out = std::getenv("LOWDRIFT_IMAGE_SEEDS");
  ZTempFolder folder;
  static const char* const kNames[] = {"image.png", "image.zimg", "image.jpg", "image"};
  for (const Seed& seed : Seeds()) {
    SCOPED_TRACE(std::string(seed.target) + "/" + seed.name);
    ZBitmap bitmap;
    const std::string target = seed.target;
    if (target == "image_loader") {
      const std::string name = kNames[uint8_t(seed.bytes[0])];
      folder.Put(name, seed.bytes.substr(1));
      bitmap.LoadFromFile(folder.Path(name));
    } else {
      const auto reader = target == "zimg_reader"  ? &ZBitmap::ReadZIMG
                          : target == "png_reader" ? &ZBitmap::ReadPNG
                          : target == "jpeg_reader" ? &ZBitmap::ReadJPEG
                                                    : &ZBitmap::ReadTGA;
      ReadInto(bitmap, reader, seed.bytes);
    }
    EXPECT_GT(bitmap.Width(), 0);
    if (out != nullptr) {
      std::filesystem::create_directories(std::string(out) + "/" + target);
      ZTempFolder::PutAt(std::string(out) + "/" + target + "/" + seed.name, seed.bytes);
    }
  }
}
