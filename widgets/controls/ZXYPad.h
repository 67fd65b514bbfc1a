#pragma once
// ZXYPad: edits two values with the two dimensions of a rectangle: the handle's horizontal
// position is the X value (the control's value), its vertical position the Y value (the second
// value). Besides the plain pad it shows blend points: four at the corners, or three and more on
// a circle, each weighted by the handle's position and drawn as a line to the handle whose
// opacity is that weight. The weights are ZXYPadPoints', which the multiparameter blending also
// uses, so the picture and the sound agree.
//
// Dragging is relative (the pointer is put back after every move, except for touch and tablet
// mode), fine with Ctrl or the middle button; Alt at the press keeps one axis by the half of the
// pad the pointer is in (split by the 45-degree line through the top-right corner). A drag is
// the control's edit gesture, of both values.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <vector>

#include "draw/ZAlphaMask.h"
#include "plugin/multiparameters/ZXYPadPoints.h"
#include "values/ZCaption.h"
#include "widgets/controls/ZValueControl.h"

class ZXYPad : public ZValueControl {
 public:
  // Display flags.
  static constexpr uint8_t kDragging = 0x01;
  static constexpr uint8_t kOnlyY = 0x02;
  static constexpr uint8_t kOnlyX = 0x04;
  static constexpr uint8_t kShowValues = 0x08;
  static constexpr uint8_t kValuesNameAxes = 0x10;
  static constexpr uint8_t kShowAxisNames = 0x20;
  static constexpr uint8_t kAxisNamesOutside = 0x40;
  static constexpr uint8_t kShowPointCaptions = 0x80;
  // Layout flags.
  static constexpr uint8_t kDrawAxes = 0x01;
  static constexpr uint8_t kYUp = 0x02;
  static constexpr uint8_t kCircular = 0x04;

  ZXYPad(ZControl* parent, const ZString& id, const ZString& xName, ZNormalizedValue* x,
         const ZString& yName, ZNormalizedValue* y, bool ownsX, bool ownsY, int32_t pointCount);
  ~ZXYPad() override;

  // The one weight function and point layout, under the pad's name.
  static constexpr auto& GetPointPositions = ZXYPadPoints::GetPointPositions;
  static constexpr auto& ComputePointWeights = ZXYPadPoints::ComputePointWeights;

  // Nothing for the current count; else the circular bit becomes (n != 4), the captions and
  // colours follow n (point i: hue i/n, saturation and value 0.5, opaque).
  void SetPointCount(int32_t n);
  // SetPointCount, then the point display: no values text, no axis names, no axes, captions.
  void SetupPointDisplay(int32_t n);
  int32_t PointCount() const noexcept { return static_cast<int32_t>(pointCaptions_.size()); }
  void SetPointCaption(int32_t index, const ZCaptionRef& caption);
  const ZCaptionRef& PointCaption(int32_t index) const { return pointCaptions_[size_t(index)]; }
  // The exponent the weights use (not owned, must outlive the pad); null: the pad's own.
  void AttachExponent(double* exponent) noexcept;
  // The axis name of value 0 (X) or 1 (Y).
  ZString GetValueName(int32_t index) const;

  // The area in which the handle moves.
  virtual ZRect GetPadRect();
  // n pixels for the control's window.
  virtual int32_t Scale(int32_t n);
  // The quarter grid in colour (alpha scaled to at most 40).
  virtual void PaintGrid(ZDrawer& drawer, uint32_t color, const ZRect& rect);

  // The normalised handle position, y downwards, circularly clamped in a circular pad.
  ZDoublePoint GetNormalizedPosition() const;
  // The handle's pixel position; (-1, -1) when a value is missing.
  ZDoublePoint GetHandlePosition();
  // The whole picture in colour (point colours with usePointColors); returns the handle's
  // pixel position, (0, 0) when nothing is painted (a value missing, fewer than 3 points).
  ZPoint PaintPad(ZDrawer& drawer, uint32_t color, bool usePointColors, bool drawHandle);

  void ReleaseStyle() override;
  void Paint(ZDrawer& drawer) override;
  void StoreHelp(ZXMLItem& node) override;
  bool HasKindHelp() const override { return true; }
  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;

  uint8_t displayFlags = kShowValues | kValuesNameAxes | kShowAxisNames;
  uint8_t layoutFlags = kDrawAxes | kYUp;
  // Where the axes cross, normalised.
  ZDoublePoint origin;
  std::vector<uint32_t> pointColors;

 private:
  bool IsDragging() const noexcept { return (displayFlags & kDragging) != 0; }
  // Ends the drag and its edit gesture.
  void EndDrag();
  // True in the upper/left half, where Y is edited.
  bool InUpperHalf(ZPoint point);
  int32_t HalfSelector(ZPoint point) { return InUpperHalf(point) ? kMaxValue : kValue; }
  void StartDrag(const ZInputEvent& event, ZPoint point);
  void DragStep(const ZInputEvent& event, ZPoint point);
  int32_t OnKeyDown(ZInputEvent& event);
  int32_t OnRightUp(const ZInputEvent& event, ZPoint point);
  void PaintAxes(ZDrawer& drawer, uint32_t color, const ZRect& pad, ZPoint& crossing);
  void PaintAxisNames(ZDrawer& drawer, uint32_t color, const ZRect& pad, ZPoint crossing);
  void PaintValuesText(ZDrawer& drawer, uint32_t color, const ZRect& pad, ZPoint handle);
  int32_t FontHeight();

  ZPoint anchor_;
  double dragStartX_ = 0.5;
  double dragStartY_ = 0.5;
  ZString xName_;
  ZString yName_;
  ZAlphaMask yNameMask_;
  std::vector<ZCaptionRef> pointCaptions_;
  // Inverse squared distances until the owner attaches the multiparameter's exponent.
  double ownExponent_ = 2.0;
  double* exponent_ = &ownExponent_;
};
