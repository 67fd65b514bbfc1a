#include <gtest/gtest.h>

#include "tests/draw/ZImageFixtures.h"

namespace {

ZBitmap ReadJpeg(const std::string& bytes) {
  ZBitmap bitmap;
  ReadInto(bitmap, &ZBitmap::ReadJPEG, bytes);
  return bitmap;
}

int32_t Channel(uint32_t pixel, int32_t shift) { return int32_t(pixel >> shift & 0xFF); }

}  // namespace

TEST(ZBitmapJPEG, ColourGreyAndSinglePixelImagesDecodeOpaque) {
  for (const uint32_t color : {0x00C04020u, 0x80208040u}) {
    SCOPED_TRACE(color);
    ZBitmap colors(ZSize{16, 8});
    colors.Fill(color);
    const ZBitmap read = ReadJpeg(JpegBytes(colors, false));
    ASSERT_EQ(read.Size(), (ZSize{16, 8}));
    for (int32_t i : {0, 127}) {
      EXPECT_EQ(read.Pixels()[i] >> 24, 255u);
      for (int32_t shift : {16, 8, 0}) EXPECT_NEAR(Channel(read.Pixels()[i], shift), Channel(color, shift), 3);
    }
  }

  ZBitmap grey(ZSize{8, 8});
  for (int32_t i = 0; i < 64; ++i) grey.Pixels()[i] = 0xFF000000u | uint32_t(i * 4) * 0x010101u;
  const ZBitmap greyRead = ReadJpeg(JpegBytes(grey, true));
  for (uint32_t p : AllPixels(greyRead)) {
    EXPECT_EQ(p >> 24, 255u);
    EXPECT_EQ(Channel(p, 16), Channel(p, 8));
    EXPECT_EQ(Channel(p, 0), Channel(p, 8));
  }

  ZBitmap one(ZSize{1, 1});
  one.Pixels()[0] = 0xFF00FF00u;
  const ZBitmap oneRead = ReadJpeg(JpegBytes(one, false));
  ASSERT_EQ(oneRead.Size(), (ZSize{1, 1}));
  EXPECT_EQ(oneRead.Pixels()[0] >> 24, 255u);
  EXPECT_GT(Channel(oneRead.Pixels()[0], 8), 250);
}

TEST(ZBitmapJPEG, AStreamCutInItsScanIsRefusedButOneMissingOnlyItsEndMarkerLoads) {
  ZBitmap noise(ZSize{64, 64});
  for (int32_t i = 0; i < 64 * 64; ++i) noise.Pixels()[i] = uint32_t(i) * 2654435761u;
  const std::string bytes = JpegBytes(noise, false, 90);
  ASSERT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
  const ZBitmap read = ReadJpeg(bytes.substr(0, bytes.size() - 2));
  EXPECT_EQ(read.Size(), (ZSize{64, 64}));
  EXPECT_EQ(AllPixels(read), AllPixels(ReadJpeg(bytes)));
  const RefusedFile cases[] = {
      {bytes.substr(0, bytes.size() * 2 / 3),
       "Error loading JPEG file - Corrupt JPEG data: premature end of data segment"},
  };
  ExpectRefused(&ZBitmap::ReadJPEG, cases);
}

TEST(ZBitmapJPEG, ASmallFileDeclaringAHugePictureIsRefusedBeforeItIsAllocated) {
  ZBitmap small(ZSize{16, 16});
  small.Fill(0xFF808080u);
  std::string bytes = JpegBytes(small, true);
  const size_t frame = bytes.find("\xFF\xC0");
  const size_t scan = bytes.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);
  bytes[frame + 5] = bytes[frame + 7] = char(0x40);  // 16384 x 16384
  bytes[frame + 6] = bytes[frame + 8] = 0;
  // The scan header and 64 bytes of its data, as a download cut short would leave it.
  const size_t scanLength = size_t(uint8_t(bytes[scan + 2])) << 8 | uint8_t(bytes[scan + 3]);
  const std::string cut = bytes.substr(0, scan + 2 + scanLength) + std::string(64, '\0');
  const RefusedFile cases[] = {
      {cut, "Error loading JPEG file - the file is too short for a picture of 16384 x 16384 pixels."},
  };
  ExpectRefused(&ZBitmap::ReadJPEG, cases);
}

TEST(ZBitmapJPEG, HostileStreamsAreRefusedWithTheLibrarysTextAndTheBitmapKept) {
  ZBitmap one(ZSize{1, 1});
  std::string huge = JpegBytes(one, false);
  // The frame header: FF C0, length, precision, then height and width.
  const size_t frame = huge.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  huge[frame + 5] = huge[frame + 7] = char(0xFF);
  huge[frame + 6] = huge[frame + 8] = char(0xDC);
  const RefusedFile cases[] = {
      {"", "Error loading JPEG file - Empty input file"},
      {"GIF89a", "Error loading JPEG file - Not a JPEG file: starts with 0x47 0x49"},
      {huge.substr(0, frame + 4), "Error loading JPEG file - Bogus marker length"},
      {huge, "A bitmap of 65500 x 65500 pixels is larger than the limit of 268435456 pixels."},
  };
  ExpectRefused(&ZBitmap::ReadJPEG, cases);
}
