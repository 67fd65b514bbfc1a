#pragma once
// ZTrackerBase: the value-bound control that is changed by dragging: the base of knobs, value
// buttons and vertical sliders. Dragging is relative and endless (the pointer is hidden and put
// back after every move), fine with Ctrl or the middle button; the wheel, the arrow, Home and
// End keys step and set the value; Escape and Backspace restore it during a drag; Shift + click
// or a double-click types it; Alt + press and release taps a time. A drag is the control's
// edit gesture. It also writes the hint texts of these controls.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "widgets/controls/ZKindHelp.h"
#include "widgets/controls/ZValueControl.h"

class ZTrackerBase : public ZValueControl {
 public:
  // Tracker flags.
  static constexpr uint8_t kDragging = 0x01;
  static constexpr uint8_t kClickShowsChooser = 0x02;
  static constexpr uint8_t kClickCycles = 0x04;
  static constexpr uint8_t kHalfSpeed = 0x08;
  static constexpr uint8_t kHorizontalDrag = 0x10;
  // Drag units per unscaled pixel, and steps per unit of a continuous value.
  static constexpr int32_t kUnitsPerPixel = 4;
  static constexpr int32_t kStepsPerUnit = 4;
  static constexpr int32_t kWheelNotch = 120;

  ZTrackerBase(ZControl* parent, const ZString& id, ZNormalizedValue* value, bool ownsValue);

  // True over the part of the control that opens text entry; none here.
  virtual bool IsTextEntryPoint(ZPoint point);
  // Ends the drag and its edit gesture.
  virtual void EndDrag();

  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  void StoreHelp(ZXMLItem& node) override;
  bool HasKindHelp() const override { return true; }

  bool IsDragging() const noexcept { return (trackerFlags & kDragging) != 0; }
  // 1000 / the value's step count at construction when that is 2 or more, else 1.
  int32_t StepsDivisor() const noexcept { return stepsDivisor_; }

  uint8_t trackerFlags = 0;

  // The hint lines, in order; the first kCommonHintCount are shared with the tracker.
  static constexpr int32_t kCommonHintCount = 5;
  static const char* HintLine(int32_t index) noexcept;

 protected:
  // The usage lines of the hints, in order (line 6 only with text entry).
  void StoreUsageLines(ZXMLItem& node);
  // Either the chooser (stepped list values with the chooser on) or text entry for the value.
  void OpenTextEntryOrChooser();

 private:
  void StartDrag(ZPoint point);
  void DragStep(const ZInputEvent& event, ZPoint point);
  int32_t OnKeyDown(ZInputEvent& event);
  int32_t OnButtonUp(ZInputEvent& event, ZPoint point);

  ZPoint anchor_;
  int32_t stepsDivisor_ = 1;
  int32_t remainder_ = 0;
  double startPosition_ = 0.0;
};

// Steps of the wheel: one notch per 120 of delta, at least one in the delta's direction.
int32_t WheelNotches(int32_t delta) noexcept;
// The scale factor of the control's window (1 without a native window).
double WindowScaleOf(const ZControl& control);
// Exactly the modifier of Ctrl, Alt and Shift.
bool OnlyModifier(uint8_t modifiers, uint8_t key) noexcept;
