#include "dsp/curves/ZPublishedEnvelope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "dsp/curves/ZEnvelope.h"

namespace {

// n points on the line y = k x, the last one with a knee and a type of its own.
void FillPublishedLine(ZEnvelope& e, int32_t n, double k) {
  e.RemoveAllPoints();
  for (int32_t i = 0; i < n; ++i) {
    ZControlPoint p(i / 10.0, k * i / 10.0, 0.25);
    if (i == n - 1) {
      p.smoothX1 = p.smoothX2 = k;
      p.type = ZControlPoint::kSines;
      p.flags |= ZControlPoint::kXFixed;
    }
    e.PushPoint(p);
  }
}

TEST(ZPublishedEnvelopeTest, CopiesEveryFieldAndRefusesWhatDoesNotFit) {
  ZPublishedEnvelope published(4);
  ZEnvelope read;
  EXPECT_EQ(published.Revision(), 0u);
  EXPECT_EQ(published.Read(read), 0u);
  EXPECT_EQ(read.GetPointCount(), 0) << "empty before the first copy";

  ZEnvelope source;
  FillPublishedLine(source, 3, 0.5);
  ASSERT_TRUE(published.Publish(source));
  const uint32_t first = published.Read(read);
  EXPECT_EQ(first, published.Revision());
  EXPECT_NE(first, 0u);
  ASSERT_EQ(read.GetPointCount(), 3);
  const ZControlPoint& last = read.GetPoint(2);
  EXPECT_EQ(last.x, 0.2);
  EXPECT_EQ(last.y, 0.1);
  EXPECT_EQ(last.curvature, 0.25);
  EXPECT_EQ(last.smoothX1, 0.5);
  EXPECT_EQ(last.smoothX2, 0.5);
  EXPECT_EQ(last.type, ZControlPoint::kSines);
  EXPECT_EQ(last.flags, source.GetPoint(2).flags);

  FillPublishedLine(source, 5, 2.0);
  EXPECT_FALSE(published.Publish(source)) << "five points do not fit in four";
  EXPECT_EQ(published.Read(read), first) << "the last copy stays";
  EXPECT_EQ(read.GetPointCount(), 3);

  FillPublishedLine(source, 4, 2.0);
  ASSERT_TRUE(published.Publish(source));
  EXPECT_GT(published.Read(read), first);
  EXPECT_EQ(read.GetPointCount(), 4);
}

// A writer alternates two curves of different lengths as fast as it can; every copy a reader
// gets is one of them whole.
TEST(ZPublishedEnvelopeTest, AReaderNeverGetsAMixOfTwoCopies) {
  ZPublishedEnvelope published(16);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    ZEnvelope a, b;
    FillPublishedLine(a, 16, 1.0);
    FillPublishedLine(b, 9, 3.0);
    for (int32_t i = 0; !done.load(std::memory_order_relaxed); ++i)
      published.Publish(i % 2 == 0 ? a : b);
  });
  ZEnvelope read;
  for (int32_t round = 0; round < 2000; ++round) {
    published.Read(read);
    const int32_t n = read.GetPointCount();
    if (n == 0) continue;
    ASSERT_TRUE(n == 16 || n == 9) << n;
    const double k = n == 16 ? 1.0 : 3.0;
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(read.GetPoint(i).y, k * i / 10.0) << round;
    ASSERT_EQ(read.GetPoint(n - 1).smoothX1, k);
  }
  done.store(true);
  writer.join();
}

}  // namespace
