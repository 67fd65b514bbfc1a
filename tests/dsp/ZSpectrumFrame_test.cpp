#include "dsp/filters/ZSpectrumFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "dsp/DspTestSignals.h"

namespace {

// Records every hook call with a copy of what it was given.
class RecordingFrame : public ZSpectrumFrame {
 public:
  std::string calls;
  std::vector<std::vector<float>> frames, windowed, spectra;

 protected:
  void OnFrame(int32_t size, float* frame) override {
    calls += 'F';
    frames.emplace_back(frame, frame + size);
  }
  void OnWindowedFrame(int32_t size, float* frame) override {
    calls += 'W';
    windowed.emplace_back(frame, frame + size);
  }
  void OnSpectrum(int32_t size, float* spectrum) override {
    calls += 'S';
    spectra.emplace_back(spectrum, spectrum + size);
  }
};

// Feeds x in blocks of varying length.
void FeedFrameInBlocks(ZSpectrumFrame& frame, const std::vector<float>& x) {
  const int blocks[] = {1, 7, 64, 300, 33, 1000, 5};
  std::size_t at = 0;
  for (int i = 0; at < x.size(); ++i) {
    const int n = std::min<int>(blocks[i % 7], static_cast<int>(x.size() - at));
    frame.Feed(x.data() + at, n);
    at += n;
  }
}

TEST(ZSpectrumFrame, FramesAreEmittedAHopApartAfterTheFirstFullFrame) {
  struct Case {
    int32_t size;
    double overlap;
    int32_t keep;
  };
  for (const Case c :
       {Case{1024, 0.875, 896}, Case{64, 1.0, 63}, Case{64, 0.0, 0}, Case{16, 0.5, 8}}) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << " overlap " << c.overlap);
    RecordingFrame frame;
    frame.SetOverlap(c.overlap);
    frame.SetSize(c.size);
    frame.Clear();
    EXPECT_EQ(frame.GetKeep(), c.keep);
    EXPECT_EQ(frame.GetHop(), c.size - c.keep);
    EXPECT_DOUBLE_EQ(frame.GetKeepRatio(), static_cast<double>(c.keep) / c.size);
    EXPECT_DOUBLE_EQ(frame.GetHopRatio(), 1.0 - c.overlap);
    const std::vector<float> x = Noise(3000, 1);
    FeedFrameInBlocks(frame, x);
    const int hop = c.size - c.keep;
    const std::size_t expected = 1 + (3000 - c.size) / hop;
    ASSERT_EQ(frame.frames.size(), expected);
    for (std::size_t f = 0; f < expected; ++f) {
      const std::vector<float> want(x.begin() + f * hop, x.begin() + f * hop + c.size);
      ASSERT_EQ(frame.frames[f], want) << "frame " << f;
    }
  }
}

TEST(ZSpectrumFrame, OneBlockOfSeveralFramesCallsTheHooksPerFrameInOrder) {
  RecordingFrame frame;
  frame.SetOverlap(0.5);
  frame.SetSize(32);
  frame.Clear();
  const std::vector<float> x = Noise(32 + 3 * 16, 2);
  frame.Feed(x.data(), static_cast<int32_t>(x.size()));
  EXPECT_EQ(frame.calls, "FWSFWSFWSFWS");

  // The windowed frame is the frame times a plain Hann window; the spectrum is its DFT.
  for (std::size_t f = 0; f < frame.frames.size(); ++f) {
    for (int n = 0; n < 32; ++n) {
      const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / 31.0);
      ASSERT_NEAR(frame.windowed[f][n], frame.frames[f][n] * hann, 1e-6);
    }
    for (int k = 1; k < 16; ++k) {
      std::complex<double> bin;
      for (int n = 0; n < 32; ++n)
        bin += static_cast<double>(frame.windowed[f][n]) *
               std::polar(1.0, -2 * std::numbers::pi * k * n / 32.0);
      ASSERT_NEAR(frame.spectra[f][2 * k], bin.real(), 1e-4);
      ASSERT_NEAR(frame.spectra[f][2 * k + 1], bin.imag(), 1e-4);
    }
  }
}

TEST(ZSpectrumFrame, ClearRestartsAFullFrameAndSizeZeroDoesNothing) {
  RecordingFrame frame;
  frame.SetSize(0);
  frame.Clear();
  const std::vector<float> x = Noise(100, 3);
  frame.Feed(x.data(), 100);
  EXPECT_TRUE(frame.calls.empty());

  frame.SetOverlap(0.5);
  frame.SetSize(16);
  frame.Clear();
  frame.Feed(x.data(), 20);
  EXPECT_EQ(frame.frames.size(), 1u);
  frame.Clear();
  frame.Feed(x.data(), 15);
  EXPECT_EQ(frame.frames.size(), 1u);  // a full frame again before the next one
  frame.Feed(x.data(), 1);
  EXPECT_EQ(frame.frames.size(), 2u);
}

TEST(ZSpectrumFrame, ANewSizeKeepsTheCollectedSamplesAsTheStartOfItsFirstFrame) {
  RecordingFrame frame;
  frame.SetOverlap(0.5);
  frame.SetSize(16);
  frame.Clear();
  const std::vector<float> x = Noise(64, 4);
  // Two frames, then 3 samples on top of the 8 kept: 11 collected, a frame's hop in.
  frame.Feed(x.data(), 27);
  ASSERT_EQ(frame.frames.size(), 2u);
  frame.SetSize(32);
  frame.Feed(x.data() + 27, 21);
  ASSERT_EQ(frame.frames.size(), 3u);
  EXPECT_EQ(frame.frames[2], std::vector<float>(x.begin() + 16, x.begin() + 48));
}

TEST(ZSpectrumFrame, InvalidSizeThrowsAndKeepsTheFrame) {
  RecordingFrame frame;
  frame.SetSize(64);
  EXPECT_THROW(frame.SetSize(100), ZException);
  EXPECT_EQ(frame.GetSize(), 64);
}

}  // namespace
