#pragma once
// ZProgressBar: how far a long operation has come (GUI tag "progressbar"). The style paints the
// bar from the fraction GetProgress answers; the control writes the percentage in its middle.
// Owners set the value as the operation proceeds and repaint the control.

#include <cstdint>

#include "gui/ZControl.h"

class ZProgressBar : public ZControl {
 public:
  // Ranges narrower than this count as empty: the operation counts as done.
  static constexpr double kEmptyRange = 1e-10;

  ZProgressBar(ZControl* parent, const ZString& id);
  ~ZProgressBar() override;

  // The value's fraction of the range, held to 0..1 (0 for a value that is not a number); 1 for
  // an empty range.
  double GetProgress(double v) const noexcept;
  // The value's percentage, rounded half to even and held to 0..100; 100 for an empty range.
  int32_t GetPercentage(double v) const noexcept;

  // "min", "max" and "value" after the control's attributes.
  void LoadFromDescription(ZXMLItem& node) override;
  // The size of "100%" in the control's font.
  ZPoint GetMinimalClientSize() override;
  // Horizontal only.
  int32_t GetResizableAxes() override;
  // The percentage, centred, in colour 1 at the style's "UnitAlphaProgressBar".
  void Paint(ZDrawer& drawer) override;
  void StoreHelp(ZXMLItem& node) override;
  bool HasKindHelp() const override { return true; }

  double minimum = 0.0;
  double maximum = 100.0;
  double value = 0.0;
  // When the description built it: the multimedia clock's milliseconds (0 for one built by code).
  int64_t startTime = 0;
};
