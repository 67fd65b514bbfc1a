#pragma once
// ZSurgePressAnalyzerDisplay: the large compressor's "Analyzer" in its panel: the spectrum of its
// input, output or side-chain on a graph of its own. The analyser runs only while this display
// is one of its views. Its settings are what the module kept under "Analyzer" when it loaded:
// applied when the panel opens and kept again, as they are then, when it closes.
//
// Threads: [main thread] everything; the module feeds the analyser on the audio side.

#include <memory>

#include "editor/rack/ZAnalyzerCurves.h"
#include "editor/rack/ZGraphDisplay.h"

class ZSurgePress;

class ZSurgePressAnalyzerDisplay : public ZGraphDisplay {
 public:
  ZSurgePressAnalyzerDisplay(ZControl& slot, ZSurgePress& press);
  ~ZSurgePressAnalyzerDisplay() override;

  void Tick() override { curves_->Tick(); }
  bool IsAttached() const override { return curves_->IsAttached(); }

  ZAnalyzerCurves& Curves() const noexcept { return *curves_; }

 private:
  ZSurgePress& press_;
  std::unique_ptr<ZAnalyzerCurves> curves_;
};
