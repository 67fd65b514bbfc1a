#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZZlibStream.h"
#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"

namespace masktest {

std::vector<uint8_t> MaskStream(int32_t width, int32_t height, size_t coverageBytes,
                                const char* magic = "MASK") {
  std::vector<uint8_t> bytes(magic, magic + 4);
  for (int32_t v : {width, height, 7, 9})
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
  for (size_t i = 0; i < coverageBytes; ++i) bytes.push_back(static_cast<uint8_t>(i * 37 + 1));
  return bytes;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& plain) {
  ZMemoryStream packed;
  ZZlibStream zlib;
  zlib.Init(&packed, true, 60);
  zlib.Write(plain.data(), static_cast<int64_t>(plain.size()));
  zlib.Finish();
  zlib.End();
  return {packed.GetData(), packed.GetData() + packed.GetSize()};
}

std::string LoadError(ZAlphaMask& mask, const std::vector<uint8_t>& bytes, bool compressed) {
  try {
    mask.LoadFromMemory(bytes.data(), static_cast<int64_t>(bytes.size()), compressed);
  } catch (const ZException& e) {
    return e.GetMessage().ToUtf8();
  }
  return "";
}

// A 3 x 2 mask of known bytes to compare against after a failed load.
void MakeKnown(ZAlphaMask& mask) {
  mask.SetSize(ZSize{3, 2});
  for (int i = 0; i < 6; ++i) mask.Coverage()[i] = static_cast<uint8_t>(10 * i);
}

void ExpectKnown(const ZAlphaMask& mask) {
  ASSERT_EQ(mask.Size(), (ZSize{3, 2}));
  ASSERT_EQ(mask.Clip(), (ZRect{0, 0, 2, 1}));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mask.Coverage()[i], 10 * i);
}

}  // namespace masktest

using namespace masktest;

TEST(ZAlphaMask, LoadsPlainAndCompressedStreams) {
  const std::vector<uint8_t> plain = MaskStream(2, 3, 6);
  for (const auto& [bytes, compressed] :
       {std::pair{plain, false}, std::pair{Deflate(plain), true}, std::pair{plain, true}}) {
    ZAlphaMask mask;
    ASSERT_EQ(LoadError(mask, bytes, compressed), "");
    EXPECT_EQ(mask.Size(), (ZSize{2, 3}));
    EXPECT_EQ(mask.Clip(), (ZRect{0, 0, 1, 2}));
    EXPECT_EQ(std::memcmp(mask.Coverage(), plain.data() + 20, 6), 0);
  }
}

TEST(ZAlphaMask, BadStreamsThrowAndLeaveTheMask) {
  const std::string readError = "Could not read the required data from stream.";
  const std::string invalid = "Alphamask stream content is invalid.";
  std::vector<uint8_t> garbage = Deflate(std::vector<uint8_t>(64, 0x5A));
  const std::vector<uint8_t> plain = MaskStream(2, 3, 6);
  std::vector<uint8_t> hugeTooShort = MaskStream(65536, 4096, 100);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool compressed;
    std::string message;
  } cases[] = {
      {"MAS then end", {'M', 'A', 'S'}, false, readError},
      {"wrong magic", MaskStream(2, 3, 6, "MASQ"), false, invalid},
      {"header cut", std::vector<uint8_t>(plain.begin(), plain.begin() + 13), false, readError},
      {"negative width", MaskStream(-2, 3, 6), false, invalid},
      {"negative height", MaskStream(2, INT32_MIN, 6), false, invalid},
      {"product overflows", MaskStream(0x10000, 0x10000, 6), false, ""},
      {"above the limit", MaskStream(INT32_MAX, INT32_MAX, 6), false, ""},
      {"claims more than it holds", hugeTooShort, false, readError},
      {"coverage one byte short", MaskStream(2, 3, 5), false, readError},
      {"short and compressed", Deflate(MaskStream(2, 3, 5)), true, invalid},
      {"inflates to garbage", garbage, true, invalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZAlphaMask mask;
    MakeKnown(mask);
    const std::string message = LoadError(mask, c.bytes, c.compressed);
    EXPECT_NE(message, "");
    if (!c.message.empty()) {
      EXPECT_EQ(message, c.message);
    }
    ExpectKnown(mask);
  }
}

