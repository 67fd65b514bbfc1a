#include "dsp/blocks/ZDspStateBuffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/ZArray.h"
#include "core/ZOwnedArray.h"
#include "dsp/blocks/ZFloatArray.h"
#include "dsp/filters/ZLinearPhaseCrossover.h"

namespace {

TEST(ZDspStateBuffers, SameCountsKeepEverythingAndFewerFramesPackTheChannels) {
  ZDspStateBuffers buffers;
  buffers.Resize(3, 100);
  float* const* table = buffers.Table();
  float* block = buffers.Channel(0);
  EXPECT_EQ(buffers.Channel(2), block + 200);
  buffers.Channel(2)[99] = 5.0f;
  buffers.Resize(3, 100);
  EXPECT_EQ(buffers.Table(), table);
  EXPECT_EQ(buffers.Channel(2)[99], 5.0f);

  // A shorter block keeps the storage; the stride is the new frame count.
  buffers.Resize(3, 40);
  EXPECT_EQ(buffers.Channel(0), block);
  EXPECT_EQ(buffers.Channel(1), block + 40);
  EXPECT_EQ(buffers.GetFrameCapacity(), 100);
  // Growing back within the capacity keeps it too; beyond it, the block is made anew.
  buffers.Resize(3, 100);
  EXPECT_EQ(buffers.Channel(0), block);
  buffers.Resize(3, 101);
  EXPECT_EQ(buffers.GetFrameCapacity(), 101);
}

TEST(ZDspStateBuffers, NineChannelsLeaveTheInlineTableAndFreeEmptiesAll) {
  ZDspStateBuffers buffers;
  buffers.Resize(8, 16);
  EXPECT_TRUE(buffers.IsTableInline());
  buffers.Resize(9, 16);
  EXPECT_FALSE(buffers.IsTableInline());
  EXPECT_EQ(buffers.Channel(8), buffers.Channel(0) + 8 * 16);
  buffers.Free();
  EXPECT_EQ(buffers.GetChannels(), 0);
  EXPECT_EQ(buffers.GetFrames(), 0);
  EXPECT_EQ(buffers.GetFrameCapacity(), 0);
  EXPECT_EQ(buffers.Table(), nullptr);
  // Usable again after Free.
  buffers.Resize(2, 4);
  EXPECT_EQ(buffers.Channel(1), buffers.Channel(0) + 4);
}

TEST(ZFloatArray, AZeroedResizeFillsWhatItAddsAndGivesMemoryBack) {
  ZArray<float, 8> array;
  ZFloatArray::ResizeZeroed(array, 3);
  array.Data()[0] = 1.0f;
  array.Data()[2] = 3.0f;
  ZFloatArray::ResizeZeroed(array, 2);
  // Storage left behind by the shrink must not come back as samples.
  ZFloatArray::ResizeZeroed(array, 20);
  EXPECT_EQ(array.Capacity(), 32);
  EXPECT_EQ(array.Data()[0], 1.0f);
  for (int32_t i = 2; i < 20; ++i) EXPECT_EQ(array.Data()[i], 0.0f) << i;
  ZFloatArray::ResizeZeroed(array, 5);
  EXPECT_TRUE(array.IsInline());
  EXPECT_EQ(array.Capacity(), 5);
  EXPECT_EQ(array.Data()[0], 1.0f);
}

TEST(ZOwnedArray, ClearItemsDeletesOrForgetsAndKeepsOrFreesTheBlock) {
  ZOwnedArray<ZTransientDetector> records;
  for (int i = 0; i < 5; ++i) records.Push(new ZTransientDetector());
  records.ClearItems(false, false);
  EXPECT_EQ(records.Count(), 0);
  EXPECT_EQ(records.Capacity(), 8);
  auto kept = std::make_unique<ZTransientDetector>();
  records.Push(kept.get());
  records.ClearItems(true, true);  // forgotten: still ours to delete
  EXPECT_EQ(records.Capacity(), 0);
  EXPECT_EQ(kept->GetWindowLength(), 1);
}

TEST(ZLinearPhaseCrossover, ConstructionAndTheBandStateRecordStartAtTheirDefaults) {
  const ZLinearPhaseCrossover crossover;
  EXPECT_EQ(crossover.GetSize(), 0);
  EXPECT_EQ(crossover.GetOverlap(), 0.875);
  EXPECT_EQ(crossover.GetChannels(), 1);
  EXPECT_EQ(crossover.GetChannelStride(), 1);
  EXPECT_EQ(crossover.GetInputGroups(), 1);
  EXPECT_EQ(crossover.GetOutputs(), 1);

  const ZTransientDetector record;
  EXPECT_EQ(record.GetResolution(), 0.01);
  EXPECT_EQ(record.GetWindowLength(), 1);
  EXPECT_TRUE(record.IsWindowInline());
  EXPECT_EQ(record.GetHold(), 0.0);
}

}  // namespace
