#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "core/ZException.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "tests/core/ZTempHome.h"
#include "values/ZValue.h"

namespace {

constexpr double kChannelRate = 48000.0;
constexpr int32_t kChannelBlock = 64;

// Triples each channel it processes (the first ActiveChannelCount of the pointers it gets) and
// delays it by its latency, so that its output lines up with a delayed pass-through.
class TriplingPlugin : public ZAudioPlugin {
 public:
  explicit TriplingPlugin(int32_t latency = 0)
      : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Tripler"), ZString()}),
        latency_(latency) {}

  int32_t GetLatency() const override { return latency_; }

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    seenChannels = ActiveChannelCount;
    for (int32_t c = 0; c < ActiveChannelCount; ++c) {
      if (history_.size() <= static_cast<size_t>(c))
        history_.emplace_back(static_cast<size_t>(latency_), 0.0f);
      std::deque<float>& line = history_[static_cast<size_t>(c)];
      for (int32_t i = 0; i < count; ++i) {
        line.push_back(3.0f * inputs[c][i]);
        outputs[c][i] = line.front();
        line.pop_front();
      }
    }
  }

  void ProcessBypassed(float* channel, int32_t count, int32_t index) override {
    bypassedIndex = index;
    bypassedFirst = count > 0 ? channel[0] : 0.0f;
  }

  int32_t seenChannels = 0;
  int32_t bypassedIndex = -1;
  float bypassedFirst = 0.0f;

 private:
  int32_t latency_;
  std::vector<std::deque<float>> history_;
};

// Host buffers of `channels` channels, each with its own signal.
struct Buffers {
  explicit Buffers(int32_t channels, int32_t count = kChannelBlock) {
    for (int32_t c = 0; c < channels; ++c) {
      std::vector<float> in(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i)
        in[static_cast<size_t>(i)] = 0.01f * static_cast<float>((c + 1) * (i % 17) - 8 * c) + 0.1f;
      inputs.push_back(in);
      outputs.emplace_back(static_cast<size_t>(count), 0.0f);
    }
  }
  void Process(ZAudioPlugin& plugin) {
    std::vector<float*> in, out;
    for (auto& channel : inputs) in.push_back(channel.data());
    for (auto& channel : outputs) out.push_back(channel.data());
    ZTransportInfo info;
    plugin.ProcessBlock(in.data(), out.data(), static_cast<int32_t>(inputs[0].size()), info);
  }
  std::vector<std::vector<float>> inputs, outputs;
};

// Sets the plug-in up for a host of `channels` channels; the surround lists get their default
// entries unless the test filled them already.
void SetUpPlugin(ZAudioPlugin& plugin, int32_t channels, int32_t mode) {
  if (plugin.Surround.ChannelEnable.Count() == 0) plugin.Surround.Reset(plugin.MaxChannels);
  plugin.ChannelMode = mode;
  plugin.SetSampleRate(kChannelRate);
  plugin.HostMaxBlockSize = kChannelBlock;
  plugin.SetChannelCount(channels);
  plugin.Setup();
}

struct StereoCase {
  int32_t mode;
  int32_t processed;
  // The expected output pair from the input pair.
  std::function<void(float l, float r, float& outL, float& outR)> expect;
};

float Mid(float l, float r) { return (l + r) * 0.5f; }
float Side(float l, float r) { return (l - r) * 0.5f; }

