#pragma once
// ZGainReductionMeters: the gain-reduction display of a dynamics module as the module sees it:
// the feed of a meter pair (a level meter and a time graph of the per-channel gain factors) that
// the editor attaches while a panel shows it, and to which the module hands its gain traces after
// each block. Detached, it feeds nothing, so a closed panel costs the audio side one closed gate.
//
// Threads: Attach and Detach [GUI thread, one at a time]; Feed [audio thread], never waits.

#include <cstdint>

#include "core/ZFeedGate.h"

class ZAbstractHelper;

class ZGainReductionMeters {
 public:
  ZGainReductionMeters() = default;
  ZGainReductionMeters(const ZGainReductionMeters&) = delete;
  ZGainReductionMeters& operator=(const ZGainReductionMeters&) = delete;
  ~ZGainReductionMeters() { Detach(); }

  // The pair (attached to its meter host, outliving the attachment) takes the traces from now
  // on; an attached pair is detached first.
  void Attach(ZAbstractHelper& pair);
  // Returns once no feed uses the pair, so its host may free what it shows.
  void Detach() noexcept;
  bool IsAttached() const noexcept { return gate_.IsOpen(); }

  // [audio thread] n samples of each channel's gain factor while the pair's host wants them.
  void Feed(const float* const* gains, int32_t n, int32_t channels) noexcept;

 private:
  ZFeedGate gate_;
  ZAbstractHelper* pair_ = nullptr;
};
