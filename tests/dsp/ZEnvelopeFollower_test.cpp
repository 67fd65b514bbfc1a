// The follower's transfer stage: gains, make-up, inversion, curve domains and long blocks.

#include "dsp/dynamics/ZEnvelopeFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/dsp/DspTestSignals.h"

namespace {

ZFollowerSettings Identity(int32_t domain) {
  ZFollowerSettings s;
  s.SampleRate = 48000.0;
  s.Attack = 0.0;
  s.CurveDomain = domain;
  s.TransferCurve.PushPoint(ZControlPoint(0.0, 0.0, 0.0));
  s.TransferCurve.PushPoint(ZControlPoint(1.0, 1.0, 0.0));
  return s;
}

std::vector<float> Gains(ZEnvelopeFollower& follower, std::vector<float> power) {
  ZDetectorChannel channel;
  channel.Reset();
  follower.AttachChannel(channel);
  follower.ProcessBlock(channel, power.data(), static_cast<int32_t>(power.size()));
  return power;
}

TEST(ZEnvelopeFollower, MixAndGainsScaleTheCurveRatio) {
  for (const int32_t domain : {kCurveLinear, kCurveSquared, kCurveLogarithmic}) {
    ZFollowerSettings s = Identity(domain);
    s.Mix = 0.5;
    s.InputGain = 2.0;
    ZEnvelopeFollower follower;
    follower.Configure(s);
    for (float g : Gains(follower, {0.01f, 0.25f, 0.5f, 0.04f}))
      EXPECT_NEAR(g, 1.5f, 1e-5f) << domain;
  }
}

TEST(ZEnvelopeFollower, MakeUpInversionAndTheLogDomainFloor) {
  ZFollowerSettings s = Identity(kCurveLinear);
  s.TransferCurve.GetPoint(1).y = 0.25;
  s.AutoGain = 1.0;
  ZEnvelopeFollower follower;
  follower.Configure(s);
  EXPECT_DOUBLE_EQ(follower.OutputGain, 4.0);

  ZFollowerSettings inverted = Identity(kCurveLinear);
  inverted.TransferCurve.GetPoint(1).y = 0.5;
  inverted.Invert = true;
  follower.Configure(inverted);
  for (float g : Gains(follower, {0.25f, 0.64f})) EXPECT_NEAR(g, -0.5f, 1e-6f);

  ZFollowerSettings logs = Identity(kCurveLogarithmic);
  follower.Configure(logs);
  EXPECT_NEAR(logs.TransferCurve.GetPoint(0).x, std::log(1e-30), 1e-9);
  EXPECT_EQ(logs.TransferCurve.MinX, -690.0);
  EXPECT_EQ(follower.CurveGain(1e-11), 1.0);

  ZFollowerSettings second = Identity(kCurveSquared);
  second.UseSecondCurve = true;
  second.TransferCurve.GetPoint(1).y = 0.25;
  follower.Configure(second);
  ASSERT_EQ(second.SecondCurve.GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(second.SecondCurve.GetPoint(1).y, 0.5);  // the converted transfer curve
  EXPECT_NEAR(follower.SecondCurveGain(1.0), 0.25, 1e-12);
}

TEST(ZEnvelopeFollower, WithoutTheDetectorTheSignalIsTheLevel) {
  ZFollowerSettings s = Identity(kCurveLinear);
  s.TransferCurve.GetPoint(1).y = 0.5;
  ZEnvelopeFollower follower;
  follower.DetectorEnabled = false;
  follower.Configure(s);
  ZDetectorChannel channel;
  std::vector<float> v = {0.0f, 0.8f};
  follower.KeepEnvelope = true;
  follower.ProcessBlock(channel, v.data(), 2);
  EXPECT_EQ(channel.EnvelopeCopy[0], 1e-15f);
  EXPECT_EQ(channel.EnvelopeCopy[1], 0.8f);
  EXPECT_NEAR(v[1], 0.5f, 1e-6f);
}

TEST(ZEnvelopeFollower, LongBlocksEqualShortOnesAndKeepWholeCopies) {
  ZFollowerSettings s = Identity(kCurveSquared);
  s.Attack = 0.003;
  s.Release = 0.05;
  s.ReleaseMode = kShapeFastest;
  s.TransferCurve.GetPoint(1).y = 0.3;
  ZEnvelopeFollower follower;
  follower.KeepEnvelope = follower.KeepGain = true;
  follower.Configure(s);
  std::vector<float> power = Noise(5000, 3);
  for (float& p : power) p *= p;
  ZDetectorChannel whole, pieces;
  for (ZDetectorChannel* c : {&whole, &pieces}) {
    c->Reset();
    follower.AttachChannel(*c);
  }
  std::vector<float> a = power, b = power;
  follower.ProcessBlock(whole, a.data(), 5000);
  for (int32_t start = 0; start < 5000; start += 100)
    follower.ProcessBlock(pieces, b.data() + start, 100);
  EXPECT_EQ(a, b);
  ASSERT_EQ(whole.EnvelopeCopy.Count(), 5000);
  ASSERT_EQ(whole.GainCopy.Count(), 5000);
  EXPECT_EQ(whole.BlockPeak,
            *std::max_element(whole.EnvelopeCopy.Data(), whole.EnvelopeCopy.Data() + 5000));
}

TEST(ZEnvelopeFollower, PartlyLinkedChannelsInPlaceReadEveryInputBeforeApplyingGains) {
  ZFollowerSettings s = Identity(kCurveLinear);
  s.TransferCurve.GetPoint(1).y = 0.5;
  ZEnvelopeFollower follower;
  follower.Configure(s);
  ZDetectorChannel left, right;
  ZDetectorChannel* states[] = {&left, &right};
  for (ZDetectorChannel* c : states) {
    c->Reset();
    follower.AttachChannel(*c);
  }
  std::vector<float> l(300, 0.8f), r(300, 0.0f);
  float* out[] = {l.data(), r.data()};
  follower.ProcessChannels(out, out, 300, 2, states, 0.5, false);
  EXPECT_NEAR(l[299], 0.4f, 1e-6f);
  EXPECT_EQ(r[299], 0.0f);
  // The right channel's level came from the left input before its gain: sqrt(0.25) * 0.8.
  EXPECT_NEAR(right.Envelope, 0.4, 1e-6);
  EXPECT_EQ(follower.ChannelCount, 2);
}

TEST(ZEnvelopeFollower, UnlinkedChannelsSideBySideEqualEachAlone) {
  ZFollowerSettings s = Identity(kCurveSquared);
  s.Attack = 0.001;
  s.Release = 0.02;
  s.TransferCurve.GetPoint(1).y = 0.4;
  ZEnvelopeFollower follower;
  follower.KeepEnvelope = follower.KeepGain = true;
  follower.Configure(s);
  constexpr int32_t kChannels = 3;  // a pair and one alone
  constexpr int32_t kSamples = 2500;  // more than a chunk
  ZDetectorChannel states[kChannels], alone[kChannels];
  ZDetectorChannel* pointers[kChannels];
  std::vector<float> together[kChannels], expected[kChannels];
  float* out[kChannels];
  for (int32_t c = 0; c < kChannels; ++c) {
    for (ZDetectorChannel* channel : {&states[c], &alone[c]}) {
      channel->Reset();
      follower.AttachChannel(*channel);
    }
    pointers[c] = &states[c];
    together[c] = Noise(kSamples, static_cast<unsigned>(10 + c));
    expected[c] = together[c];
    for (float& p : expected[c]) p *= p;
    follower.ProcessBlock(alone[c], expected[c].data(), kSamples);
    out[c] = together[c].data();
  }
  follower.ProcessChannels(out, out, kSamples, kChannels, pointers, 0.0, true);
  for (int32_t c = 0; c < kChannels; ++c) {
    EXPECT_EQ(together[c], expected[c]) << c;
    EXPECT_EQ(states[c].Envelope, alone[c].Envelope) << c;
    EXPECT_TRUE(std::equal(states[c].EnvelopeCopy.Data(), states[c].EnvelopeCopy.Data() + kSamples,
                           alone[c].EnvelopeCopy.Data()))
        << c;
    EXPECT_TRUE(std::equal(states[c].GainCopy.Data(), states[c].GainCopy.Data() + kSamples,
                           alone[c].GainCopy.Data()))
        << c;
  }
}

TEST(ZEnvelopeFollower, SilenceAndAnIdleDetectorFillTheKeptCopies) {
  ZFollowerSettings s = Identity(kCurveLinear);
  s.Release = 0.001;
  ZEnvelopeFollower follower;
  follower.KeepEnvelope = follower.KeepGain = true;
  follower.Configure(s);
  ZDetectorChannel channel;
  channel.Reset();
  follower.AttachChannel(channel);
  channel.Envelope = 0.5;
  follower.ProcessSilence(channel, 2000);
  ASSERT_EQ(channel.EnvelopeCopy.Count(), 2000);
  EXPECT_LT(channel.EnvelopeCopy[0], 0.5f);
  EXPECT_LT(channel.EnvelopeCopy[20], channel.EnvelopeCopy[10]);
  EXPECT_LT(channel.EnvelopeCopy[1999], 1e-12f);
  ASSERT_EQ(channel.GainCopy.Count(), 2000);
  EXPECT_EQ(channel.GainCopy[1234], 1.0f);

  follower.ChannelCount = 2;
  follower.ClearChannelOutputs(channel, 3);
  EXPECT_EQ(follower.ChannelCount, 1);
  EXPECT_EQ(std::vector<float>(channel.EnvelopeCopy.Data(), channel.EnvelopeCopy.Data() + 3),
            (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(std::vector<float>(channel.GainCopy.Data(), channel.GainCopy.Data() + 3),
            (std::vector<float>{1, 1, 1}));
}

}  // namespace
