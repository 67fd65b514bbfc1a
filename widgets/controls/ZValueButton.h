#pragma once
// ZValueButton and ZVerticalTracker: the small tracker-base controls. The value button shows
// the value's text over a value bar; the vertical slider is drawn by the style's vertical
// tracker element, whose value button types the value.
//
// Threads: [main thread] everything.

#include "widgets/controls/ZTrackerBase.h"

class ZValueButton : public ZTrackerBase {
 public:
  ZValueButton(ZControl* parent, const ZString& id, ZNormalizedValue* value = nullptr,
               bool ownsValue = false);
  int32_t GetResizableAxes() override { return 1; }
  void StoreHelp(ZXMLItem& node) override;
};

class ZVerticalTracker : public ZTrackerBase {
 public:
  ZVerticalTracker(ZControl* parent, const ZString& id, ZNormalizedValue* value = nullptr,
                   bool ownsValue = false);
  int32_t GetResizableAxes() override { return 1; }
  bool IsTextEntryPoint(ZPoint point) override;
  void StoreHelp(ZXMLItem& node) override;
};
