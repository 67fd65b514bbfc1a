#include "editor/rack/ZSurgeSieveAnalyzerDisplay.h"

#include "draw/ZGeometry.h"
#include "modules/surgesieve/ZSurgeSieve.h"

namespace {

constexpr ZPoint kSurgeSieveAnalyzerSize{480, 200};

}  // namespace

ZSurgeSieveAnalyzerDisplay::ZSurgeSieveAnalyzerDisplay(ZControl& slot, ZSurgeSieve& sieve)
    : ZGraphDisplay(slot, "Analyzer", kSurgeSieveAnalyzerSize),
      curves_(std::make_unique<ZAnalyzerCurves>(*editor_, sieve.Analyzer)) {}
