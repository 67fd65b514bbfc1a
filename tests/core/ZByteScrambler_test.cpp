#include "core/ZByteScrambler.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

namespace {

std::array<uint8_t, 10> Sample() {
  std::array<uint8_t, 10> bytes{};
  std::iota(bytes.begin(), bytes.end(), uint8_t{0xF0});
  return bytes;
}

TEST(ZByteScrambler, EmptyOrNegativeCountChangesNothing) {
  auto bytes = Sample();
  const auto before = bytes;
  for (int32_t n : {0, -1, -100}) {
    uint8_t state = 0x42;
    ZByteScrambler::Apply(bytes.data(), n, &state);
    EXPECT_EQ(state, 0x42);
    EXPECT_EQ(bytes, before);
  }
}

TEST(ZByteScrambler, KeyStreamFollowsTheRecurrence) {
  std::array<uint8_t, 4> zeros{};
  uint8_t state = 0x10;
  ZByteScrambler::Apply(zeros.data(), 4, &state);
  uint8_t k = 0x10;
  for (uint8_t byte : zeros) {
    EXPECT_EQ(byte, k);
    k = static_cast<uint8_t>(static_cast<uint8_t>(k + ZByteScrambler::kAddend) ^
                             ZByteScrambler::kMask);
  }
  EXPECT_EQ(state, k);
}

TEST(ZByteScrambler, SecondPassWithSameStartRestoresTheBytes) {
  auto bytes = Sample();
  const auto before = bytes;
  uint8_t state = ZByteScrambler::kInitialState;
  ZByteScrambler::Apply(bytes.data(), 10, &state);
  EXPECT_NE(bytes, before);
  state = ZByteScrambler::kInitialState;
  ZByteScrambler::Apply(bytes.data(), 10, &state);
  EXPECT_EQ(bytes, before);
}

TEST(ZByteScrambler, PiecesGiveTheBytesAndStateOfOneCall) {
  for (int32_t split = 0; split <= 10; ++split) {
    auto whole = Sample();
    auto pieces = Sample();
    uint8_t a = ZByteScrambler::kInitialState;
    uint8_t b = ZByteScrambler::kInitialState;
    ZByteScrambler::Apply(whole.data(), 10, &a);
    ZByteScrambler::Apply(pieces.data(), split, &b);
    ZByteScrambler::Apply(pieces.data() + split, 10 - split, &b);
    EXPECT_EQ(pieces, whole) << "split " << split;
    EXPECT_EQ(a, b) << "split " << split;
  }
}

}  // namespace
