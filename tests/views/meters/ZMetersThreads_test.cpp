#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZControl.h"
#include "modulation/ZMeterSource.h"
#include "tests/views/meters/ZMeterTestKit.h"
#include "views/meters/ZGraphMeter.h"
#include "views/meters/ZMeterGroup.h"
#include "views/meters/ZMeters.h"
#include "views/meters/ZValueMeter.h"

namespace {

// The audio side feeds three gain-reduction meters for 10 s of stereo blocks while the GUI
// side refreshes their bars and paints one of their curves; neither waits for the other.
TEST(ZMetersThreads, FeedingAndPaintingRunSideBySide) {
  constexpr double kRate = 48000.0;
  constexpr int32_t kBlock = 512;
  constexpr int32_t kBlocks = static_cast<int32_t>(10 * kRate / kBlock);
  ZControl root(nullptr, ZString("root"));
  ZMeters host;
  host.barPanel = &root;
  host.editorPresent = true;
  host.keepAlive = std::make_unique<ZEventLinks>();
  std::array<ZMeterGroup, 3> groups;
  for (ZMeterGroup& group : groups) {
    group.Build(ZString("GR"), ZString("GR"));
    group.Register(host);
  }
  host.Prepare(2, kRate);
  ZTestMeterGraphView view(ZRect{0, 0, 199, 49});
  host.timeGraph = &view;
  groups[0].GraphMeter()->AttachToGraph(view);
  groups[0].GraphMeter()->ApplyCurveSettings();
  host.UpdateHistories();

  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> left(kBlock), right(kBlock);
    const float* channels[2] = {left.data(), right.data()};
    for (int32_t b = 0; b < kBlocks; ++b) {
      for (int32_t i = 0; i < kBlock; ++i) {
        left[static_cast<size_t>(i)] = 0.5f + 0.5f * std::sin(0.001f * static_cast<float>(b * kBlock + i));
        right[static_cast<size_t>(i)] = 1.0f - 0.25f * left[static_cast<size_t>(i)];
      }
      for (ZMeterGroup& group : groups) group.FeedBlock(channels, kBlock, 2);
    }
    done = true;
  });
  ZBitmap target(ZSize{200, 50});
  int32_t ticks = 0;
  bool last = false;
  while (!last) {
    last = done.load();
    host.UpdateDisplay();
    host.UpdateHistories();
    ZDrawerToZBitmap drawer(&target);
    drawer.SetClipRect(ZRect{0, 0, 199, 49});
    view.PaintLayers(drawer);
    for (const ZMeterGroup& group : groups) {
      const double level = group.Source()->Level();
      const double peak = group.Source()->Peak();
      ASSERT_TRUE(level >= 1e-5 && level <= 1.0) << level;
      ASSERT_TRUE(peak >= 1e-5 && peak <= 1.0) << peak;
    }
    ++ticks;
  }
  audio.join();
  EXPECT_GE(ticks, 1);
  // 10 s at 240 samples a pixel fill the 200 columns; the curve shows the smallest gains.
  const std::vector<float>& history = groups[0].GraphMeter()->Layer().History();
  ASSERT_EQ(history.size(), 200u);
  for (const float v : history) EXPECT_TRUE(std::isfinite(v) && v <= 1.0f) << v;
  EXPECT_EQ(groups[0].Source()->GetFeedCount(), kBlocks);
}

// The editor detaches a group and frees its host while the audio side keeps feeding it: once
// Detach returns no feed touches what the host owned.
TEST(ZMetersThreads, AHostFreedRightAfterDetachIsNeverFed) {
  ZControl root(nullptr, ZString("root"));
  ZMeterGroup group;
  std::atomic<bool> stop{false};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    std::array<float, 64> left{}, right{};
    left.fill(0.5f);
    right.fill(0.25f);
    const float* channels[2] = {left.data(), right.data()};
    while (!stop.load(std::memory_order_relaxed)) {
      group.FeedBlock(channels, 64, 2);
      blocks.fetch_add(1, std::memory_order_relaxed);
    }
  });
  for (int32_t round = 0; round < 100; ++round) {
    auto host = std::make_unique<ZMeters>();
    host->barPanel = &root;
    host->editorPresent = true;
    host->keepAlive = std::make_unique<ZEventLinks>();
    host->Prepare(2, 48000.0);
    group.Build(ZString("GR"), ZString("GR"));
    group.Register(*host);
    const int32_t seen = blocks.load(std::memory_order_relaxed);
    while (blocks.load(std::memory_order_relaxed) < seen + 2) std::this_thread::yield();
    group.Detach();
    host.reset();
  }
  stop.store(true, std::memory_order_relaxed);
  audio.join();
  EXPECT_FALSE(group.IsRegistered());
}

}  // namespace
