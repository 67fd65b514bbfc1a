#include "dsp/filters/ZDelayLine.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/ZAllocationCounter.h"
#include "tests/dsp/DspTestSignals.h"

namespace {

std::vector<float> Ring(const ZDelayLine& line) {
  // Oldest first.
  std::vector<float> v;
  for (int i = 0; i < line.GetLength(); ++i)
    v.push_back(line.GetRing()[(line.GetPosition() + i) % line.GetLength()]);
  return v;
}

TEST(ZDelayLine, ZeroBypassesWhileOneDelaysByASample) {
  ZDelayLine line;
  line.SetLength(5);
  EXPECT_TRUE(line.SetLength(0));
  EXPECT_EQ(line.GetLength(), 1);
  const std::vector<float> x = {1, 2, 3};
  std::vector<float> y(3);
  line.Process(x.data(), y.data(), 3);
  EXPECT_EQ(y, x);
  EXPECT_FALSE(line.SetLength(1));  // same effective length: only the request changes
  EXPECT_EQ(line.GetRequestedLength(), 1);
  line.Process(x.data(), y.data(), 3);
  EXPECT_EQ(y[1], 1.0f);
  EXPECT_EQ(y[2], 2.0f);
}

// Samples the line gains start as silence: a fresh line and a grown empty one give zeros
// until the input comes through.
TEST(ZDelayLine, NewStorageIsSilent) {
  for (int length : {1, 40, 300}) {
    ZDelayLine line;
    line.SetLength(length);
    line.SetLength(length * 3);
    const std::vector<float> x = Noise(1000, 3);
    std::vector<float> y(1000, -1.0f);
    line.Process(x.data(), y.data(), 1000);
    for (int t = 0; t < 1000; ++t) ASSERT_EQ(y[t], t < 3 * length ? 0.0f : x[t - 3 * length]);
  }
}

TEST(ZDelayLine, LengthChangesStretchTheHistory) {
  ZDelayLine line;
  line.SetLength(4);
  const std::vector<float> abcd = {10, 20, 30, 40};
  std::vector<float> out(4);
  line.Process(abcd.data(), out.data(), 3);  // leave the ring rotated
  line.Process(abcd.data() + 3, out.data(), 1);
  const std::vector<float> six = {5, 6, 7};
  line.Process(six.data(), out.data(), 2);  // ring now holds 30 40 5 6, oldest at position 2
  ASSERT_EQ(Ring(line), (std::vector<float>{30, 40, 5, 6}));
  EXPECT_TRUE(line.SetLength(7));
  EXPECT_EQ(Ring(line), (std::vector<float>{30, 35, 40, 22.5f, 5, 5.5f, 6}));
  EXPECT_TRUE(line.SetLength(4));
  EXPECT_EQ(Ring(line), (std::vector<float>{30, 40, 5, 6}));
  const int32_t capacity = line.GetStorageCapacity();
  line.SetLength(2);
  EXPECT_EQ(line.GetStorageCapacity(), capacity);  // short lines keep their storage
}

TEST(ZDelayLine, LongBlocksComeOutDelayedByTheLengthInAndOutOfPlace) {
  for (int length : {3, 15, 16, 200}) {
    ZDelayLine a, b;
    a.SetLength(length);
    b.SetLength(length);
    const std::vector<float> x = Noise(1000, length);
    std::vector<float> y(1000), z = x;
    for (int at = 0; at < 1000; at += 333) {
      const int n = std::min(333, 1000 - at);
      a.Process(x.data() + at, y.data() + at, n);
      b.Process(z.data() + at, z.data() + at, n);
    }
    for (int t = 0; t < 1000; ++t) ASSERT_EQ(y[t], t < length ? 0.0f : x[t - length]) << t;
    EXPECT_EQ(y, z);
    EXPECT_EQ(a.GetPosition(), b.GetPosition());
    EXPECT_EQ(Ring(a), Ring(b));
  }
}

TEST(ZDelayLine, WritingWithoutReadingKeepsTheLinePrimed) {
  for (int count : {3, 10, 25}) {
    ZDelayLine primed, read;
    primed.SetLength(10);
    read.SetLength(10);
    const std::vector<float> x = Noise(count, 2);
    std::vector<float> sink(count);
    primed.Write(x.data(), count);
    read.Process(x.data(), sink.data(), count);
    EXPECT_EQ(Ring(primed), Ring(read)) << count;
  }
}

}  // namespace

