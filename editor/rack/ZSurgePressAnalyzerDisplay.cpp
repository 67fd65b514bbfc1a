#include "editor/rack/ZSurgePressAnalyzerDisplay.h"

#include "core/ZException.h"
#include "io/ZXMLItem.h"
#include "modules/dynamics/ZSurgePress.h"

ZSurgePressAnalyzerDisplay::ZSurgePressAnalyzerDisplay(ZControl& slot, ZSurgePress& press)
    : ZAnalyzerGraphDisplay(slot), press_(press) {
  // The kept element, read through a scratch one; the analyser clamps what it cannot use.
  ZXMLItem kept;
  press_.Display.StoreSubItem(ZStoreContext{ZStoreContext::kStoring, &kept},
                              ZString::FromCString(kAnalyzerKey));
  if (ZXMLItem* settings = kept.FindSubItem(ZString::FromCString(kAnalyzerKey))) {
    try {
      press_.Analyzer.Store(ZStoreContext{0, settings});
    } catch (const ZException&) {
      // Settings it cannot read leave the analyser's own.
    }
  }
  ShowAnalyzer(press_.Analyzer);
}

ZSurgePressAnalyzerDisplay::~ZSurgePressAnalyzerDisplay() {
  HideAnalyzer();
  ZXMLItem kept;
  press_.Analyzer.Store(ZStoreContext{ZStoreContext::kStoring,
                                      kept.GetOrAddSubItem(ZString::FromCString(kAnalyzerKey))});
  press_.Display.StoreSubItem(ZStoreContext{0, &kept}, ZString::FromCString(kAnalyzerKey));
}
