#pragma once

#include <cstdint>

namespace ZBlend {

// Pixels [first, first + count) of a row, count >= 1.
struct ZRowRun {
  int32_t first;
  int32_t count;
};

}  // namespace ZBlend
