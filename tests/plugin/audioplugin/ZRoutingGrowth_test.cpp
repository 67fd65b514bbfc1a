#include "plugin/audioplugin/ZRoutingGrowth.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>

namespace {

// The lapse as a table over blocks: what a reservation made before block `made` holds at the
// start of each block after (blocks count from 1), and what asking again gives back.
TEST(ZRoutingGrowth, AReservationLapsesAtTheStartOfTheSecondBlockAfterIt) {
  ZRoutingGrowthTotal total;
  ZRoutingGrowthReservation first;
  ZRoutingGrowthReservation second;
  first.Reserve(&total, 100);
  EXPECT_EQ(total.Bytes(), 100);
  total.Advance();
  second.Reserve(&total, 7);
  EXPECT_EQ(total.Bytes(), 107);
  total.Advance();
  // The first lapsed: the block between retuned it.
  EXPECT_EQ(first.Bytes(), 0);
  EXPECT_EQ(second.Bytes(), 7);
  EXPECT_EQ(total.Bytes(), 7);
  // Asked again, a reservation replaces itself; a lapsed one gives nothing back.
  EXPECT_EQ(second.SetAside(), 7);
  EXPECT_EQ(first.SetAside(), 0);
  EXPECT_EQ(total.Bytes(), 0);
  second.Reserve(&total, 9);
  second.Reserve(&total, 11);
  EXPECT_EQ(total.Bytes(), 11);
  total.Advance();
  EXPECT_EQ(total.Bytes(), 11);
  total.Advance();
  EXPECT_EQ(total.Bytes(), 0);
  // Idle blocks leave nothing behind, and the set-up's settling drops what is live.
  for (int block = 0; block < 5; ++block) total.Advance();
  first.Reserve(&total, 3);
  total.Settle();
  EXPECT_EQ(first.Bytes(), 0);
  EXPECT_EQ(total.Bytes(), 0);
}

// A module set up on another thread while a block starts: when the block's start did not see
// the reservation yet, the reservation was made inside that block, and the next block has
// still to retune what it let through, so it holds until the block after. The reservation and
// the block's start race without any hand-over beyond the start line.
TEST(ZRoutingGrowthThreads, AReservationMadeWhileABlockStartsHoldsThroughTheNextBlock) {
  constexpr int kRounds = 20000;
  constexpr uint32_t kMostPause = 1024;
  std::atomic<int> go{0};
  std::atomic<int> done{0};
  ZRoutingGrowthTotal* shared = nullptr;
  ZRoutingGrowthReservation* reservation = nullptr;
  // A pause of up to most steps, so that the two sides meet at every distance.
  const auto spin = [](std::minstd_rand& random, uint32_t most) {
    for (auto n = random() % most; n > 0; --n)
      std::atomic_signal_fence(std::memory_order_seq_cst);
  };
  std::thread reserver([&] {
    std::minstd_rand random(7);
    for (int round = 1; round <= kRounds; ++round) {
      while (go.load() != round) {
      }
      spin(random, 64);
      reservation->Reserve(shared, 1);
      done.fetch_add(1);
    }
  });
  std::minstd_rand random(3);
  int early = 0;
  int inside = 0;
  for (int round = 1; round <= kRounds; ++round) {
    ZRoutingGrowthTotal total;
    ZRoutingGrowthReservation made;
    // Another admitter's reservation, so that the block's start has work to do.
    ZRoutingGrowthReservation other;
    other.Reserve(&total, 1000);
    shared = &total;
    reservation = &made;
    go.store(round);
    // The reserving thread sees the start line a while after it is given.
    spin(random, kMostPause);
    total.Advance();
    const bool seenAtStart = total.Bytes() != 1000;
    while (done.load() != round) {
    }
    if (!seenAtStart) {
      ++inside;
      total.Advance();
      if (made.Bytes() != 1 || total.Bytes() != 1) ++early;
    }
  }
  reserver.join();
  EXPECT_EQ(early, 0) << "of " << inside << " reservations made inside a block";
}

}  // namespace
