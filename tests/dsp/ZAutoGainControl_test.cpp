#include "dsp/blocks/ZAutoGainControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/dsp/DspTestSignals.h"

namespace {

constexpr double kAgcRate = 48000.0;
constexpr int32_t kAgcBlock = 480;

// Runs `blocks` blocks of stereo noise through the gain control, the output being the input
// times `outputScale` and delayed by `delay` samples (the plug-in's latency); returns the
// output of the last block.
std::vector<float> RunAgc(ZAutoGainControl& agc, int32_t blocks, float outputScale,
                          int32_t delay = 0) {
  const std::vector<float> noise = Noise(blocks * kAgcBlock + delay, 21);
  std::vector<float> in[2], out[2];
  for (int32_t b = 0; b < blocks; ++b) {
    for (int32_t c = 0; c < 2; ++c) {
      const float* source = noise.data() + delay + b * kAgcBlock;
      in[c].assign(source, source + kAgcBlock);
      out[c].assign(source - delay, source - delay + kAgcBlock);
      for (float& v : out[c]) v *= outputScale;
    }
    const float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    agc.MeasureInput(inputs, kAgcBlock, 2);
    agc.ProcessOutput(outputs, kAgcBlock, 2);
  }
  return out[0];
}

struct AgcCase {
  const char* name;
  float outputScale;    // of the output against the input
  double seconds;       // since Setup
  double expectedGain;  // reached at the end
};

TEST(ZAutoGainControl, GainMatchesTheLoudnessRatioWithinItsClampAndStartUpLimit) {
  const AgcCase cases[] = {
      {"silent output asks for unity", 0.0f, 3.0, 1.0},
      {"louder output is attenuated at once", 10.0f, 0.5, 0.1},
      {"20 dB quieter is held at 1 during start-up", 0.1f, 1.9, 1.0},
      {"20 dB quieter is raised after start-up", 0.1f, 3.0, 10.0},
      {"60 dB quieter is capped at 100", 0.001f, 3.0, 100.0},
      {"80 dB louder is floored at 0.01", 10000.0f, 0.5, 0.01},
  };
  for (const AgcCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZAutoGainControl agc;
    agc.Setup(2, kAgcRate);
    RunAgc(agc, static_cast<int32_t>(c.seconds * kAgcRate / kAgcBlock), c.outputScale);
    EXPECT_NEAR(agc.GetGain(), c.expectedGain, c.expectedGain * 1e-3);
  }
}

TEST(ZAutoGainControl, FirstBlockFadesInFromZeroAndLaterBlocksRampFromTheLastGain) {
  ZAutoGainControl agc;
  agc.Setup(1, kAgcRate);
  std::vector<float> in(kAgcBlock, 0.5f), out(kAgcBlock, 0.25f);
  const float* inputs[1] = {in.data()};
  float* outputs[1] = {out.data()};
  agc.MeasureInput(inputs, kAgcBlock, 1);
  agc.ProcessOutput(outputs, kAgcBlock, 1);
  // Target 1 (start-up limit), reached linearly over the block.
  EXPECT_EQ(out[0], 0.0f);
  for (int32_t i = 0; i < kAgcBlock; i += 97)
    EXPECT_NEAR(out[i], 0.25 * i / kAgcBlock, 1e-6) << i;
  EXPECT_EQ(agc.GetGain(), 1.0);

  // At the target the block is left as it is.
  std::fill(out.begin(), out.end(), 0.5f);
  agc.MeasureInput(inputs, kAgcBlock, 1);
  agc.ProcessOutput(outputs, kAgcBlock, 1);
  agc.MeasureInput(inputs, kAgcBlock, 1);
  std::fill(out.begin(), out.end(), 0.5f);
  agc.ProcessOutput(outputs, kAgcBlock, 1);
  for (float v : out) ASSERT_NEAR(v, 0.5f, 1e-6f);
}

// Feeds bursts whose output is the input delayed by delay samples to each control; returns the
// largest |gain| in dB each reaches once the warm-up has left the windows. Short bursts make
// any misalignment of input and output show up as a gain away from 1.
std::vector<double> WorstGainAgainstDelayedBursts(std::vector<ZAutoGainControl*> controls,
                                                  int32_t delay) {
  constexpr int32_t kLength = 96000;
  for (ZAutoGainControl* agc : controls) RunAgc(*agc, 400, 1.0f);  // past the start-up limit
  std::vector<float> signal = Noise(kLength, 5);
  for (int32_t i = 0; i < kLength; ++i) signal[i] *= i % 24000 < 2000 ? 1.0f : 0.001f;
  std::vector<double> worst(controls.size(), 0.0);
  for (int32_t start = delay; start + kAgcBlock <= kLength; start += kAgcBlock) {
    const float* inputs[1] = {signal.data() + start};
    for (size_t k = 0; k < controls.size(); ++k) {
      std::vector<float> out(signal.begin() + start - delay,
                             signal.begin() + start - delay + kAgcBlock);
      float* outputs[1] = {out.data()};
      controls[k]->MeasureInput(inputs, kAgcBlock, 1);
      controls[k]->ProcessOutput(outputs, kAgcBlock, 1);
      if (start < delay + 24000) continue;  // the windows still hold the warm-up
      worst[k] = std::max(worst[k], std::fabs(20.0 * std::log10(controls[k]->GetGain())));
    }
  }
  return worst;
}

TEST(ZAutoGainControl, InputIsDelayedByTheLatencySoThatADelayedOutputKeepsUnityGain) {
  constexpr int32_t kDelay = 4000;
  ZAutoGainControl aligned, undelayed;
  aligned.SetLatency(kDelay);
  aligned.Setup(1, kAgcRate);
  undelayed.Setup(1, kAgcRate);
  const std::vector<double> worst = WorstGainAgainstDelayedBursts({&aligned, &undelayed}, kDelay);
  EXPECT_LT(worst[0], 0.5);
  EXPECT_GT(worst[1], 20.0);
}

TEST(ZAutoGainControl, ALatencyRetunedWithinTheRoomKeepsTheComparisonAligned) {
  constexpr int32_t kDelay = 4000;
  // Set up at 0 with room, then moved to the owner's new latency between blocks.
  ZAutoGainControl retuned, roomless, reserved;
  retuned.SetLatencyRoom(kDelay);
  retuned.Setup(1, kAgcRate);
  EXPECT_TRUE(retuned.RetuneLatency(kDelay));
  roomless.Setup(1, kAgcRate);
  EXPECT_FALSE(roomless.RetuneLatency(kDelay));
  EXPECT_EQ(roomless.GetLatency(), 0);
  // A routing change off the audio thread grows the lines without a new set-up.
  reserved.Setup(1, kAgcRate);
  reserved.ReserveLatency(kDelay, 0);
  EXPECT_EQ(reserved.GetLatency(), kDelay);
  const std::vector<double> worst =
      WorstGainAgainstDelayedBursts({&retuned, &roomless, &reserved}, kDelay);
  EXPECT_LT(worst[0], 0.5);
  EXPECT_GT(worst[1], 20.0);
  EXPECT_LT(worst[2], 0.5);
  // Back down to 0 within the same storage.
  EXPECT_TRUE(retuned.RetuneLatency(0));
  EXPECT_EQ(retuned.GetLatency(), 0);
}

TEST(ZAutoGainControl, AHeldInputPowerSettlesTheOutputAtThatWeightedMeanPower) {
  // An owner without inputs pins the input power at 0.05 before every block.
  constexpr int32_t kBlocks = 300;
  ZAutoGainControl agc;
  agc.Setup(1, kAgcRate);
  std::vector<float> raw = Noise(kBlocks * kAgcBlock, 9);
  for (float& v : raw) v *= 0.01f;
  for (int32_t b = 0; b < kBlocks; ++b) {
    std::vector<float> out(raw.begin() + b * kAgcBlock, raw.begin() + (b + 1) * kAgcBlock);
    float* outputs[1] = {out.data()};
    agc.HoldInputPower(0.05, 1.0);
    agc.ProcessOutput(outputs, kAgcBlock, 1);
  }
  // The K-weighted mean power of the unscaled output over the last window.
  ZFilter weighting[kLoudnessSectionCount];
  SetupLoudnessWeighting(weighting, kAgcRate);
  ZFilterState states[kLoudnessSectionCount];
  double power = 0.0;
  const auto window = static_cast<int32_t>(ZAutoGainControl::kWindowSeconds * kAgcRate);
  for (size_t i = 0; i < raw.size(); ++i) {
    double y = raw[i];
    for (int32_t k = 0; k < kLoudnessSectionCount; ++k) {
      const ZFilter& f = weighting[k];
      ZFilterState& s = states[k];
      const double out = f.b0 * y + f.b1 * s.x1 + f.b2 * s.x2 + f.fb1 * s.y1 + f.fb2 * s.y2;
      s.x2 = s.x1;
      s.x1 = y;
      s.y2 = s.y1;
      s.y1 = out;
      y = out;
    }
    if (i >= raw.size() - static_cast<size_t>(window)) power += y * y / window;
  }
  EXPECT_NEAR(agc.GetGain(), std::sqrt(0.05 / power), 1e-3 * std::sqrt(0.05 / power));
}

}  // namespace
