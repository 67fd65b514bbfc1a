#include "editor/rack/ZSurgeSieveAnalyzerDisplay.h"

#include "modules/surgesieve/ZSurgeSieve.h"

ZSurgeSieveAnalyzerDisplay::ZSurgeSieveAnalyzerDisplay(ZControl& slot, ZSurgeSieve& sieve)
    : ZAnalyzerGraphDisplay(slot) {
  ShowAnalyzer(sieve.Analyzer);
}
