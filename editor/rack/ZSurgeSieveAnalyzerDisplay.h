#pragma once
// ZSurgeSieveAnalyzerDisplay: the programmable filter's spectrum analyser in its panel: the
// spectra of its input and output on a graph of their own. The analyser runs only while this
// display is one of its views; its settings are the module's (stored with its state).
//
// Threads: [main thread] everything; the module feeds the analyser on the audio side.

#include <memory>

#include "editor/rack/ZAnalyzerCurves.h"
#include "editor/rack/ZGraphDisplay.h"

class ZSurgeSieve;

class ZSurgeSieveAnalyzerDisplay : public ZGraphDisplay {
 public:
  ZSurgeSieveAnalyzerDisplay(ZControl& slot, ZSurgeSieve& sieve);

  void Tick() override { curves_->Tick(); }
  bool IsAttached() const override { return curves_->IsAttached(); }

  ZAnalyzerCurves& Curves() const noexcept { return *curves_; }

 private:
  std::unique_ptr<ZAnalyzerCurves> curves_;
};
