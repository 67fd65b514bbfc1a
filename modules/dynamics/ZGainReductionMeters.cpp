#include "modules/dynamics/ZGainReductionMeters.h"

#include <algorithm>
#include <memory>

#include "modulation/ZLFOMeterFeed.h"
#include "modulation/ZMeterSource.h"

ZMeterSource& ZGainReductionMeters::Attach(ZMeterHost& host, int32_t channels, double rate) {
  Detach();
  channels_ = std::max(channels, 1);
  // Unity gain is the rest: an idle channel shows no reduction.
  auto source = std::make_unique<ZGainReductionSource>(channels_, 1, 1.0f);
  source->Setup(channels_, rate > 0.0 ? rate : 48000.0);
  source->Reset();
  source_ = source.get();
  host_ = &host;
  host.AddSource(std::move(source));
  gate_.Open();
  return *source_;
}

void ZGainReductionMeters::Detach() noexcept {
  gate_.Close();
  source_ = nullptr;
  host_ = nullptr;
}

void ZGainReductionMeters::Feed(const float* const* gains, int32_t n, int32_t channels) noexcept {
  if (n <= 0 || channels <= 0) return;
  const ZFeedGate::Use use(gate_);
  if (!use || source_ == nullptr || !host_->ShouldFeedMeter(*source_)) return;
  source_->ProcessBlock(gains, n, std::min(channels, channels_));
}
