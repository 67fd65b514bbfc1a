#pragma once
// ZGainReductionMeters: the gain-reduction display of a dynamics module as the module sees it:
// a source of per-channel gain factors that the editor's meter host takes over while a panel
// shows it, and the feed the module hands its gain traces to after each block. Detached, the
// feed feeds nothing, so a closed panel costs the audio side one closed gate.
//
// Threads: Attach and Detach [GUI thread, one at a time]; Feed [audio thread], never waits.

#include <cstdint>

#include "core/ZFeedGate.h"

class ZMeterHost;
class ZMeterSource;

class ZGainReductionMeters {
 public:
  ZGainReductionMeters() = default;
  ZGainReductionMeters(const ZGainReductionMeters&) = delete;
  ZGainReductionMeters& operator=(const ZGainReductionMeters&) = delete;
  ~ZGainReductionMeters() { Detach(); }

  // A new source of channels gain factors at the rate, handed to the host (which frees it); the
  // feed starts. An attached feed is detached first. Answers the source.
  ZMeterSource& Attach(ZMeterHost& host, int32_t channels, double rate);
  // Returns once no feed uses the source, so the host may free it.
  void Detach() noexcept;
  bool IsAttached() const noexcept { return gate_.IsOpen(); }

  // [audio thread] n samples of each channel's gain factor (a missing channel counts as none)
  // while the host wants them.
  void Feed(const float* const* gains, int32_t n, int32_t channels) noexcept;

 private:
  ZFeedGate gate_;
  ZMeterSource* source_ = nullptr;
  ZMeterHost* host_ = nullptr;
  int32_t channels_ = 0;
};
