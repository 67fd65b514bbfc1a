#pragma once
// ZSurgeSieveAnalyzerDisplay: the programmable filter's spectrum analyser in its panel: the
// spectra of its input and output on a graph of their own. The analyser runs only while this
// display is one of its views; its settings are the module's (stored with its state).
//
// Threads: [main thread] everything; the module feeds the analyser on the audio side.

#include "editor/rack/ZAnalyzerGraphDisplay.h"

class ZSurgeSieve;

class ZSurgeSieveAnalyzerDisplay : public ZAnalyzerGraphDisplay {
 public:
  ZSurgeSieveAnalyzerDisplay(ZControl& slot, ZSurgeSieve& sieve);
};