TEST(ZAlphaMask, ColoredBitmapIsCachedPerColour) {
  ZAlphaMask mask;
  mask.SetSize(ZSize{2, 1});
  mask.Coverage()[0] = 255;
  mask.Coverage()[1] = 128;
  ZBitmap* opaque = mask.GetColoredBitmap(0xFF204060u);
  EXPECT_EQ(opaque->Pixels()[0], 0xFF204060u);
  EXPECT_EQ(opaque->Pixels()[1], 0x80204060u);  // (256 x 128) >> 8
  EXPECT_EQ(mask.GetColoredBitmap(0xFF204060u), opaque);

  ZBitmap* half = mask.GetColoredBitmap(0x80204060u);
  EXPECT_EQ(half->Pixels()[0], 0x80204060u);  // (129 x 255) >> 8
  EXPECT_EQ(half->Pixels()[1], 0x40204060u);
  EXPECT_EQ(mask.GetColoredBitmap(0x80204060u), half);

  mask.Fill(0);
  EXPECT_EQ(mask.GetColoredBitmap(0x80204060u)->Pixels()[0], 0x00204060u);
}

TEST(ZAlphaMask, CoverageChangesDropDerivedData) {
  ZAlphaMask mask;
  mask.SetSize(ZSize{4, 4});
  const ZMaskSpan spans[] = {{0, 0, 3}};
  mask.SetSpans(spans);
  mask.SetDerivedBuffer(std::make_unique<ZImageAttachment>());
  mask.ClearChanged();
  mask.Fill(9);
  EXPECT_EQ(mask.Spans(), nullptr);
  EXPECT_EQ(mask.DerivedBuffer(), nullptr);
  EXPECT_FALSE(mask.IsChanged());
  EXPECT_EQ(mask.Coverage()[15], 9);
  mask.Release();
  EXPECT_EQ(mask.Coverage(), nullptr);
  EXPECT_EQ(mask.Clip(), (ZRect{0, 0, -1, -1}));
}

TEST(ZAlphaMask, ResizeAndResizeFrom) {
  ZAlphaMask mask;
  mask.SetSize(ZSize{4, 4});
  for (int i = 0; i < 16; ++i) mask.Coverage()[i] = static_cast<uint8_t>(i % 4 == 0 ? 0 : 255);
  mask.ClearChanged();
  const uint8_t* before = mask.Coverage();
  mask.Resize(ZSize{4, 4}, 0);
  EXPECT_EQ(mask.Coverage(), before);
  EXPECT_FALSE(mask.IsChanged());

  // Enlarging with mode 0 samples bilinearly: between column 0 (0) and 1 (255) there are
  // in-between values that nearest sampling could not give.
  ZAlphaMask big;
  big.ResizeFrom(mask, ZSize{8, 8}, 0);
  EXPECT_TRUE(big.IsChanged());
  EXPECT_EQ(big.Clip(), (ZRect{0, 0, 7, 7}));
  EXPECT_EQ(big.Coverage()[0], 0);
  const uint8_t between = big.Coverage()[1];  // u = 3/7: value trunc(255 x 3/7) = 109
  EXPECT_EQ(between, ((109 + 1) * 255) >> 8);
  EXPECT_EQ(big.Coverage()[7], ((255 + 1) * 255) >> 8);

  // Shrinking with mode 0 stays nearest; in place.
  mask.Resize(ZSize{2, 2}, 0);
  EXPECT_TRUE(mask.IsChanged());
  EXPECT_EQ(mask.Size(), (ZSize{2, 2}));
  EXPECT_EQ(mask.Coverage()[0], 0);
  EXPECT_EQ(mask.Coverage()[1], 255);
}
