#pragma once
// ZBarLayerBase: what the bar editing layers share. A row of bars, one per element of an array
// the caller owns, shown inside a graph editor: bar i spans [i / count, (i + 1) / count] of the
// view along the bar axis, its value v sits at (v - Minimum) / (Maximum - Minimum) along the value
// axis. The mouse draws values across the bars (quantised to QuantizationLevels), Ctrl drags one
// bar finely with the cursor held in place, and a right click resets a bar or opens its menu.
// Derived layers read and write the array (doubles or floats) and paint it.
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>
#include <vector>

#include "core/ZEvent.h"
#include "gui/ZGeometry.h"
#include "views/graph/ZGraphLayer.h"

class ZControl;
class ZDrawer;
class ZGraphEditor;

// The payload of a bar's value event: the layer and the bar.
struct ZBarEditEvent {
  ZEventQueue* queue = nullptr;
  ZGraphLayer* layer = nullptr;
  void* reserved = nullptr;
  int32_t index = -1;
};

class ZBarLayerBase : public ZGraphRangeLayer {
 public:
  // BarFlags bits.
  static constexpr uint8_t kHorizontal = 0x01;    // bars along x, values upwards
  static constexpr uint8_t kUniformColor = 0x02;  // no alternating alpha
  static constexpr int32_t kPointerCount = 16;
  // Commands and icons of the bar menu.
  static constexpr int32_t kDefaultValueCommand = 1;
  static constexpr int32_t kHelpCommand = 2;
  static constexpr int32_t kResetIcon = 116;
  static constexpr int32_t kHelpIcon = 30;
  // Cursors while a button is held: hidden during a fine drag, else the arrow; 0 otherwise.
  static constexpr int32_t kCursorHidden = 13;
  static constexpr int32_t kCursorArrow = 6;

  struct MenuItem {
    const char* text;
    const char* hint;
    int32_t icon;
    int32_t command;
  };

  explicit ZBarLayerBase(int32_t* count) : Count(count) {}

  int32_t OnEvent(ZGraphEditor& editor, ZInputEvent& event) override;
  int32_t GetCursorAt(ZGraphEditor& editor, ZPoint point, int32_t extra) override;

  // The bar's value to its default (and, for a step layer, the selected type); fires the value
  // event and repaints the control.
  void ResetToDefault(ZControl& control, int32_t index);
  // The items of the bar menu of the editor: "Default value", and "Help" when it has help.
  static std::vector<MenuItem> MenuItems(const ZControl& editor);

  // The number of bars; 0 when there is no count.
  int32_t BarCount() const noexcept { return Count != nullptr ? *Count : 0; }
  // The bar under an editor point, or -1.
  int32_t BarAt(ZPoint point) const noexcept;
  // A value put onto the range and, with more than one level, onto the nearest level.
  double Quantize(double value) const noexcept;

  int32_t* Count;
  double Minimum = 0.0;
  double Maximum = 1.0;
  double DefaultValue = 0.0;
  int32_t QuantizationLevels = 1;
  int32_t SecondColorIndex = 4;
  uint8_t AlphaFactor = 220;
  uint8_t BarFlags = kHorizontal | kUniformColor;
  ZEvent<ZBarEditEvent> ValueEvent;

 protected:
  struct PointerState {
    uint8_t leftHeld = 0;
    uint8_t rightHeld = 0;
    int32_t fixedIndex = -1;
  };
  // A bar's pixels: along the bar axis [from, to) and along the value axis between two values.
  struct BarSpan {
    int32_t from = 0;
    int32_t to = 0;
  };

  virtual double GetValue(int32_t index) const = 0;
  // Stores the value in the array's own precision.
  virtual void SetValue(int32_t index, double value) = 0;
  // A step layer applies its selected type to the bar; the base does nothing.
  virtual void ApplySelectedType(int32_t /*index*/) {}

  // False when there are no bars or less than one pixel per bar.
  bool HasRoomForBars() const noexcept;
  BarSpan SpanOf(int32_t index) const noexcept;
  // The filled rectangle of a bar between the default value and value, with the gap rule; the
  // caller clips it.
  ZRect BarRect(int32_t index, double value) const noexcept;
  // The whole column of a bar across the plot.
  ZRect ColumnRect(int32_t index) const noexcept;
  // The plot inside its one-pixel frame.
  static ZRect InnerPlot(const ZGraphEditor& editor) noexcept;
  // The style colour of the index with alpha ((alpha + 1) x AlphaFactor) >> 8.
  uint32_t BarColor(ZDrawer& drawer, int32_t index) const;

 private:
  // The value axis's view position of an editor point.
  double ValueFraction(ZPoint point) const noexcept;
  // Editing at the pointer: true when the event was used.
  bool Edit(ZGraphEditor& editor, const ZInputEvent& event, PointerState& state);
  void StoreBar(ZControl& control, int32_t index, double value);
  // A right click at the pointer: a reset or the menu.
  void RightClick(ZGraphEditor& editor, const ZInputEvent& event);
  void ShowMenu(ZGraphEditor& editor, int32_t index);

  std::array<PointerState, kPointerCount> pointers_{};
  ZPoint lastPoint_{0, 0};
};
