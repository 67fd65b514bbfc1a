#pragma once
// ZSwitcher: shows a value with a small set of choices as text and changes it one step at a
// time: with two repeating arrows at its right end, the Up and Down keys and the wheel. A left
// click opens the chooser of all values, a right click the context menu. The ends of the range
// are the value's rule.
//
// Threads: [main thread] everything; the arrows repeat on GUI timers.

#include "widgets/controls/ZValueControl.h"

class ZRepeaterButton;

class ZSwitcher : public ZValueControl {
 public:
  static constexpr int32_t kRightArrowIcon = 8;
  static constexpr int32_t kLeftArrowIcon = 9;

  ZSwitcher(ZControl* parent, const ZString& id, ZNormalizedValue* value = nullptr,
            bool ownsValue = false, bool withArrows = true);

  // The arrows' click handlers: one step up or down.
  void StepUp(ZClickEventPayload* payload = nullptr);
  void StepDown(ZClickEventPayload* payload = nullptr);

  int32_t GetResizableAxes() override { return 1; }
  void StoreHelp(ZXMLItem& node) override;
  bool HasKindHelp() const override { return true; }
  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;

  ZRepeaterButton* RightArrow() const noexcept { return rightArrow_; }
  ZRepeaterButton* LeftArrow() const noexcept { return leftArrow_; }

 private:
  ZRepeaterButton* AddArrow(const char* name, int32_t icon,
                            void (ZSwitcher::*handler)(ZClickEventPayload*));
  void Step(int32_t direction);
  bool Inside(ZPoint point) const noexcept;
  bool RightArrowShown() const noexcept;

  // Child controls, owned as children.
  ZRepeaterButton* rightArrow_ = nullptr;
  ZRepeaterButton* leftArrow_ = nullptr;
};
