#include "views/analysis/ZSonogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "tests/views/analysis/ZSpectrumLayerFixture.h"

namespace {

// Frames of a level the test sets.
class ZLevelSonogram final : public ZSonogram {
 public:
  float level = 0.0f;

 protected:
  bool FetchFrame(float* out) noexcept override {
    std::fill(out, out + kPoints, level);
    return true;
  }
};

class ZSonogramTest : public ZSpectrumLayerFixture {
 protected:
  void SetUp() override {
    ZSpectrumLayerFixture::SetUp();
    sonogram.Source = &analyzer;
    SetPlot(50, 100);
  }
  void SetPlot(int32_t width, int32_t height) {
    ZSpectrumLayerFixture::SetPlot(width, height);
    sonogram.UpdateMapping(*editor);
  }
  ZNotingDrawer& PaintSonogram() {
    target.Fill(0xFF000000u);
    drawer = std::make_unique<ZNotingDrawer>(target, &style, 1);
    drawer->SetClipRect(editor->PlotRect);
    sonogram.Paint(*editor, *drawer);
    return *drawer;
  }
  void Frames(int32_t count, float level) {
    sonogram.level = level;
    for (int32_t i = 0; i < count; ++i) sonogram.OnFrame();
  }

  ZLevelSonogram sonogram;
};

TEST_F(ZSonogramTest, RingIsDrawnOldestFirstInTileRuns) {
  // Frames before the first paint have no history to go to.
  Frames(5, 1.0f);
  const ZNotingDrawer& first = PaintSonogram();
  EXPECT_EQ(sonogram.RowCount(), 100);
  ASSERT_EQ(sonogram.TileCount(), 2);
  EXPECT_EQ(sonogram.Tile(1).Height(), 64);
  ASSERT_EQ(first.blits.size(), 2u);
  EXPECT_EQ(first.blits[1].target.y1, 64);
  EXPECT_EQ(first.blits[1].target.y2, 99);  // 36 rows of the second tile

  Frames(39, 0.0f);
  Frames(1, 1.0f);
  const ZNotingDrawer& d = PaintSonogram();
  EXPECT_EQ(sonogram.WriteIndex(), 40);
  struct Run {
    int32_t y1, y2, tile, sourceY;
  };
  const Run runs[] = {{0, 23, 0, 40}, {24, 59, 1, 0}, {60, 99, 0, 0}};
  ASSERT_EQ(d.blits.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(d.blits[k].target.y1, runs[k].y1) << k;
    EXPECT_EQ(d.blits[k].target.y2, runs[k].y2) << k;
    EXPECT_EQ(d.blits[k].tile, &sonogram.Tile(runs[k].tile)) << k;
    EXPECT_EQ(d.blits[k].origin.y, runs[k].sourceY) << k;
  }
  // Row 39, the newest, is the bottom row; level 1 takes the last list colour.
  EXPECT_EQ(At(25, 99), 0xFFFFFFFFu);
  EXPECT_EQ(At(25, 98), 0xFF000000u);
}

TEST_F(ZSonogramTest, PendingPoolHoldsAtMost256) {
  SetPlot(50, 400);
  PaintSonogram();
  Frames(300, 0.5f);
  EXPECT_EQ(sonogram.PendingCount(), 256);
  PaintSonogram();
  EXPECT_EQ(sonogram.WriteIndex(), 256);
  EXPECT_EQ(sonogram.PendingCount(), 0);
}

TEST_F(ZSonogramTest, LookChangesRerenderAndHeightChangesClear) {
  PaintSonogram();
  Frames(100, 1.0f);
  PaintSonogram();
  EXPECT_EQ(At(49, 0), 0xFFFFFFFFu);
  EXPECT_EQ(At(49, 99), 0xFFFFFFFFu);
  // A steep tilt darkens the top of the band on every stored row.
  double slope = -60.0;
  sonogram.Slope = &slope;
  PaintSonogram();
  EXPECT_EQ(At(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(At(49, 0), 0xFF000000u);
  EXPECT_EQ(At(49, 99), 0xFF000000u);
  // A new height starts an empty history.
  SetPlot(50, 80);
  PaintSonogram();
  EXPECT_EQ(sonogram.RowCount(), 80);
  EXPECT_EQ(At(0, 79), 0xFF000000u);
  // Empty rows show colour 0 of the list across the whole width.
  analyzer.Colors[0] = 0xFF0000FFu;
  PaintSonogram();
  for (int32_t x : {0, 25, 49}) EXPECT_EQ(At(x, 40), 0xFF0000FFu) << x;
  // Switching off clears everything; frames are then ignored.
  sonogram.Clear();
  Frames(2, 1.0f);
  EXPECT_EQ(sonogram.PendingCount(), 0);
  EXPECT_EQ(sonogram.RowCount(), 0);
}

// The feeding side never waits: while another thread holds the lock the frame is lost.
using ZSonogramThreads = ZSonogramTest;
TEST_F(ZSonogramThreads, ABusyPoolDropsTheFrame) {
  PaintSonogram();
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    const ZLockGuard guard(sonogram.GetLock(), true, true);
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  Frames(3, 0.5f);
  release = true;
  holder.join();
  EXPECT_EQ(sonogram.PendingCount(), 0);
}

}  // namespace
