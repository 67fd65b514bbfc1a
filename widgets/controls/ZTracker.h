#pragma once
// ZTracker: the horizontal slider. A left press jumps the value to the pressed point and the
// handle follows the pointer; Ctrl or the middle button drag finely with the pointer held in
// place. Bound to a maximum value it is an interval tracker whose right button moves the top
// value.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "widgets/controls/ZValueControl.h"

class ZTracker : public ZValueControl {
 public:
  // Drag state bits.
  static constexpr uint8_t kFineDrag = 0x01;
  static constexpr uint8_t kAbsoluteDrag = 0x02;

  ZTracker(ZControl* parent, const ZString& id, ZNormalizedValue* value = nullptr,
           bool ownsValue = false, ZNormalizedValue* maxValue = nullptr,
           bool ownsMaxValue = false);

  int32_t GetResizableAxes() override { return 1; }
  void StoreHelp(ZXMLItem& node) override;
  bool HasKindHelp() const override { return true; }
  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;

  uint8_t dragState = 0;
  // What Escape and Backspace restore: the dragged object's fraction when its drag started.
  double savedFraction = 0.0;

 private:
  bool OnValueButton(ZPoint point);
  double FractionAt(int32_t x);
  bool TextEntryPoint(const ZInputEvent& event, ZPoint point);
  // The top value with Alt held when it is bound, else the value.
  int32_t Target(const ZInputEvent& event) const;
  void SaveFraction(int32_t selector);
  int32_t OnLeftDown(ZInputEvent& event, ZPoint point);
  int32_t OnRightDown(ZInputEvent& event, ZPoint point);
  int32_t OnButtonUp(ZInputEvent& event, ZPoint point);
  int32_t OnMove(ZInputEvent& event, ZPoint point);
  int32_t OnKey(ZInputEvent& event);
  int32_t HandleEvent(ZInputEvent& event);

  ZPoint lastPointer_;
};
