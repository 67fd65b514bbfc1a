#include "dsp/analysis/ZPolyTunerResults.h"

#include <gtest/gtest.h>

#include <thread>

// A reader never sees strings of two different frames.
TEST(ZPolyTunerResultsThreads, ReadsWholeFramesWhileTheyArePublished) {
  ZPolyTunerResults results;
  constexpr int kFrames = 20000;
  std::thread writer([&] {
    ZPolyTunerFrame frame;
    for (int n = 1; n <= kFrames; ++n) {
      frame.deviation.fill(n);
      frame.detected.fill(n % 2 == 0);
      results.Publish(frame);
    }
  });
  double seen = 0.0;
  while (seen < kFrames) {
    const ZPolyTunerFrame frame = results.Read();
    for (size_t i = 1; i < frame.deviation.size(); ++i) {
      ASSERT_EQ(frame.deviation[i], frame.deviation[0]);
      ASSERT_EQ(frame.detected[i], frame.detected[0]);
    }
    ASSERT_GE(frame.deviation[0], seen);
    seen = frame.deviation[0];
  }
  writer.join();
}
