#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZTapAnalyzer.h"
#include "tests/plugin/audioplugin/ZIdleModulationPart.h"
#include "tests/core/ZTempHome.h"

namespace {

class EditorPlugin : public ZAudioPlugin {
 public:
  EditorPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Editor"), ZString()}) {}

  void ProcessBasicPlugin(float**, float** outputs, int32_t count) override {
    for (int32_t c = 0; c < 2; ++c) std::fill(outputs[c], outputs[c] + count, 0.0f);
  }
  bool HasEditorWindow() const override { return window; }
  void RebuildEditor() override { ++rebuilds; }
  void ForwardMIDIWithOffset(int32_t offset, uint32_t message, double time) override {
    if (MIDITarget != nullptr) {
      ZAudioPlugin::ForwardMIDIWithOffset(offset, message, time);
      return;
    }
    forwarded.push_back({offset, message});
  }

  bool window = false;
  int rebuilds = 0;
  std::vector<std::pair<int32_t, uint32_t>> forwarded;
};

struct AnalyzerLog {
  std::vector<double> rates;
  ZLockable* lock = nullptr;
  std::vector<int32_t> counts;
  std::vector<int32_t> channelCounts;
  std::vector<float> firstSamples;
  int invalidations = 0;
  // When set, each invalidation records whether another thread could take this lock meanwhile.
  ZLockable* probed = nullptr;
  std::vector<bool> probedFree;
};

void Probe(AnalyzerLog& log) {
  if (log.probed == nullptr) return;
  bool free = false;
  std::thread other([&] { free = ZTryLockGuard(*log.probed, true).Held(); });
  other.join();
  log.probedFree.push_back(free);
}

class RecordingAnalyzer : public ZAnalyzerDisplay {
 public:
  RecordingAnalyzer(AnalyzerLog& log, bool running) : log_(log), running_(running) {}
  void Setup(ZLockable& lock, double rate) override {
    log_.lock = &lock;
    log_.rates.push_back(rate);
  }
  void ProcessAudio(float* const* inputs, float* const* outputs, float* const* sideChain,
                    int32_t count, int32_t channelCount) override {
    EXPECT_EQ(inputs, outputs);
    EXPECT_EQ(inputs, sideChain);
    log_.counts.push_back(count);
    log_.channelCounts.push_back(channelCount);
    for (int32_t c = 0; c < channelCount; ++c) log_.firstSamples.push_back(inputs[c][0]);
  }
  bool IsRunning() const override { return running_; }
  void InvalidateViews() override {
    ++log_.invalidations;
    Probe(log_);
  }

 private:
  AnalyzerLog& log_;
  bool running_;
};

class RecordingPitchDisplay : public ZPitchDisplay {
 public:
  explicit RecordingPitchDisplay(AnalyzerLog& log) : log_(log) {}
  void Setup(double rate) override { log_.rates.push_back(rate); }
  void ProcessAudio(const float* samples, int32_t count) override {
    log_.counts.push_back(count);
    log_.firstSamples.push_back(samples[0]);
  }
  void Invalidate() override {
    ++log_.invalidations;
    Probe(log_);
  }

 private:
  AnalyzerLog& log_;
};

class UpdatingLFO : public ZIdleModulationPart {
 public:
  explicit UpdatingLFO(int& updates) : updates_(updates) {}
  void ProcessUpdate() override { ++updates_; }

 private:
  int& updates_;
};

// Channel c of a tap holds samples of value (tap + 1) * 10 + c.
void FillTap(ZAnalysisTap& tap, int32_t tapIndex, int32_t channels, int32_t size,
             int32_t count) {
  tap.channels.resize(static_cast<size_t>(channels));
  for (int32_t c = 0; c < channels; ++c) {
    tap.channels[static_cast<size_t>(c)].Resize(size);
    for (int32_t i = 0; i < size; ++i)
      tap.channels[static_cast<size_t>(c)][i] = static_cast<float>((tapIndex + 1) * 10 + c);
  }
  tap.sampleCount = count;
  tap.secondCounter = 3;
}

class AnalysisTapsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin.SetSampleRate(48000.0);
    plugin.HostMaxBlockSize = 256;
    plugin.SetChannelCount(2);
    plugin.Setup();
    plugin.AnalysisDisplays = std::make_unique<ZAnalysisDisplays>();
    plugin.AnalysisDisplays->analyzers[0] = std::make_unique<RecordingAnalyzer>(analyzer, true);
    plugin.AnalysisDisplays->pitchDisplays[1] = std::make_unique<RecordingPitchDisplay>(pitch);
    plugin.AnalysisDisplays->analyzers[3] = std::make_unique<RecordingAnalyzer>(idle, false);
    plugin.AnalysisDisplays->active = true;
    plugin.GetSharedSettings().AnalysisTaps = std::make_unique<ZAnalysisTapBuffers>();
    taps = plugin.GetSharedSettings().AnalysisTaps.get();
    FillTap(taps->taps[0], 0, 2, 64, 48);
    FillTap(taps->taps[1], 1, 2, 64, 32);
    // No display at tap 2: it is left alone.
    FillTap(taps->taps[2], 2, 2, 64, 16);
  }

  EditorPlugin plugin;
  AnalyzerLog analyzer, pitch, idle;
  ZAnalysisTapBuffers* taps = nullptr;
};

