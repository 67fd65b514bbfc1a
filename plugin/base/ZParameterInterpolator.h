#pragma once

// The interpolation protocol that makes automation sample-positioned: the processing chain cuts
// each block into sub-blocks at the pending automation points and, before each sub-block, sets
// every automated parameter to the value its ramp reaches at the sub-block's end; the parameters
// ramp their processing side across the sub-block themselves.
//
// Per block: Prepare, then Process before every sub-block with the length actually processed,
// then Finish. [audio thread] under the processing and automation locks; no allocation.

#include <atomic>
#include <cstdint>

#include "plugin/base/ZAutomationEventList.h"

// Applies a normalised value to a host parameter's processing side (ZParameter::Changed).
class ZAutomationSink {
 public:
  virtual void ApplyAutomationValue(int32_t parameter, double value) = 0;

 protected:
  ~ZAutomationSink() = default;
};

class ZParameterInterpolator {
 public:
  static constexpr int32_t kNoLimit = 2147483647;

  ZParameterInterpolator(ZAutomationEventList& events, ZAutomationSink& sink) noexcept
      : events_(events), sink_(sink) {}

  // Block length n, maximum sub-block length m (lowered to rampLength while a block-limited
  // record is pending) -> the first sub-block's length.
  int32_t Prepare(int32_t n, int32_t& m, int32_t rampLength) noexcept;
  // The sub-block about to be processed is h samples long -> the next sub-block's length.
  int32_t Process(int32_t h, int32_t m) noexcept;
  void Finish() noexcept;

  // [any thread] The next block applies every pending final value at once and drops the events.
  void RequestJump() noexcept { jump_.store(true, std::memory_order_release); }
  bool IsJumpRequested() const noexcept { return jump_.load(std::memory_order_acquire); }

 private:
  static int32_t Limit(int32_t result, const ZAutomationEvent& event) noexcept;
  void Apply(const ZAutomationEvent& event, double value) {
    sink_.ApplyAutomationValue(event.parameter, value);
  }

  ZAutomationEventList& events_;
  ZAutomationSink& sink_;
  std::atomic<bool> jump_{false};
};
