#pragma once
// ZTapAnalyzer: the spectrum analyser of one of the editor's analysis taps, as the tap slots see
// it. The tap offers the input besides the output and no side-chain, and shows its level axis on
// the right; the plug-in's processing lock is the analyser's owner lock.

#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "plugin/audioplugin/ZAnalysisTaps.h"

class ZTapAnalyzer final : public ZAnalyzerDisplay {
 public:
  ZTapAnalyzer();

  void Setup(ZLockable& processingLock, double sampleRate) override;
  // The tap's channels serve as input, output and side-chain; the route and the feeding gate
  // pick what is analysed, and a busy analyser leaves the block out.
  void ProcessAudio(float* const* inputs, float* const* outputs, float* const* sideChain,
                    int32_t count, int32_t channelCount) override;
  bool IsRunning() const override { return Analyzer.IsRunning(); }
  void InvalidateViews() override { Analyzer.InvalidateViews(); }

  ZSpectrumAnalyzer Analyzer;
};