TEST(ZAudioPluginChannels, EveryChannelModeOnAStereoPair) {
  const StereoCase cases[] = {
      {0, 2, [](float l, float r, float& a, float& b) { a = 3 * l, b = 3 * r; }},
      {1, 1, [](float l, float r, float& a, float& b) { a = 3 * l, b = r; }},
      {2, 1, [](float l, float r, float& a, float& b) { a = l, b = 3 * r; }},
      {3, 1,
       [](float l, float r, float& a, float& b) {
         a = 3 * Mid(l, r) + Side(l, r), b = 3 * Mid(l, r) - Side(l, r);
       }},
      {4, 1,
       [](float l, float r, float& a, float& b) {
         a = Mid(l, r) + 3 * Side(l, r), b = Mid(l, r) - 3 * Side(l, r);
       }},
      {5, 2, [](float l, float r, float& a, float& b) { a = 3 * l, b = 3 * r; }},
      {6, 2, [](float l, float r, float& a, float& b) { a = 3 * l, b = -3 * r; }},
      {7, 1, [](float l, float, float& a, float& b) { a = 3 * l, b = 0; }},
      {8, 1, [](float, float r, float& a, float& b) { a = 0, b = 3 * r; }},
      {9, 1, [](float l, float r, float& a, float& b) { a = b = 3 * Mid(l, r); }},
      {10, 1,
       [](float l, float r, float& a, float& b) { a = 3 * Side(l, r), b = -3 * Side(l, r); }},
      {11, 2, [](float l, float r, float& a, float& b) { a = 3 * l, b = 3 * r; }},
      {12, 2, [](float l, float r, float& a, float& b) { a = 3 * l, b = 3 * r; }},
  };
  for (const StereoCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
    for (bool inPlace : {false, true}) {
      TriplingPlugin plugin;
      SetUpPlugin(plugin, 2, c.mode);
      EXPECT_EQ(plugin.ActiveChannelCount, c.processed);
      Buffers buffers(2);
      const std::vector<std::vector<float>> dry = buffers.inputs;
      if (inPlace) buffers.outputs = buffers.inputs;
      buffers.Process(plugin);
      if (inPlace) {
        // The host's buffers held the input; what they hold now is the output.
        buffers.inputs = dry;
      } else {
        EXPECT_EQ(buffers.inputs, dry) << "the host's inputs are never changed";
      }
      EXPECT_EQ(plugin.seenChannels, c.processed);
      for (int32_t i = 0; i < kChannelBlock; ++i) {
        float l = 0, r = 0;
        c.expect(dry[0][i], dry[1][i], l, r);
        ASSERT_NEAR(buffers.outputs[0][i], l, 1e-6) << i;
        ASSERT_NEAR(buffers.outputs[1][i], r, 1e-6) << i;
      }
    }
  }
}

TEST(ZAudioPluginChannels, UnprocessedChannelIsReportedAndDelayedByTheLatency) {
  constexpr int32_t kLatency = 5;
  TriplingPlugin plugin(kLatency);
  SetUpPlugin(plugin, 2, 3);  // "Mono"
  ASSERT_EQ(plugin.BypassDelays.size(), 1u);
  Buffers buffers(2);
  buffers.Process(plugin);
  EXPECT_EQ(plugin.bypassedIndex, 1);
  EXPECT_EQ(plugin.bypassedFirst, 0.0f) << "the side starts delayed";
  const auto& in = buffers.inputs;
  for (int32_t i = kLatency; i < kChannelBlock; ++i) {
    const float m = 3 * Mid(in[0][i - kLatency], in[1][i - kLatency]);
    const float s = Side(in[0][i - kLatency], in[1][i - kLatency]);
    ASSERT_NEAR(buffers.outputs[0][i], m + s, 1e-6) << i;
    ASSERT_NEAR(buffers.outputs[1][i], m - s, 1e-6) << i;
  }
}

