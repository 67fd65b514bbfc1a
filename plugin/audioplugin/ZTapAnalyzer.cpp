#include "plugin/audioplugin/ZTapAnalyzer.h"

ZTapAnalyzer::ZTapAnalyzer() {
  uint8_t& flags = Analyzer.SourceOptions;
  flags = static_cast<uint8_t>(flags | ZSpectrumAnalyzer::kInputSourceOffered |
                               ZSpectrumAnalyzer::kRightLevelAxis);
  flags = static_cast<uint8_t>(flags & ~(ZSpectrumAnalyzer::kSideChainSourceOffered |
                                         ZSpectrumAnalyzer::kLeftLevelAxis));
}

void ZTapAnalyzer::Setup(ZLockable& processingLock, double sampleRate) {
  Analyzer.Lock = &processingLock;
  Analyzer.Setup(sampleRate, true);
}

void ZTapAnalyzer::ProcessAudio(float* const* inputs, float* const* outputs,
                                float* const* sideChain, int32_t count, int32_t channelCount) {
  Analyzer.ProcessAudio(inputs, outputs, sideChain, count, channelCount);
}
