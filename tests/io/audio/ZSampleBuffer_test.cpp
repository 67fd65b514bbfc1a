#include "io/audio/ZSampleBuffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../core/ZCaught.h"
#include "io/audio/ZAudioChunkList.h"

namespace {

void Fill(ZSampleBuffer& buffer, float base) {
  for (int32_t c = 0; c < buffer.GetChannelCount(); ++c)
    for (int32_t i = 0; i < buffer.GetLength(); ++i)
      buffer.GetChannel(c)[i] = base + static_cast<float>(c * 1000 + i);
}

void ExpectGuards(const ZSampleBuffer& buffer) {
  const int32_t n = buffer.GetLength();
  for (int32_t c = 0; c < buffer.GetChannelCount(); ++c) {
    const float* s = buffer.GetChannel(c);
    EXPECT_EQ(s[-1], 0.0f) << "channel " << c;
    EXPECT_EQ(s[n], 0.0f) << "channel " << c;
    EXPECT_EQ(s[n + 1], 0.0f) << "channel " << c;
    EXPECT_EQ(s[n + 2], 0.0f) << "channel " << c;
  }
}

TEST(ZSampleBuffer, StartsEmptyWithTheDefaults) {
  ZSampleBuffer buffer;
  EXPECT_EQ(buffer.GetChannelCount(), 0);
  EXPECT_EQ(buffer.GetLength(), 0);
  EXPECT_EQ(buffer.GetCapacity(), 0);
  EXPECT_EQ(buffer.GetSampleRate(), 48000.0);
  EXPECT_EQ(buffer.GetBitDepth(), 32);
  EXPECT_TRUE(buffer.IsFloatSource());
  EXPECT_FALSE(buffer.IsExternal());
  EXPECT_EQ(buffer.GetReadyWord(), 1);
  EXPECT_EQ(buffer.GetChunkList(), nullptr);
}

TEST(ZSampleBuffer, AllocateKeepsAnUnchangedShapeAndReallocatesAnyOther) {
  for (int32_t channels : {1, 2, 5}) {
    ZSampleBuffer buffer;
    buffer.Allocate(channels, 100);
    ExpectGuards(buffer);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.GetChannel(channels - 1)) % 32, 4u);
    Fill(buffer, 1.0f);
    float* before = buffer.GetChannel(0);
    buffer.Allocate(channels, 100);
    EXPECT_EQ(buffer.GetChannel(0), before);
    EXPECT_EQ(buffer.GetChannel(channels - 1)[99], 1.0f + (channels - 1) * 1000 + 99);
    buffer.Allocate(channels, 101);
    EXPECT_EQ(buffer.GetLength(), 101);
    EXPECT_EQ(buffer.GetCapacity(), 101);
    ExpectGuards(buffer);
  }
}

TEST(ZSampleBuffer, FreeKeepsTheChannelCount) {
  ZSampleBuffer buffer;
  buffer.Allocate(3, 10);
  buffer.SetShortened(true);
  buffer.Free();
  EXPECT_EQ(buffer.GetChannelCount(), 3);
  EXPECT_EQ(buffer.GetLength(), 0);
  EXPECT_EQ(buffer.GetCapacity(), 0);
  EXPECT_FALSE(buffer.IsShortened());
}

TEST(ZSampleBuffer, SetLengthShrinksInPlaceGrowsKeepingSamplesAndFreesBelowOne) {
  ZSampleBuffer buffer;
  buffer.Allocate(2, 50);
  Fill(buffer, 0.5f);
  float* before = buffer.GetChannel(1);
  buffer.SetLength(20);
  EXPECT_EQ(buffer.GetChannel(1), before);
  EXPECT_EQ(buffer.GetCapacity(), 50);
  ExpectGuards(buffer);
  EXPECT_EQ(buffer.GetChannel(1)[30], 0.5f + 1030);  // beyond the length, still in memory
  buffer.SetLength(200);
  EXPECT_EQ(buffer.GetCapacity(), 200);
  EXPECT_EQ(buffer.GetChannel(1)[19], 0.5f + 1019);
  EXPECT_EQ(buffer.GetChannel(0)[0], 0.5f);
  ExpectGuards(buffer);
  for (int32_t n : {0, -5}) {
    buffer.Allocate(2, 10);
    buffer.SetLength(n);
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 0);
  }
  buffer.SetLength(7);  // from empty: allocated with the kept channel count
  EXPECT_EQ(buffer.GetChannelCount(), 2);
  EXPECT_EQ(buffer.GetLength(), 7);
  ExpectGuards(buffer);
}