TEST_F(AnalysisTapsFixture, EachTapWithADisplayIsHandedOverAndEmptied) {
  plugin.FeedAnalysisTaps();
  EXPECT_EQ(analyzer.counts, std::vector<int32_t>{48});
  EXPECT_EQ(analyzer.channelCounts, std::vector<int32_t>{2});
  EXPECT_EQ(analyzer.firstSamples, (std::vector<float>{10.0f, 11.0f}));
  // The pitch display gets the first channel only.
  EXPECT_EQ(pitch.counts, std::vector<int32_t>{32});
  EXPECT_EQ(pitch.firstSamples, std::vector<float>{20.0f});
  for (int32_t i : {0, 1, 3}) {
    EXPECT_EQ(taps->taps[static_cast<size_t>(i)].sampleCount, 0) << i;
    EXPECT_EQ(taps->taps[static_cast<size_t>(i)].secondCounter, 0) << i;
  }
  EXPECT_EQ(taps->taps[2].sampleCount, 16);
  EXPECT_EQ(taps->taps[2].secondCounter, 3);
}

TEST_F(AnalysisTapsFixture, ACountBeyondTheTapsBuffersIsCutToThem) {
  taps->taps[0].sampleCount = 1000;
  taps->taps[0].channels.resize(1);
  plugin.FeedAnalysisTaps();
  EXPECT_EQ(analyzer.counts, std::vector<int32_t>{64});
  EXPECT_EQ(analyzer.channelCounts, std::vector<int32_t>{1});
}

