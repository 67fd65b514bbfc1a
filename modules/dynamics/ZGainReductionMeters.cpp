#include "modules/dynamics/ZGainReductionMeters.h"

#include "modulation/ZAbstractHelper.h"

void ZGainReductionMeters::Attach(ZAbstractHelper& pair) {
  Detach();
  pair_ = &pair;
  gate_.Open();
}

void ZGainReductionMeters::Detach() noexcept {
  gate_.Close();
  pair_ = nullptr;
}

void ZGainReductionMeters::Feed(const float* const* gains, int32_t n, int32_t channels) noexcept {
  if (n <= 0 || channels <= 0) return;
  const ZFeedGate::Use use(gate_);
  if (use && pair_ != nullptr) pair_->FeedLimited(gains, n, channels);
}
