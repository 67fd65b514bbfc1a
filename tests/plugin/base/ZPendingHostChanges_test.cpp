#include "plugin/base/ZPendingHostChanges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace {

std::map<int32_t, double> DrainAll(ZPendingHostChanges& changes) {
  std::map<int32_t, double> drained;
  changes.Drain([&](int32_t index, double value) { drained[index] = value; });
  return drained;
}

TEST(PendingHostChanges, KeepsTheLatestValuePerParameter) {
  ZPendingHostChanges changes;
  EXPECT_FALSE(changes.Post(0, 0.5));  // no room reserved yet
  changes.Reserve(8);
  EXPECT_TRUE(changes.Post(3, 0.1));
  EXPECT_TRUE(changes.Post(3, 0.2));
  EXPECT_TRUE(changes.Post(7, 0.0));
  EXPECT_FALSE(changes.Post(8, 0.3));
  EXPECT_TRUE(changes.HasPending());
  EXPECT_EQ(DrainAll(changes), (std::map<int32_t, double>{{3, 0.2}, {7, 0.0}}));
  EXPECT_FALSE(changes.HasPending());
  EXPECT_TRUE(DrainAll(changes).empty());
}

TEST(PendingHostChanges, GrowingKeepsWhatIsPending) {
  ZPendingHostChanges changes;
  changes.Reserve(4);
  changes.Post(2, 0.75);
  changes.Reserve(2);  // never shrinks
  EXPECT_EQ(changes.GetCapacity(), 4);
  changes.Reserve(100);
  changes.Post(99, 0.25);
  EXPECT_EQ(DrainAll(changes), (std::map<int32_t, double>{{2, 0.75}, {99, 0.25}}));
}

TEST(PendingHostChangesThreads, NoChangeIsLostWhileTheTableGrows) {
  ZPendingHostChanges changes;
  changes.Reserve(16);
  constexpr int32_t kWriters = 4;
  constexpr int32_t kRounds = 2000;
  std::atomic<bool> go{false};
  std::vector<std::thread> writers;
  for (int32_t w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      while (!go.load()) std::this_thread::yield();
      for (int32_t r = 1; r <= kRounds; ++r) ASSERT_TRUE(changes.Post(w, r / double(kRounds)));
    });
  }
  go.store(true);
  for (int32_t size = 32; size <= 4096; size *= 2) changes.Reserve(size);
  for (std::thread& writer : writers) writer.join();
  std::map<int32_t, double> drained = DrainAll(changes);
  for (int32_t w = 0; w < kWriters; ++w) EXPECT_EQ(drained[w], 1.0) << "writer " << w;
}

}  // namespace