TEST_F(AnalysisTapsFixture, TapsKeepTheirDataWhileDisplaysAreOffOrLocked) {
  plugin.AnalysisDisplays->active = false;
  plugin.FeedAnalysisTaps();
  EXPECT_TRUE(analyzer.counts.empty());
  EXPECT_EQ(taps->taps[0].sampleCount, 48);

  plugin.AnalysisDisplays->active = true;
  std::atomic<bool> held{false}, release{false};
  std::thread gui([&] {
    const ZLockGuard lock(plugin.AnalysisDisplays->displayLock, true, true);
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  plugin.FeedAnalysisTaps();
  release = true;
  gui.join();
  EXPECT_TRUE(analyzer.counts.empty());
  EXPECT_EQ(taps->taps[0].sampleCount, 48);
}

TEST_F(AnalysisTapsFixture, AProcessedBlockFeedsTheTaps) {
  std::vector<float> in(128, 0.5f), out(128 * 2);
  float* inputs[2] = {in.data(), in.data()};
  float* outputs[2] = {out.data(), out.data() + 128};
  plugin.ProcessBlock(inputs, outputs, 128, ZTransportInfo{});
  EXPECT_EQ(analyzer.counts, std::vector<int32_t>{48});
  EXPECT_EQ(taps->taps[0].sampleCount, 0);
}

TEST_F(AnalysisTapsFixture, TheSetUpPreparesEveryDisplayForTheProcessingRate) {
  plugin.SetSampleRate(44100.0);
  plugin.Setup();
  EXPECT_EQ(analyzer.rates, std::vector<double>{44100.0});
  EXPECT_EQ(analyzer.lock, &plugin.GetAutomationLock());
  EXPECT_EQ(pitch.rates, std::vector<double>{44100.0});
  // Inactive displays are prepared only when forced.
  plugin.AnalysisDisplays->active = false;
  plugin.Setup();
  EXPECT_EQ(pitch.rates.size(), 1u);
  plugin.SetupAnalysisTaps(true);
  EXPECT_EQ(pitch.rates.size(), 2u);
}

TEST_F(AnalysisTapsFixture, ProcessUpdateRefreshesModulatorsAndDisplaysOnlyWhileShown) {
  int updates = 0;
  plugin.LFOList.push_back(std::make_unique<UpdatingLFO>(updates));
  plugin.ProcessUpdate();
  EXPECT_EQ(updates, 0);
  plugin.window = true;
  plugin.ProcessUpdate();
  EXPECT_EQ(updates, 0);  // the editor is not shown
  plugin.GetSharedSettings().EditorOpen = true;
  plugin.ProcessUpdate();
  EXPECT_EQ(updates, 1);
  // The running analyser's views and the pitch display repaint; the idle analyser does not.
  EXPECT_EQ(analyzer.invalidations, 1);
  EXPECT_EQ(pitch.invalidations, 1);
  EXPECT_EQ(idle.invalidations, 0);
  plugin.ProcessUpdateIfEditorShown();
  EXPECT_EQ(updates, 2);
  plugin.window = false;
  plugin.ProcessUpdateIfEditorShown();
  EXPECT_EQ(updates, 2);
  plugin.LFOList.clear();
}

// A view's repaint takes its analyser's owner lock, which a set-up on the host's thread holds
// while it takes the display lock: the views are asked with the display lock free.
TEST_F(AnalysisTapsFixture, DisplaysRepaintWithTheDisplayLockFree) {
  plugin.window = true;
  plugin.GetSharedSettings().EditorOpen = true;
  analyzer.probed = pitch.probed = &plugin.AnalysisDisplays->displayLock;
  plugin.ProcessUpdate();
  EXPECT_EQ(analyzer.probedFree, std::vector<bool>{true});
  EXPECT_EQ(pitch.probedFree, std::vector<bool>{true});
}

TEST_F(AnalysisTapsFixture, ARebuildTakesBothDirtyBits) {
  plugin.EditorDirty = ZAudioPlugin::kEditorRebuild | ZAudioPlugin::kEditorRefreshValues;
  plugin.ProcessUpdate();
  EXPECT_EQ(plugin.rebuilds, 1);
  EXPECT_EQ(plugin.EditorDirty.load(), 0);
  plugin.EditorDirty = ZAudioPlugin::kEditorRefreshValues;
  plugin.ProcessUpdate();
  EXPECT_EQ(plugin.rebuilds, 1);
  EXPECT_EQ(plugin.EditorDirty.load(), 0);
}

TEST(ZAudioPluginForwardMIDI, EachLinkAddsItsSubBlockPosition) {
  EditorPlugin first, middle, last;
  first.MIDITarget = &middle;
  middle.MIDITarget = &last;
  first.SubBlockPosition = 10;
  middle.SubBlockPosition = 100;
  first.ForwardMIDIWithOffset(3, 0x90u, 0.0);
  ASSERT_EQ(last.forwarded.size(), 1u);
  EXPECT_EQ(last.forwarded[0].first, 113);
  EXPECT_EQ(last.forwarded[0].second, 0x90u);
  // Without a target nothing is passed on.
  ZAudioPlugin& plain = last;
  last.forwarded.clear();
  plain.ZAudioPlugin::ForwardMIDIWithOffset(5, 0x80u, 0.0);
  EXPECT_TRUE(last.forwarded.empty());
}

}  // namespace

namespace {

class TapView : public ZSpectrumAnalyzerView {
 public:
  void ShowLevelRange(bool, bool right, double) override { rightAxis = right; }
  void SetAxisColors(uint32_t, uint32_t) override {}
  void Invalidate() override { ++invalidated; }
  void SetViewOptions(uint8_t) override {}
  bool rightAxis = false;
  int32_t invalidated = 0;
};

ZTapAnalyzer& TapAnalyzerAt(ZAnalysisDisplays& displays, int32_t slot) {
  return static_cast<ZTapAnalyzer&>(*displays.analyzers[static_cast<size_t>(slot)]);
}

}  // namespace

// The editor's analysers on every tap: only a shown one takes the tap's block, and closing the
// editor (its views destroyed) leaves no view attached and the gate shut.
TEST_F(AnalysisTapsFixture, TapAnalysersFeedOnlyWhileAViewShowsThem) {
  ZAnalysisDisplays& displays = *plugin.AnalysisDisplays;
  for (int32_t slot = 0; slot < ZAnalysisDisplays::kSlotCount; ++slot)
    displays.analyzers[static_cast<size_t>(slot)] = std::make_unique<ZTapAnalyzer>();
  plugin.SetupAnalysisTaps(true);
  for (int32_t open = 0; open < 100; ++open) {
    std::vector<std::unique_ptr<TapView>> views;
    for (int32_t slot = 0; slot < ZAnalysisDisplays::kSlotCount; ++slot) {
      views.push_back(std::make_unique<TapView>());
      TapAnalyzerAt(displays, slot).Analyzer.AttachView(*views.back());
    }
    ASSERT_TRUE(views[0]->rightAxis);
  }
  for (int32_t slot = 0; slot < ZAnalysisDisplays::kSlotCount; ++slot)
    EXPECT_EQ(TapAnalyzerAt(displays, slot).Analyzer.GetViewCount(), 0) << slot;
  plugin.FeedAnalysisTaps();
  EXPECT_EQ(TapAnalyzerAt(displays, 0).Analyzer.GetChannel(0).GetLevel(0).fill, 0);

  TapView view;
  TapAnalyzerAt(displays, 1).Analyzer.AttachView(view);
  FillTap(taps->taps[1], 1, 2, 64, 32);
  plugin.FeedAnalysisTaps();
  EXPECT_EQ(TapAnalyzerAt(displays, 1).Analyzer.GetChannel(0).GetLevel(0).fill, 32);
  EXPECT_TRUE(displays.analyzers[1]->IsRunning());
  const int32_t before = view.invalidated;
  displays.analyzers[1]->InvalidateViews();
  EXPECT_EQ(view.invalidated, before + 1);
}