// What a line is counted at before it reserves is what the reservation takes.
TEST(ZDelayLine, StorageBytesForIsWhatReservingTakes) {
  for (const int32_t samples : {1, 3, 1000, 4096, 4097, 3000000}) {
    ZDelayLine line;
    line.Reserve(samples);
    EXPECT_EQ(ZDelayLine::StorageBytesFor(samples), line.GetStorageBytes()) << samples;
  }
  EXPECT_EQ(ZDelayLine::StorageBytesFor(3000000), int64_t{4194304} * 4);
}

// Lines past the trimming length: a shrink gives storage back only down to the reservation, so
// lengths that move inside audio blocks neither reallocate when they shrink nor when they return.
TEST(ZDelayLine, LongLinesTrimTheirStorageOnlyDownToTheReservation) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  constexpr int32_t kLong = 3000000;
  ZDelayLine reserved;
  reserved.Reserve(kLong);
  reserved.SetLength(kLong);
  const int32_t capacity = reserved.GetStorageCapacity();
  {
    const ZAllocationCounter counter;
    for (const int32_t length : {1500000, kLong, 1300000, kLong - 1, 100}) {
      EXPECT_TRUE(reserved.SetLength(length));
      EXPECT_TRUE(reserved.HasRoomFor(kLong)) << length;
    }
    EXPECT_EQ(counter.Count(), 0);
  }
  EXPECT_EQ(reserved.GetStorageCapacity(), capacity);

  // Without a reservation, or once set-up fits the line again, the storage follows the length.
  ZDelayLine plain;
  plain.SetLength(kLong);
  plain.SetLength(1500000);
  EXPECT_EQ(plain.GetStorageCapacity(), 1 << 21);
  reserved.SetLengthAndClear(kLong);
  reserved.SetLength(1500000);
  EXPECT_EQ(reserved.GetStorageCapacity(), 1 << 21);
}

TEST(ZDelayLine, SetLengthAndClearEmptiesTheWholeLine) {
  ZDelayLine line;
  const float ones[5] = {1, 1, 1, 1, 1};
  float out[5];
  // n = 0 on a line of length 1 still clears it.
  line.Write(ones, 1);
  EXPECT_TRUE(line.SetLengthAndClear(0));
  EXPECT_EQ(line.GetLength(), 1);
  EXPECT_EQ(line.GetRequestedLength(), 0);
  EXPECT_EQ(line.GetRing()[0], 0.0f);

  EXPECT_TRUE(line.SetLengthAndClear(3));
  line.Write(ones, 2);
  // The same length keeps the content.
  EXPECT_FALSE(line.SetLengthAndClear(3));
  EXPECT_EQ(line.GetPosition(), 2);
  EXPECT_EQ(line.GetRing()[1], 1.0f);

  // Growing from 3 to 5 rounds the capacity up to 8; no old sample comes out.
  EXPECT_TRUE(line.SetLengthAndClear(5));
  EXPECT_EQ(line.GetStorageCapacity(), 8);
  EXPECT_EQ(line.GetPosition(), 0);
  line.Process(ones, out, 5);
  for (float sample : out) EXPECT_EQ(sample, 0.0f);
  // Shrinking fits the capacity to the length.
  EXPECT_TRUE(line.SetLengthAndClear(2));
  EXPECT_EQ(line.GetStorageCapacity(), 2);
}

// The audio thread's length change: inside the reserved storage it allocates nothing and starts
// from silence; beyond it the line stays as it was.
TEST(ZDelayLine, ClearToLengthStaysInsideTheStorage) {
  ZDelayLine line;
  line.Reserve(1000);
  const float ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  float out[8];
  {
    const ZAllocationCounter counter;
    EXPECT_TRUE(line.ClearToLength(700));
    line.Write(ones, 8);
    EXPECT_TRUE(line.ClearToLength(6));
    EXPECT_EQ(line.GetRequestedLength(), 6);
    line.Process(ones, out, 8);
    EXPECT_TRUE(line.ClearToLength(0));
    EXPECT_TRUE(line.IsBypassed());
    if (ZAllocationCounter::Available()) EXPECT_EQ(counter.Count(), 0);
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], i < 6 ? 0.0f : 1.0f) << i;
  EXPECT_FALSE(line.ClearToLength(5000));
  EXPECT_EQ(line.GetRequestedLength(), 0);
  EXPECT_EQ(line.GetStorageCapacity(), 1024);
}
