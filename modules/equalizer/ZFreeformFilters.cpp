#include "modules/equalizer/ZFreeformFilters.h"

ZFreeformConvolutionProcessor::~ZFreeformConvolutionProcessor() { WaitForPreparation(); }

void ZFreeformConvolutionProcessor::BuildEngines(ZConvolutionChannelSet& set) {
  owner_.BuildImpulse(kernel_, fft_, minimumPhase_);
  for (int32_t c = 0; c < set.GetChannelCount(); ++c)
    set.GetEngine(c).Initialize(kernel_.Data(), kernel_.Size(), true);
}
