#include <gtest/gtest.h>

#include <cstring>

#include "core/ZZlibStream.h"
#include "draw/ZZIMGFormat.h"
#include "tests/core/ZTempFolder.h"
#include "tests/draw/ZImageFixtures.h"

namespace {

// A bitmap whose pixels differ in every channel.
ZBitmap Pattern(int32_t width, int32_t height) {
  ZBitmap bitmap(ZSize{width, height});
  for (int32_t i = 0; i < width * height; ++i)
    bitmap.Pixels()[i] = uint32_t(i * 2654435761u) | (i % 3 == 0 ? 0xFF000000u : 0u);
  return bitmap;
}

std::string Header(int32_t width, int32_t height, int32_t period, int32_t type, int32_t color,
                   int32_t alpha) {
  ZZIMGHeader header{width, height, period, type, color, alpha};
  uint8_t bytes[ZZIMGHeader::kSize];
  header.Store(bytes);
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

std::string Deflated(const std::string& bytes) {
  ZMemoryStream out;
  ZZlibStream deflater;
  deflater.Init(&out, true, 100);
  deflater.Write(bytes.data(), int64_t(bytes.size()));
  deflater.Finish();
  deflater.End();
  return BytesOf(out);
}

// A type-2 image by hand: the JPEG of colors and the stored (not yet predicted) alpha bytes.
std::string TypeTwo(const ZBitmap& colors, int32_t period, const std::string& storedAlpha) {
  const std::string jpeg = JpegBytes(colors, false);
  const std::string alpha = Deflated(storedAlpha);
  return Header(colors.Width(), colors.Height(), period, 2, int32_t(jpeg.size()),
                int32_t(alpha.size())) +
         jpeg + alpha;
}

std::vector<uint8_t> AlphaOf(const ZBitmap& bitmap) {
  std::vector<uint8_t> alpha;
  for (uint32_t p : AllPixels(bitmap)) alpha.push_back(uint8_t(p >> 24));
  return alpha;
}

}  // namespace

TEST(ZIMG, TypeZeroRoundTripsEveryByteAndStoresTheCompressedLength) {
  const ZBitmap source = Pattern(7, 5);
  const std::string bytes = ZimgBytes(source, 0);
  EXPECT_EQ(bytes.substr(0, 4), "ZIMG");
  EXPECT_EQ(detail::LoadInt32(reinterpret_cast<const uint8_t*>(bytes.data()) + 20),
            int32_t(bytes.size()) - 36);
  EXPECT_EQ(bytes.substr(28, 8), std::string(8, '\xFF'));
  ZBitmap read;
  ReadInto(read, &ZBitmap::ReadZIMG, bytes);
  EXPECT_EQ(read.Size(), (ZSize{7, 5}));
  EXPECT_EQ(AllPixels(read), AllPixels(source));
}

TEST(ZIMG, TypeTwoPredictsEveryFrameFromTheFirst) {
  // 84 x 4284, period 84: 51 frames. Frame 0 stores its alphas, frame k the byte 127 + k.
  constexpr int32_t kWidth = 84;
  constexpr int32_t kHeight = 4284;
  constexpr int32_t kFrame = kWidth * 84;
  ZBitmap colors(ZSize{kWidth, kHeight});
  colors.Fill(0xFF204060u);
  std::string stored(size_t(kWidth) * kHeight, '\0');
  for (size_t i = 0; i < stored.size(); ++i)
    stored[i] = char(i < size_t(kFrame) ? uint8_t(i * 7) : uint8_t(127 + i / kFrame));
  ZBitmap read;
  ReadInto(read, &ZBitmap::ReadZIMG, TypeTwo(colors, 84, stored));
  const std::vector<uint8_t> alpha = AlphaOf(read);
  ASSERT_EQ(alpha.size(), stored.size());
  for (int32_t frame : {0, 1, 2, 50}) {
    for (int32_t i : {0, 1, 83, 4000, kFrame - 1}) {
      const uint8_t first = uint8_t(i * 7);
      const uint8_t want = frame == 0 ? first : uint8_t(127 + frame + first + 128);
      EXPECT_EQ(alpha[size_t(frame) * kFrame + size_t(i)], want) << frame << " " << i;
    }
  }
  EXPECT_EQ(alpha[kFrame + 5], uint8_t(5 * 7));  // frame 1 stores 128: it repeats frame 0
  for (int32_t shift : {16, 8, 0})
    EXPECT_NEAR(int32_t(read.Pixels()[0] >> shift & 0xFF), int32_t(0x204060u >> shift & 0xFF), 2);
}

TEST(ZIMG, TypeTwoWithoutUsablePeriodUsesTheStoredAlphas) {
  ZBitmap colors(ZSize{4, 3});
  colors.Fill(0xFF000000u);
  const std::string stored = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C";
  for (int32_t period : {0, 3, 7}) {
    SCOPED_TRACE(period);
    ZBitmap read;
    ReadInto(read, &ZBitmap::ReadZIMG, TypeTwo(colors, period, stored));
    const std::vector<uint8_t> alpha = AlphaOf(read);
    EXPECT_EQ(std::string(alpha.begin(), alpha.end()), stored);
  }
}

TEST(ZIMG, TheWriterOfTypeTwoKeepsTheAlphaExactly) {
  ZBitmap source = Pattern(16, 48);
  ZBitmap read;
  ReadInto(read, &ZBitmap::ReadZIMG, ZimgBytes(source, 2, 16));
  EXPECT_EQ(AlphaOf(read), AlphaOf(source));
}

TEST(ZIMG, HeadersAndDataOutsideTheFormatAreRefusedAndTheBitmapKept) {
  const std::string pixels = Deflated(std::string(8, '\x11'));
  ZBitmap otherSize(ZSize{3, 3});
  const std::string wrongJpeg = JpegBytes(otherSize, false);
  const std::string alpha = Deflated(std::string(4, '\0'));
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"short header", "ZIMG\x01", "Could not read the required data from stream."},
      {"magic", "ZIMH" + Header(1, 1, 0, 0, 0, 0).substr(4) + pixels, "ZIMG file is corrupt."},
      {"width 262145", Header(262145, 1, 0, 0, 0, 0), "ZIMG file is corrupt."},
      {"width -1", Header(-1, 1, 0, 0, 0, 0), "ZIMG file is corrupt."},
      {"height -1", Header(1, -1, 0, 0, 0, 0), "ZIMG file is corrupt."},
      {"type 3", Header(1, 1, 0, 3, 0, 0), "Unknown ZIMG file type. Please update the software."},
      {"262144 x 262144",  Header(262144, 262144, 0, 0, 0, 0) + pixels,
       "A bitmap of 262144 x 262144 pixels is larger than the limit of 268435456 pixels."},
      {"pixels short", Header(2, 2, 0, 0, 0, 0) + pixels, "Could not read the required data from stream."},
      {"pixels not zlib", Header(1, 1, 0, 0, 0, 0) + "garbage!", ""},
      {"JPEG of another size",
       Header(2, 2, 0, 2, int32_t(wrongJpeg.size()), int32_t(alpha.size())) + wrongJpeg + alpha,
       "ZIMG file is corrupt."},
      {"negative block length", Header(2, 2, 0, 2, -5, 0), "ZIMG file is corrupt."},
      {"alpha missing",
       Header(3, 3, 0, 2, int32_t(wrongJpeg.size()), 20) + wrongJpeg,
       "Source compressed stream has invalid content."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZBitmap bitmap = Pattern(2, 2);
    const std::string message = ThrownMessage([&] { ReadInto(bitmap, &ZBitmap::ReadZIMG, c.bytes); });
    if (*c.message != '\0') {
      EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(AllPixels(bitmap), AllPixels(Pattern(2, 2)));
  }
}

TEST(ZIMG, SizesAtTheEdgesOfTheHeaderCheck) {
  ZMemoryStream header;
  const std::string wide = Header(262144, 1, 0, 0, 0, 0);
  header.Write(wide.data(), int64_t(wide.size()));
  header.Seek(0, 0);
  EXPECT_EQ(ZBitmap::ReadZIMGHeader(header), (ZSize{262144, 1}));
  // Width 0: the empty bitmap, and nothing after the header is read.
  ZBitmap bitmap = Pattern(2, 2);
  ReadInto(bitmap, &ZBitmap::ReadZIMG, Header(0, 5, 0, 0, 0, 0));
  EXPECT_EQ(bitmap.Size(), (ZSize{0, 0}));
}

TEST(ZBitmapFrames, DeltaDecodingAddsTheFrameAboveAndAlphaPredictionTheFirstFrame) {
  // Period = height: nothing changes.
  ZBitmap unchanged = Pattern(3, 4);
  unchanged.DecodeFrameDeltas(4);
  EXPECT_EQ(AllPixels(unchanged), AllPixels(Pattern(3, 4)));
  // Period 1 on one column: every pixel accumulates all above it (+128 per step).
  ZBitmap column(ZSize{1, 4});
  for (int32_t i = 0; i < 4; ++i) column.Pixels()[i] = 0x01010101u * uint32_t(i + 1);
  column.DecodeFrameDeltas(1);
  uint8_t sum = 1;
  for (int32_t i = 1; i < 4; ++i) {
    sum = uint8_t(sum + (i + 1) + 128);
    EXPECT_EQ(column.Pixels()[i], 0x01010101u * sum) << i;
  }
  // Height 100, period 30: rows 30 to 99 from rows 0 to 29, the last frame from rows 0 to 9.
  ZBitmap frames(ZSize{2, 100});
  std::string alpha(200, '\0');
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = char(i < 60 ? i : 128);
  ZMemoryStream in;
  in.Write(alpha.data(), 200);
  in.Seek(0, 0);
  frames.ReadFrameDeltaAlpha(30, in);
  const std::vector<uint8_t> read = AlphaOf(frames);
  EXPECT_EQ(read[59], 59);
  EXPECT_EQ(read[60 + 7], 7);     // row 30 repeats row 0
  EXPECT_EQ(read[180 + 19], 19);  // row 90 repeats row 0 up to row 99, the 10th row
  // A short stream leaves the pixels.
  ZBitmap kept = Pattern(2, 2);
  ZMemoryStream shortIn;
  shortIn.Write("ab", 2);
  shortIn.Seek(0, 0);
  EXPECT_THROW(kept.ReadFrameDeltaAlpha(1, shortIn), ZException);
  EXPECT_EQ(AllPixels(kept), AllPixels(Pattern(2, 2)));
}

TEST(ZBitmapLoad, TheExtensionChoosesTheReaderAndTGATakesTheRest) {
  ZTempFolder folder;
  const ZBitmap pixels = Pattern(3, 2);
  ZBitmap opaque(ZSize{3, 2});
  opaque.Fill(0xFF336699u);
  TgaSpec tga;
  tga.width = 1;
  const std::string tgaBytes = Tga(tga, {0x10, 0x20, 0x30, 0x40});
  folder.Put("photo.JPEG", JpegBytes(opaque, false));
  folder.Put("icon.Png", PngBytes(pixels));
  folder.Put("image.zimg", ZimgBytes(pixels, 0));
  folder.Put("skins.new/knob", tgaBytes);
  folder.Put("disguised.png", tgaBytes);
  folder.Put("broken.zimg", "neither ZIMG nor TGA");
  struct Case {
    const char* file;
    ZSize size;
    uint32_t first;
  };
  const Case cases[] = {
      {"photo.JPEG", {3, 2}, 0xFF336699u},
      {"icon.Png", {3, 2}, pixels.Pixels()[0]},
      {"image.zimg", {3, 2}, pixels.Pixels()[0]},
      {"skins.new/knob", {1, 1}, 0x40302010u},
      {"disguised.png", {1, 1}, 0x40302010u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ZBitmap bitmap;
    bitmap.LoadFromFile(folder.Path(c.file));
    EXPECT_EQ(bitmap.Size(), c.size);
    const uint32_t first = bitmap.Pixels()[0];
    if (c.first == 0xFF336699u) {
      EXPECT_NEAR(int(first >> 8 & 0xFF), 0x66, 2);
    } else {
      EXPECT_EQ(first, c.first);
    }
  }
  for (const char* file : {"broken.zimg", "missing.png"}) {
    const ZString path = folder.Path(file);
    ZBitmap bitmap = Pattern(2, 2);
    EXPECT_EQ(ThrownMessage([&] { bitmap.LoadFromFile(path); }),
              "Could not load image \"" + path.ToUtf8() + "\".");
    EXPECT_EQ(AllPixels(bitmap), AllPixels(Pattern(2, 2)));
  }
}
