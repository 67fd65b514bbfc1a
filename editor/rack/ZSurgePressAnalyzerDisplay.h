#pragma once
// ZSurgePressAnalyzerDisplay: the large compressor's "Analyzer" in its panel: the spectrum of its
// input, output or side-chain on a graph of its own. The analyser runs only while this display
// is one of its views. Its settings are what the module kept under "Analyzer" when it loaded:
// applied when the panel opens and kept again, as they are then, when it closes.
//
// Threads: [main thread] everything; the module feeds the analyser on the audio side.

#include "editor/rack/ZAnalyzerGraphDisplay.h"

class ZSurgePress;

class ZSurgePressAnalyzerDisplay : public ZAnalyzerGraphDisplay {
 public:
  ZSurgePressAnalyzerDisplay(ZControl& slot, ZSurgePress& press);
  ~ZSurgePressAnalyzerDisplay() override;

 private:
  ZSurgePress& press_;
};
