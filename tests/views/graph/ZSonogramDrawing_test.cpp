#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "io/audio/ZSampleBuffer.h"
#include "views/graph/ZSonogramDrawing.h"

namespace {

// A sine of 1 kHz at full level for the first quarter, then silence.
void LoudStart(ZSampleBuffer& buffer, int32_t length, double rate) {
  buffer.Allocate(1, length);
  buffer.SetSampleRate(rate);
  for (int32_t i = 0; i < length; ++i)
    buffer.GetChannel(0)[i] =
        i < length / 4 ? static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / rate)) : 0.0f;
}

void UseTasks(ZSonogramSettings& settings, int32_t count) {
  settings.tasks.clear();
  for (int32_t i = 0; i < count; ++i) settings.tasks.push_back(std::make_unique<ZSonogramTask>());
}

TEST(ZSonogramDrawing, FFTSizeIsTheNearestPowerOfTwo) {
  EXPECT_EQ(SonogramFFTSize(44100.0), 4096);
  EXPECT_EQ(SonogramFFTSize(48000.0), 4096);
  EXPECT_EQ(SonogramFFTSize(22050.0), 2048);
  EXPECT_EQ(SonogramFFTSize(96000.0), 8192);
}

TEST(ZSonogramDrawing, GradientStops) {
  const ZSonogramSettings settings;
  EXPECT_EQ(SonogramColour(settings, 0.0f), 0x00000000u);
  EXPECT_EQ(SonogramColour(settings, 0.8f), 0xFFFFFFFFu);
  EXPECT_EQ(SonogramColour(settings, 1.5f), 0xFFFFFFFFu);
  EXPECT_EQ(SonogramColour(settings, 0.2f), 0xFF143C78u);
  // Half way from stop 1 to stop 2: t = 128, each byte (b * 128 + a * 127) >> 8.
  EXPECT_EQ(SonogramColour(settings, 0.3f), 0xFE68543Bu);
}

TEST(ZSonogramDrawing, RefusesAnEmptyBitmapAndClearsForAnEmptyBuffer) {
  ZSonogramSettings settings;
  ZSampleBuffer buffer;
  ZBitmap bitmap;
  EXPECT_THROW(DrawSonogram(settings, buffer, bitmap), ZException);
  bitmap.SetSize({4, 4});
  bitmap.Fill(0xFF123456u);
  DrawSonogram(settings, buffer, bitmap);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(bitmap.Pixels()[i], 0u);
}

TEST(ZSonogramDrawing, TasksShareTheColumnsAndPaintTheSamePicture) {
  ZSampleBuffer buffer;
  LoudStart(buffer, 48000, 48000.0);
  ZSonogramSettings settings;
  settings.lastSample = buffer.GetLength() - 1;
  ZBitmap one({300, 40});
  UseTasks(settings, 1);
  DrawSonogram(settings, buffer, one);

  ZBitmap eight({300, 40});
  UseTasks(settings, 8);
  DrawSonogram(settings, buffer, eight);
  int32_t previous = 0;
  for (const auto& task : settings.tasks) {
    EXPECT_EQ(task->First(), previous);
    EXPECT_TRUE(task->Last() - task->First() == 37 || task->Last() - task->First() == 38);
    previous = task->Last();
  }
  EXPECT_EQ(previous, 300);
  EXPECT_EQ(std::memcmp(one.Pixels(), eight.Pixels(), 300 * 40 * sizeof(uint32_t)), 0);
  // The tone lights its start; the silent end is transparent.
  bool lit = false;
  for (int32_t y = 0; y < 40; ++y) lit |= (one.Pixels()[y * 300] >> 24) != 0;
  EXPECT_TRUE(lit);
  for (int32_t y = 0; y < 40; ++y) EXPECT_EQ(one.Pixels()[y * 300 + 299], 0u) << y;
}

TEST(ZSonogramDrawing, OrientationOnePutsTheFirstSampleAtTheBottom) {
  ZSampleBuffer buffer;
  LoudStart(buffer, 48000, 48000.0);
  ZSonogramSettings settings;
  settings.lastSample = buffer.GetLength() - 1;
  settings.orientation = 1;
  ZBitmap bitmap({40, 100});
  DrawSonogram(settings, buffer, bitmap);
  bool lit = false;
  for (int32_t x = 0; x < 40; ++x) lit |= (bitmap.Pixels()[99 * 40 + x] >> 24) != 0;
  EXPECT_TRUE(lit);
  for (int32_t x = 0; x < 40; ++x) EXPECT_EQ(bitmap.Pixels()[x], 0u) << x;
}

}  // namespace
