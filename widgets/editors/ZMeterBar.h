#pragma once

// ZMeterBar: the bar of one level-meter channel. It paints a faint background over its whole
// range and on top its segments in order, either as one block or as cells of "linesize"
// pixels, horizontally or vertically; optionally with a value button beside it. The segments
// are the owner's; the bar keeps only pointers to them.
//
// Threads: [main thread] everything; the segments' sources may be written anywhere.

#include <cstdint>
#include <vector>

#include "gui/ZControl.h"

class ZButton;
class ZMeterSegment;

class ZMeterBar : public ZControl {
 public:
  enum Orientation : int32_t { kAutomatic = 0, kHorizontal = 1, kVertical = 2 };
  // Longer ranges are skipped rather than drawn.
  static constexpr int32_t kMaximumPaintedLength = 9999;

  // With a button: the value button "text" at the right (width buttonWidth) or below (height
  // buttonHeight), in the font of that index.
  ZMeterBar(ZControl* parent, const ZString& id, bool withButton, bool buttonAtRight,
            int32_t fontIndex, int32_t buttonWidth, int32_t buttonHeight);
  ~ZMeterBar() override;

  ZPoint GetMinimalClientSize() override;
  // The background, then every active segment latched, then every one painted.
  void Paint(ZDrawer& drawer) override;
  // The part of the bar between two values, in the colour.
  void PaintRange(ZDrawer& drawer, double from, double to, uint32_t color);
  bool IsHorizontal() const noexcept;
  ZButton* ValueButton() const noexcept { return valueButton_; }

  std::vector<ZMeterSegment*> segments;  // not owned
  double rangeMinimum = 0.0;
  double rangeMaximum = 1.0;
  // "linesize": the cell pitch in unscaled pixels; below 1 the style's.
  int32_t cellSize = 0;
  int32_t orientation = kAutomatic;
  // Fired when the value button is pressed.
  ZClickEvent clickEvent;

 private:
  void OnValueButton(ZClickEventPayload* payload);
  int32_t Metric(int32_t index) const;

  ZButton* valueButton_ = nullptr;  // a child: the control owns it
};