TEST(ZAudioPluginChannels, ChannelCountsFollowTheMode) {
  struct Case {
    const char* name;
    int32_t maxChannels, host, mode, order, custom;
    int32_t effective, process, active;
  };
  const Case cases[] = {
      {"stereo mode takes two of eight", 8, 8, 0, 0, 10, 0, 2, 2},
      {"mono host", 8, 1, 3, 0, 10, 3, 1, 1},
      {"surround on a six-channel host", 8, 6, 11, 0, 10, 11, 6, 6},
      {"surround on a ten-channel host", 8, 10, 11, 0, 10, 11, 8, 8},
      {"ambisonics order index 2", 64, 16, 12, 2, 10, 12, 16, 16},
      {"ambisonics custom count", 64, 16, 12, 7, 10, 12, 10, 10},
      {"ambisonics beyond the host", 64, 16, 12, 6, 10, 12, 16, 16},
      {"ambisonics without room", 2, 2, 12, 2, 10, 0, 2, 2},
      {"surround without room", 2, 2, 11, 0, 10, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriplingPlugin plugin;
    plugin.MaxChannels = c.maxChannels;
    plugin.Surround.Reset(c.maxChannels);
    plugin.Surround.AmbisonicsOrder = c.order;
    plugin.Surround.AmbisonicsCustomChannels = c.custom;
    plugin.ChannelMode = c.mode;
    plugin.SetSampleRate(kChannelRate);
    plugin.SetChannelCount(c.host);
    plugin.Setup();
    EXPECT_EQ(plugin.EffectiveChannelMode, c.effective);
    EXPECT_EQ(plugin.ProcessChannelCount, c.process);
    EXPECT_EQ(plugin.ActiveChannelCount, c.active);
    EXPECT_EQ(plugin.GetChannelStride(), std::max(c.host, 2));
    EXPECT_EQ(plugin.GetSharedSettings().MidSide, c.effective == 3 ? 1 : 0);
  }
}

TEST(ZAudioPluginChannels, SurroundPassesDisabledChannelsAndAppliesVolumes) {
  TriplingPlugin plugin;
  plugin.Surround.Reset(plugin.MaxChannels);
  plugin.Surround.ChannelEnable[2] = 0;
  plugin.Surround.ChannelGain[4] = 0.5;
  plugin.Surround.ChannelGain[2] = 2.0;
  SetUpPlugin(plugin, 6, 11);
  EXPECT_EQ(plugin.ActiveChannelCount, 5);
  EXPECT_EQ(plugin.EnabledChannelCount, 5);
  Buffers buffers(6);
  buffers.Process(plugin);
  const float factors[] = {3.0f, 3.0f, 2.0f, 3.0f, 1.5f, 3.0f};
  for (int32_t c = 0; c < 6; ++c)
    for (int32_t i = 0; i < kChannelBlock; ++i)
      ASSERT_FLOAT_EQ(buffers.outputs[c][i], buffers.inputs[c][i] * factors[c]) << c << " " << i;
}

TEST(ZAudioPluginChannels, SurroundWithEveryChannelDisabledProcessesTheFirst) {
  TriplingPlugin plugin(3);
  plugin.Surround.Reset(plugin.MaxChannels);
  for (int32_t c = 0; c < 8; ++c) plugin.Surround.ChannelEnable[c] = 0;
  SetUpPlugin(plugin, 4, 11);
  EXPECT_EQ(plugin.ActiveChannelCount, 1);
  EXPECT_EQ(plugin.ChannelEnableCopy[0], 1);
  EXPECT_EQ(plugin.Surround.ChannelEnable[0], 0) << "the setting itself is left alone";
  ASSERT_EQ(plugin.BypassDelays.size(), 4u);
  Buffers buffers(4);
  buffers.Process(plugin);
  for (int32_t c = 0; c < 4; ++c) {
    const float factor = c == 0 ? 3.0f : 1.0f;
    for (int32_t i = 3; i < kChannelBlock; ++i)
      ASSERT_FLOAT_EQ(buffers.outputs[c][i], buffers.inputs[c][i - 3] * factor) << c << " " << i;
  }
}

TEST(ZAudioPluginChannels, ModesAreStoredByName) {
  TriplingPlugin plugin;
  for (int32_t mode = 0; mode < detail::kChannelModeCount; ++mode) {
    plugin.ChannelMode = (mode + 5) % detail::kChannelModeCount;
    ASSERT_TRUE(plugin.SetChannelModeName(detail::ChannelModeName(mode)));
    EXPECT_EQ(plugin.ChannelMode, mode);
    EXPECT_EQ(plugin.GetChannelModeName(), detail::ChannelModeName(mode));
  }
  EXPECT_EQ(detail::ChannelModeName(6), ZString("Left + Right (neg)"));
  EXPECT_FALSE(plugin.SetChannelModeName(ZString("Quadraphonic")));
  EXPECT_EQ(plugin.ChannelMode, detail::kChannelModeCount - 1);
}

// --- Surround settings document ---

class SurroundStore : public ::testing::Test {
 protected:
  SurroundStore() { settings.Reset(8); }

  void Run(bool storing) {
    settings.Store(ZStoreContext{storing ? ZStoreContext::kStoring : uint8_t{0}, &item});
  }
  ZString Text(const char* key) { return item.GetAttributeText(ZXMLKey(key), ZString("-")); }

  ZSurroundSettings settings;
  ZXMLItem item{ZString("Settings")};
};

TEST_F(SurroundStore, DefaultsLeaveNothingInTheDocument) {
  Run(true);
  EXPECT_EQ(item.Attributes().Count(), 0);
  EXPECT_EQ(item.SubItemCount(), 0);
}

TEST_F(SurroundStore, RoundTrip) {
  settings.ChannelEnable[1] = 0;
  settings.ChannelGain[3] = 0.25;
  settings.AmbisonicsOrder = 7;
  settings.AmbisonicsCustomChannels = 12;
  Run(true);
  EXPECT_EQ(Text("SurroundChannelsEnable"), ZString("10111111"));
  EXPECT_EQ(item.GetRequiredAttribute(ZXMLKey("AmbisonicsOrder")).GetInt(), 7);
  ZXMLItem* volumes = item.FindSubItem(ZString("SurroundVolume"));
  ASSERT_NE(volumes, nullptr);
  EXPECT_EQ(volumes->Attributes().Count(), 1);
  EXPECT_EQ(volumes->GetRequiredAttribute(ZXMLKey("Channel3")).GetDouble(), 0.25);

  ZSurroundSettings loaded;
  loaded.Reset(8);
  loaded.Store(ZStoreContext{0, &item});
  EXPECT_EQ(loaded.ChannelEnable[1], 0);
  EXPECT_EQ(loaded.ChannelEnable[2], 1);
  EXPECT_EQ(loaded.ChannelGain[3], 0.25);
  EXPECT_EQ(loaded.ChannelGain[2], 1.0);
  EXPECT_EQ(loaded.AmbisonicsOrder, 7);
  EXPECT_EQ(loaded.GetAmbisonicsChannelCount(), 12);
}

TEST_F(SurroundStore, AShortEnableTextKeepsTheLaterChannels) {
  for (int32_t c = 4; c < 8; ++c) settings.ChannelEnable[c] = 0;
  item.SetAttribute(ZXMLKey("SurroundChannelsEnable"), ZVariant(ZString("1101")));
  Run(false);
  const uint8_t expected[] = {1, 1, 0, 1, 0, 0, 0, 0};
  for (int32_t c = 0; c < 8; ++c) EXPECT_EQ(settings.ChannelEnable[c], expected[c]) << c;
  EXPECT_EQ(item.FindSubItem(ZString("SurroundVolume")), nullptr)
      << "the volumes' sub-item is removed again when empty";
}

TEST_F(SurroundStore, AMissingKeyLoadsItsDefault) {
  settings.ChannelEnable[5] = 0;
  settings.ChannelGain[0] = 0.5;
  settings.AmbisonicsOrder = 3;
  Run(false);
  EXPECT_EQ(settings.ChannelEnable[5], 1);
  EXPECT_EQ(settings.ChannelGain[0], 1.0);
  EXPECT_EQ(settings.AmbisonicsOrder, 0);
  EXPECT_EQ(settings.AmbisonicsCustomChannels, 10);
}

TEST_F(SurroundStore, AVolumeSubItemComesBeforeAnAttribute) {
  ZXMLItem* volumes = item.GetOrAddSubItem(ZString("SurroundVolume"));
  volumes->SetAttribute(ZXMLKey("Channel1"), ZVariant(0.5));
  volumes->SetAttribute(ZXMLKey("Channel2"), ZVariant(0.75));
  volumes->GetOrAddSubItem(ZString("Channel2"))->SetAttribute(ZXMLKey("value"), ZVariant(0.125));
  Run(false);
  EXPECT_EQ(settings.ChannelGain[1], 0.5);
  EXPECT_EQ(settings.ChannelGain[2], 0.125);
}

TEST_F(SurroundStore, VolumesLoadWithinTwentyFourDecibels) {
  ZXMLItem* volumes = item.GetOrAddSubItem(ZString("SurroundVolume"));
  volumes->SetAttribute(ZXMLKey("Channel0"), ZVariant(1e39));
  volumes->SetAttribute(ZXMLKey("Channel1"), ZVariant(-1e39));
  volumes->SetAttribute(ZXMLKey("Channel2"), ZVariant(std::nan("")));
  volumes->SetAttribute(ZXMLKey("Channel3"), ZVariant(3.5));
  Run(false);
  EXPECT_EQ(settings.ChannelGain[0], 16.0);
  EXPECT_EQ(settings.ChannelGain[1], -16.0);
  EXPECT_EQ(settings.ChannelGain[2], 1.0);
  EXPECT_EQ(settings.ChannelGain[3], 3.5);
}

TEST_F(SurroundStore, AnInvalidDocumentIsRejectedAndChangesNothing) {
  struct Case {
    const char* key;
    int32_t value;
  };
  const Case cases[] = {{"AmbisonicsOrder", 8}, {"AmbisonicsOrder", -1},
                        {"AmbisonicsOrder", 1000000}, {"AmbisonicsCustomChannels", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ZXMLItem document{ZString("Settings")};
    document.SetAttribute(ZXMLKey("SurroundChannelsEnable"), ZVariant(ZString("0000")));
    document.GetOrAddSubItem(ZString("SurroundVolume"))
        ->SetAttribute(ZXMLKey("Channel0"), ZVariant(0.5));
    document.SetAttribute(ZXMLKey(c.key), ZVariant(c.value));
    settings.AmbisonicsOrder = 2;
    EXPECT_THROW(settings.Store(ZStoreContext{0, &document}), ZException);
    EXPECT_EQ(settings.AmbisonicsOrder, 2);
    EXPECT_EQ(settings.ChannelEnable[0], 1);
    EXPECT_EQ(settings.ChannelGain[0], 1.0);
  }
  ZXMLItem document{ZString("Settings")};
  document.GetOrAddSubItem(ZString("SurroundVolume"))->AddSubItem(ZString("Channel0"));
  EXPECT_THROW(settings.Store(ZStoreContext{0, &document}), ZException)
      << "a volume sub-item without its value";
  EXPECT_EQ(settings.ChannelGain[0], 1.0);
}

}  // namespace
