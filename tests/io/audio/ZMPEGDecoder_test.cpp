#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ZMemoryStream.h"
#include "core/ZFileStream.h"
#include "io/audio/ZSampleBuffer.h"
#include "tests/ZTestPaths.h"

namespace {

TEST(ZMPEGDecoder, DecodesAnMPEGLayerThreeStream) {
  ZSampleBuffer buffer;
  buffer.LoadMPEGFile(ZString::FromUtf8(std::string(kTestData) + "/sine441_mono.mp3"));
  EXPECT_EQ(buffer.GetChannelCount(), 1);
  EXPECT_EQ(buffer.GetSampleRate(), 44100.0);
  // 8820 samples and the encoder's delay, in whole frames of 1152.
  EXPECT_GE(buffer.GetLength(), 8820);
  EXPECT_EQ(buffer.GetLength() % 1152, 0);
  // A half-scale sine: its middle part has the sine's RMS and peak.
  double sum = 0.0, peak = 0.0;
  for (int32_t i = 2000; i < 8000; ++i) {
    const double x = buffer.GetChannel(0)[i];
    sum += x * x;
    peak = std::max(peak, std::fabs(x));
  }
  EXPECT_NEAR(std::sqrt(sum / 6000), 0.5 / std::sqrt(2.0), 0.02);
  EXPECT_NEAR(peak, 0.5, 0.05);
}

TEST(ZMPEGDecoder, AStreamWithoutFramesLoadsEmpty) {
  std::string bytes(4096, '\0');
  ZMemoryStream stream;
  stream.Attach(bytes.data(), 4096);
  ZSampleBuffer buffer;
  buffer.LoadMPEG(stream);
  EXPECT_EQ(buffer.GetLength(), 0);
}

}  // namespace
