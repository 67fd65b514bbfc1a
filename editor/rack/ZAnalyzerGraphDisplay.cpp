#include "editor/rack/ZAnalyzerGraphDisplay.h"

#include "draw/ZGeometry.h"

namespace {

constexpr ZPoint kAnalyzerDisplaySize{480, 200};

}  // namespace

ZAnalyzerGraphDisplay::ZAnalyzerGraphDisplay(ZControl& slot)
    : ZGraphDisplay(slot, kAnalyzerKey, kAnalyzerDisplaySize) {}

void ZAnalyzerGraphDisplay::ShowAnalyzer(ZSpectrumAnalyzer& analyzer) {
  curves_ = std::make_unique<ZAnalyzerCurves>(*editor_, analyzer);
}
