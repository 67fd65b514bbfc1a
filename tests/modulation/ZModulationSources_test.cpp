#include "modulation/ZModulationSources.h"

#include <gtest/gtest.h>

#include <atomic>

#include "modulation/ZModulationVoice.h"
#include "modulation/ZModulator.h"
#include "plugin/parameters/ZModulationContext.h"

namespace {

// A ramp 0, 1/1024, 2/1024... that counts its renders and sees the voice's data.
class ZRampSource final : public ZModulationSource {
 public:
  explicit ZRampSource(const char* name) : ZModulationSource(ZString::FromCString(name), false) {}
  bool IsConstantFor(ZModulationVoice&, void*, int32_t) override { return false; }
  bool NeedsRender() const override { return stale; }
  double Value(ZModulationVoice&, void* data, const ZParameter*, int32_t) override {
    return data != nullptr ? *static_cast<double*>(data) : 0.5;
  }
  void RenderBlock(ZModulationVoice&, void*, const ZParameter*, float* out,
                   int32_t count) override {
    ++renders;
    for (int32_t i = 0; i < count; ++i) out[i] = static_cast<float>(i) / 1024.0f;
  }
  int renders = 0;
  bool stale = false;
};

struct SourcesVoice {
  SourcesVoice() : voice(9) { context.Voice = &voice; }
  ZModulationVoice voice;
  ZModulationContext context;
};

// One row on the ramp, depth 1: the modulation is the ramp.
void FollowRamp(ZModulator& modulator) {
  modulator.Count = 1;
  modulator.SlotCounts[0] = 1;
  modulator.GetSlot(0, 0).SourceIndex = 0;
  modulator.GetDepth().GetValue().Set(1.0);
}

TEST(ZModulationSources, AMovingSourceRendersOncePerVoiceAndBlockForEveryParameter) {
  ZRampSource ramp("LFO 1");
  ZModulationSources sources;
  sources.Add(&ramp);
  SourcesVoice v;
  v.voice.PrepareSources(sources.GetCount());
  ZModulator first(&sources, nullptr);
  ZModulator second(&sources, nullptr);
  FollowRamp(first);
  FollowRamp(second);
  float a[64];
  float b[64];
  v.voice.StartBlock();
  first.ComputeBlock(&v.context, a, 64);
  second.ComputeBlock(&v.context, b, 64);
  EXPECT_EQ(ramp.renders, 1);
  for (int i = 0; i < 64; ++i) EXPECT_FLOAT_EQ(a[i], i / 1024.0f);
  for (int i = 0; i < 64; ++i) EXPECT_FLOAT_EQ(b[i], a[i]);
  ramp.stale = true;  // a source may ask to render again within the block
  second.ComputeBlock(&v.context, b, 64);
  EXPECT_EQ(ramp.renders, 2);
  ramp.stale = false;
  v.voice.StartBlock();
  first.ComputeBlock(&v.context, a, 64);
  EXPECT_EQ(ramp.renders, 3);
  // Inactive for the voice, or no voice at all: zeros, without rendering.
  v.voice.GetSource(0).Active = false;
  first.ComputeBlock(&v.context, a, 64);
  EXPECT_EQ(a[63], 0.0f);
  first.ComputeBlock(nullptr, a, 64);
  EXPECT_EQ(a[63], 0.0f);
  EXPECT_EQ(ramp.renders, 3);
}

TEST(ZModulationSources, NamesOwnersAndVoiceData) {
  ZRampSource env("Env 1");
  ZRampSource lfo("LFO 1");
  ZModulationSources sources;
  sources.Add(&env);
  sources.Add(&lfo);
  EXPECT_EQ(sources.FindSource(ZString("LFO 1")), 1);
  EXPECT_EQ(sources.FindSource(ZString("LFO 2")), -1);
  EXPECT_EQ(sources.GetSourceName(0), ZString("Env 1"));
  EXPECT_EQ(sources.GetSourceName(5), ZString());
  std::atomic<bool> on{true};
  lfo.SetOwnerSwitch(&on);
  EXPECT_TRUE(sources.IsSourceOn(1));
  on = false;
  EXPECT_FALSE(sources.IsSourceOn(1));
  EXPECT_TRUE(sources.IsSourceOn(0)) << "no owner: on";
  SourcesVoice v;
  v.voice.PrepareSources(2);
  double data = 0.125;
  ZModulationVoice::SourceRecord& record = v.voice.GetSource(0);
  record.Data = &data;
  EXPECT_EQ(sources.GetValue(&v.context, nullptr, 0, 0), 0.5) << "data without its flag";
  record.HasData = true;
  EXPECT_EQ(sources.GetValue(&v.context, nullptr, 0, 0), 0.125);
}

}  // namespace
