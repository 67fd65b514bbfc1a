#include "core/ZSpinWait.h"

void SpinWaitForChange(const std::atomic<int32_t>* watched, const std::atomic<int32_t>* expected,
                       bool spin) {
  ZBackoffPass(spin, [&] {
    return watched->load(std::memory_order_acquire) != expected->load(std::memory_order_acquire);
  });
}
