#pragma once

// The staged back-off that the reader-writer lock and the task wait use instead of sleeping in
// the kernel. A pass runs iterations, each waiting as its stage says and then testing the
// condition: 64 without waiting, 256 after one pause hint, 256 after four; then either one yield
// of the processor (spin false) or 256 more after sixteen pause hints (spin true). A pass that
// ends without the condition is the bound of a wait inside an audio block, and is reported.

#include <atomic>
#include <cstdint>

#include "platform/RealtimeWatch.h"
#include "platform/Thread.h"

namespace detail {

inline void ZPause(int32_t hints) {
  for (int32_t i = 0; i < hints; ++i) platform::CpuPause();
}

}  // namespace detail

// One pass; true as soon as the condition holds, false when the pass ends without it.
template <class Condition>
bool ZBackoffPass(bool spin, Condition&& condition) {
  struct Stage {
    int32_t iterations;
    int32_t hints;
  };
  static constexpr Stage kStages[] = {{64, 0}, {256, 1}, {256, 4}};
  for (const Stage& stage : kStages) {
    for (int32_t i = 0; i < stage.iterations; ++i) {
      detail::ZPause(stage.hints);
      if (condition()) return true;
    }
  }
  if (spin) {
    for (int32_t i = 0; i < 256; ++i) {
      detail::ZPause(16);
      if (condition()) return true;
    }
  } else {
    platform::YieldProcessor();
  }
  platform::realtime::Report(platform::realtime::Offence::kLongWait);
  return false;
}

// One back-off pass that returns as soon as the watched value differs from the expected one
// (both re-read on every test), or when the pass ends; the caller decides whether to run another.
void SpinWaitForChange(const std::atomic<int32_t>* watched, const std::atomic<int32_t>* expected,
                       bool spin);
