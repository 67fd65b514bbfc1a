#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../core/ZCaught.h"
#include "AudioFixtures.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

struct ConversionCase {
  const char* name;
  int32_t bits;
  bool isFloat;
  std::string bytes;
  std::vector<float> expected;  // mono
};

std::vector<ConversionCase> Cases() {
  return {
      {"8-bit around 127",
       8,
       false,
       ZBytes().U8(0).U8(127).U8(128).U8(255).Str(),
       {-1.0f, 0.0f, 1.0f / 127.0f, 128.0f / 127.0f}},
      {"16-bit",
       16,
       false,
       ZBytes().LE(0x8000, 2).LE(32767, 2).LE(16384, 2).Str(),
       {-1.0000305f, 1.0f, 16384.0f * 3.0518509e-05f}},
      {"24-bit",
       24,
       false,
       ZBytes().LE(0x800000, 3).LE(8388607, 3).LE(0xFFFFFF, 3).Str(),
       {-1.0000001f, 1.0f, -1.1920930e-07f}},
      {"32-bit integer",
       32,
       false,
       ZBytes().LE(0x80000000u, 4).LE(0x7FFFFFFF, 4).Str(),
       {static_cast<float>(-2147483648.0 / 2147483647.0), 1.0f}},
      {"32-bit float", 32, true, ZBytes().F32(0.25f).F32(-3.5f).Str(), {0.25f, -3.5f}},
      {"64-bit integer",
       64,
       false,
       ZBytes().LE(1ull << 62, 8).LE(0x8000000000000000ull, 8).Str(),
       {0.5f, -1.0f}},
      {"64-bit float clamped",
       64,
       true,
       ZBytes().F64(1e9).F64(-1e9).F64(0.125).Str(),
       {100.0f, -100.0f, 0.125f}},
  };
}

TEST(ZSampleConversion, EveryWidthHasItsOwnScale) {
  for (const ConversionCase& c : Cases()) {
    ZSampleBuffer buffer;
    buffer.ConvertSamples(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), c.bits, 1,
                          c.isFloat);
    ASSERT_EQ(buffer.GetLength(), static_cast<int32_t>(c.expected.size())) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(buffer.GetChannel(0)[i], c.expected[i]) << c.name << " sample " << i;
  }
}

TEST(ZSampleConversion, FramesAreSplitIntoChannelsAndAPartialFrameIsDropped) {
  for (int32_t bits : {8, 16, 24, 32, 64}) {
    const int width = bits / 8;
    ZBytes bytes;
    for (int f = 0; f < 4; ++f)
      for (int c = 0; c < 3; ++c) {
        if (bits == 8)
          bytes.U8(127 + f * 3 + c);
        else
          bytes.LE(static_cast<uint64_t>(f * 3 + c) << (bits - 8), width);
      }
    bytes.Zeros(static_cast<size_t>(width) * 2);  // two samples of a fifth frame
    ZSampleBuffer buffer;
    buffer.ConvertSamples(bytes.Str().data(), static_cast<int32_t>(bytes.Size()), bits, 3, false);
    ASSERT_EQ(buffer.GetLength(), 4) << bits;
    for (int f = 0; f < 4; ++f)
      for (int c = 0; c < 3; ++c) {
        const double full = bits == 8 ? 127.0 : bits == 64 ? 0x1p63 : std::ldexp(1.0, bits - 1) - 1;
        const double raw = bits == 8 ? f * 3 + c : std::ldexp(f * 3 + c, bits - 8);
        EXPECT_NEAR(buffer.GetChannel(c)[f], raw / full, 1e-6)
            << bits << " bits f" << f << " c" << c;
      }
  }
}

TEST(ZSampleConversion, StereoFloatIsDeinterleaved) {
  ZBytes bytes;
  for (int f = 0; f < 37; ++f) bytes.F32(static_cast<float>(f)).F32(static_cast<float>(-f));
  ZSampleBuffer buffer;
  buffer.ConvertSamples(bytes.Str().data(), static_cast<int32_t>(bytes.Size()), 32, 2, true);
  ASSERT_EQ(buffer.GetLength(), 37);
  for (int f = 0; f < 37; ++f) {
    EXPECT_EQ(buffer.GetChannel(0)[f], static_cast<float>(f));
    EXPECT_EQ(buffer.GetChannel(1)[f], static_cast<float>(-f));
  }
}

TEST(ZSampleConversion, SignedEightBitIsCentredOnZero) {
  const std::string bytes = ZBytes().U8(0x80).U8(0).U8(1).U8(127).Str();
  ZSampleBuffer buffer;
  buffer.ConvertSamples(bytes.data(), 4, ZSampleFormat::kSigned8, 1);
  const float expected[] = {-128.0f / 127.0f, 0.0f, 1.0f / 127.0f, 1.0f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(buffer.GetChannel(0)[i], expected[i]);
}

TEST(ZSampleConversion, AnUnknownWidthChangesNothing) {
  ZSampleBuffer buffer;
  buffer.Allocate(1, 4);
  buffer.GetChannel(0)[0] = 0.5f;
  const std::string bytes(12, '\0');
  const ZException e = Caught([&] { buffer.ConvertSamples(bytes.data(), 12, 12, 1, false); });
  EXPECT_TRUE(e.GetMessage() == ZString("Invalid source bitrate."));
  EXPECT_EQ(e.GetCode(), 0);
  EXPECT_EQ(buffer.GetLength(), 4);
  EXPECT_EQ(buffer.GetChannel(0)[0], 0.5f);
}

TEST(ZSampleConversion, ABufferOfTheResultingShapeIsReused) {
  ZSampleBuffer buffer;
  buffer.Allocate(2, 3);
  float* before = buffer.GetChannel(1);
  const std::string bytes(12, '\0');
  buffer.ConvertSamples(bytes.data(), 12, 16, 2, false);
  EXPECT_EQ(buffer.GetChannel(1), before);
}

}  // namespace
