#include "editor/rack/ZSurgePressAnalyzerDisplay.h"

#include "core/ZException.h"
#include "io/ZXMLItem.h"
#include "modules/dynamics/ZSurgePress.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kSurgePressAnalyzerSize{480, 200};
const char* const kSurgePressAnalyzerKey = "Analyzer";

}  // namespace

ZSurgePressAnalyzerDisplay::ZSurgePressAnalyzerDisplay(ZControl& slot, ZSurgePress& press)
    : ZGraphDisplay(slot, kSurgePressAnalyzerKey, kSurgePressAnalyzerSize), press_(press) {
  // The kept element, read through a scratch one; the analyser clamps what it cannot use.
  ZXMLItem kept;
  press_.Display.StoreSubItem(ZStoreContext{ZStoreContext::kStoring, &kept},
                              ZString::FromCString(kSurgePressAnalyzerKey));
  if (ZXMLItem* settings = kept.FindSubItem(ZString::FromCString(kSurgePressAnalyzerKey))) {
    try {
      press_.Analyzer.Store(ZStoreContext{0, settings});
    } catch (const ZException&) {
      // Settings it cannot read leave the analyser's own.
    }
  }
  curves_ = std::make_unique<ZAnalyzerCurves>(*editor_, press_.Analyzer);
}

ZSurgePressAnalyzerDisplay::~ZSurgePressAnalyzerDisplay() {
  curves_.reset();
  ZXMLItem kept;
  press_.Analyzer.Store(ZStoreContext{ZStoreContext::kStoring,
                                      kept.GetOrAddSubItem(ZString::FromCString(kSurgePressAnalyzerKey))});
  press_.Display.StoreSubItem(ZStoreContext{0, &kept}, ZString::FromCString(kSurgePressAnalyzerKey));
}
