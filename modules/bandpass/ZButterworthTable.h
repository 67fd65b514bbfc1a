#pragma once
// The Q values of Butterworth cascades of 1 to 10 second-order sections: for n sections, the Q
// of section k (0-based) is 1 / (2 cos((2 (n - 1 - k) + 1) pi / (4 n))), the Q values of the
// order-2n filter from the largest down.

#include <cstdint>

constexpr int32_t kButterworthMaxSections = 10;

// n in 1 .. 10, k in 0 .. n - 1.
double ButterworthSectionQ(int32_t n, int32_t k);
