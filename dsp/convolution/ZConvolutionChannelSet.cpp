#include "dsp/convolution/ZConvolutionChannelSet.h"

#include <algorithm>

#include "core/ZThreadPool.h"

void ZConvolutionChannelSet::SetChannelCount(int32_t n) {
  n = std::max(n, 0);
  states_.Truncate(n, false);
  while (states_.Count() < n) {
    auto state = std::make_unique<ZConvolution::State>();
    states_.Emplace(states_.Count(), std::move(state));
  }
  SetEngineCount(n);
}

void ZConvolutionChannelSet::SetEngineCount(int32_t n) {
  engines_.Truncate(n, false);
  if (engines_.Count() >= n) return;
  while (engines_.Count() < n) engines_.Emplace(engines_.Count(), std::make_unique<ZConvolution>());
  ZThreadPool::Started();
}

void ZConvolutionChannelSet::Clear() noexcept {
  states_.Clear(false);
  engines_.Clear(false);
}
