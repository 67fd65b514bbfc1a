#include "core/ZSharedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The recurrence written out here on its own: s' = (s * 0x5DEECE66D + 11) mod 2^48.
uint64_t NextState(uint64_t s) { return (s * 0x5DEECE66Dull + 11) & ((1ull << 48) - 1); }

TEST(ZSharedRandom, FollowsTheFortyEightBitRecurrence) {
  ZSharedRandom::Seed(0);
  EXPECT_EQ(ZSharedRandom::Draw(), 11u);
  EXPECT_EQ(ZSharedRandom::Draw(), 0x40942DE6BAull);  // 11 * 0x5DEECE66D + 11
  for (uint64_t seed : {1ull, 0x123456789ABCull, (1ull << 48) - 1})
    EXPECT_EQ(ZSharedRandom::Next(seed), NextState(seed)) << seed;

  ZSharedRandom::Seed(0x123456789ABCull);
  const uint64_t s = NextState(0x123456789ABCull);
  EXPECT_EQ(ZSharedRandom::DrawThreeBits(), static_cast<int32_t>((s >> 16) & 7));
  EXPECT_EQ(ZSharedRandom::GetState(), s);
  EXPECT_EQ(ZSharedRandom::DrawBit(), ((NextState(s) >> 16) & 1) != 0);
  const uint64_t t = NextState(NextState(s));
  EXPECT_EQ(ZSharedRandom::DrawThird(), static_cast<uint32_t>(t >> 16) % 3 == 0);
  EXPECT_LE(ZSharedRandom::GetState(), ZSharedRandom::kMask);
}

TEST(ZSharedRandomThreads, ConcurrentDrawsNeverRepeatAState) {
  ZSharedRandom::Seed(42);
  constexpr int kThreads = 4;
  constexpr int kDraws = 5000;
  std::vector<std::vector<uint64_t>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&seen, t] {
      for (int i = 0; i < kDraws; ++i) seen[t].push_back(ZSharedRandom::Draw());
    });
  for (auto& thread : threads) thread.join();
  std::set<uint64_t> all;
  for (const auto& v : seen) all.insert(v.begin(), v.end());
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kDraws));
  // The draws are exactly the first kThreads * kDraws states after the seed.
  uint64_t s = 42;
  for (int i = 0; i < kThreads * kDraws; ++i) {
    s = NextState(s);
    ASSERT_TRUE(all.count(s)) << i;
  }
}

// Run in a process of its own by the test below: prints the state the load left.
TEST(ZSharedRandom, DISABLED_PrintLoadState) {
  std::printf("state=%llu\n", static_cast<unsigned long long>(ZSharedRandom::GetState()));
}

// The state a fresh process of this executable starts from.
uint64_t LoadStateOfAFreshProcess() {
  const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX '" +
                              std::filesystem::read_symlink("/proc/self/exe").string() +
                              "' --gtest_also_run_disabled_tests"
                              " --gtest_filter=ZSharedRandom.DISABLED_PrintLoadState";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  char line[256];
  unsigned long long state = 0;
  while (std::fgets(line, sizeof line, pipe) != nullptr)
    if (std::sscanf(line, "state=%llu", &state) == 1) break;
  pclose(pipe);
  return state;
}

TEST(ZSharedRandom, TwoLoadsStartFromDifferentStates) {
  const uint64_t first = LoadStateOfAFreshProcess();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  const uint64_t second = LoadStateOfAFreshProcess();
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
}

}  // namespace