TEST(ZSampleBuffer, ReservedBlocksGrowInPlaceUpToTheReservation) {
  ZSampleBuffer buffer;
  buffer.SetReservedMaximum(1 << 20);
  buffer.Allocate(2, 1000);
  Fill(buffer, 2.0f);
  float* before = buffer.GetChannel(0);
  buffer.SetLength(300000);
  EXPECT_EQ(buffer.GetChannel(0), before);
  EXPECT_EQ(buffer.GetChannel(1)[999], 2.0f + 1999);
  ExpectGuards(buffer);
  buffer.SetLength(10);
  ExpectGuards(buffer);
  const ZException e = Caught([&] { buffer.SetLength((1 << 20) + 4096); });
  EXPECT_EQ(e.GetMessage().ToUtf8().rfind("Error reallocating virtual memory: ", 0), 0u);
}

TEST(ZSampleBuffer, PrepareReshapesOnlyWhenSomethingDiffers) {
  ZSampleBuffer buffer;
  buffer.Prepare(2, 44100.0, 16, false);
  Fill(buffer, 3.0f);
  buffer.Prepare(2, 44100.0 + 1e-11, 16, false);
  EXPECT_EQ(buffer.GetChannel(1)[15], 3.0f + 1015);
  EXPECT_EQ(buffer.GetSampleRate(), 44100.0);
  buffer.Prepare(2, 44100.0, 16, true);
  EXPECT_EQ(buffer.GetChannel(1)[15], 0.0f);
  buffer.Prepare(2, 48000.0, 16, false);
  EXPECT_EQ(buffer.GetSampleRate(), 48000.0);
}

TEST(ZSampleBuffer, CopyFromOwnsItsSamplesWithoutNameOrChunks) {
  ZSampleBuffer source;
  source.Allocate(2, 8);
  Fill(source, 4.0f);
  source.SetName("kick");
  source.SetSampleRate(96000.0);
  source.SetBitDepth(24);
  source.SetFloatSource(false);
  source.SetPeak(0.75f);
  source.SetChunkList(std::make_unique<ZAudioChunkList>());
  ZSampleBuffer copy;
  copy.CopyFrom(source);
  EXPECT_NE(copy.GetChannel(0), source.GetChannel(0));
  EXPECT_EQ(copy.GetChannel(1)[7], 4.0f + 1007);
  EXPECT_EQ(copy.GetSampleRate(), 96000.0);
  EXPECT_EQ(copy.GetBitDepth(), 24);
  EXPECT_FALSE(copy.IsFloatSource());
  EXPECT_EQ(copy.GetPeak(), 0.75f);
  EXPECT_TRUE(copy.GetName() == ZString());
  EXPECT_EQ(copy.GetChunkList(), nullptr);
  EXPECT_FALSE(copy.IsExternal());
}

TEST(ZSampleBuffer, AttachedBuffersNeverFreeTheMemoryTheyShow) {
  std::vector<float> left(12, 1.0f), right(12, 2.0f);
  float* arrays[] = {left.data(), right.data()};
  ZSampleBuffer buffer;
  buffer.AttachExternal(arrays, 2, 8, 2);
  EXPECT_TRUE(buffer.IsExternal());
  EXPECT_EQ(buffer.GetChannel(1), right.data() + 2);
  buffer.Free();  // a free of the vectors' memory would be caught by the sanitizer
  EXPECT_FALSE(buffer.IsExternal());

  ZSampleBuffer source;
  source.Allocate(2, 100);
  Fill(source, 0.0f);
  source.SetName("loop");
  ZSampleBuffer view;
  view.AttachView(source, 1000, 10);
  EXPECT_EQ(view.GetLength(), 100);
  EXPECT_EQ(view.GetChannel(1)[0], 1010.0f);
  EXPECT_TRUE(view.GetName() == ZString("loop"));
  view.Detach();
  EXPECT_EQ(view.GetLength(), 0);
  EXPECT_EQ(view.GetChannelCount(), 2);
  view.AttachView(source, 30, 0);
  EXPECT_EQ(view.GetLength(), 30);
}

}  // namespace
