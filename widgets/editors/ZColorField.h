#pragma once
// ZColorField: the colour editor's hue/saturation/value field: a 256 x 256 square of the two
// channels other than the mode's, and beside it a 24 x 256 strip of the mode's channel (0 at the
// bottom row, 255 at the top). Its size is fixed in pixels (312 x 256, not zoomed). A left drag
// on the square sets its two channels and rebuilds the strip; on the strip (x above 263) it sets
// the mode's channel and rebuilds the square. Each drag step posts the change event.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "draw/ZBitmap.h"
#include "gui/ZControl.h"

class ZColorField : public ZControl {
 public:
  enum Mode : int32_t { kHue = 0, kSaturation = 1, kValue = 2 };
  static constexpr int32_t kSquareSize = 256;
  static constexpr int32_t kStripWidth = 24;
  static constexpr int32_t kStripX = kSquareSize + 16;
  // Positions beyond this column are on the strip.
  static constexpr int32_t kLastSquareColumn = 263;
  static constexpr int32_t kWidth = 312;
  static constexpr int32_t kMarkerRadius = 4;

  ZColorField(ZControl* parent, const ZString& id);
  ~ZColorField() override;

  // The strip's 256 rows of the mode's channel, written straight into its pixels.
  void RebuildStrip();
  // The square's 65,536 pixels, written straight into its pixels.
  void RebuildSquare();

  // The channel the strip shows (hue, saturation or value).
  uint8_t ModeChannel() const noexcept;
  const ZBitmap& Square() const noexcept { return square_; }
  const ZBitmap& Strip() const noexcept { return strip_; }

  ZPoint GetMinimalClientSize() override { return {kWidth, kSquareSize}; }
  void Paint(ZDrawer& drawer) override;
  // Left press and moves with the left button held; everything else goes to the control.
  int32_t OnEvent(ZInputEvent& event) override;

  uint8_t hue = 0;
  uint8_t saturation = 128;
  uint8_t value = 128;
  int32_t mode = kHue;

 private:
  ZBitmap square_;
  ZBitmap strip_;
};
