#pragma once
// ZSkinSetArea: an invisible area of the skin-described editor that sets its parameter to one
// fixed position when pressed: a preset position of a macro control painted into the editor's
// background picture.
//
// Threads: [main thread] everything.

#include "gui/ZControl.h"
#include "widgets/skin/ZSkinImages.h"

class ZParameterBase;

class ZSkinSetArea : public ZControl {
 public:
  static constexpr char kUnreadableValueMessage[] = "The value {0} is not a value of the parameter.";

  // The parameter is not owned and may be null (a press then sets nothing).
  ZSkinSetArea(ZControl* parent, const ZString& id, ZParameterBase* parameter);

  // Draws nothing.
  bool PaintStyleBackground(ZDrawer& drawer) override;
  // A left press sets the position; every other event is the plain control's.
  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  // Throws a missing "value" or "size", and a "value" the parameter cannot read when no "ratio"
  // replaces it; a failed load leaves the area as it was.
  virtual void LoadSkin(ZXMLItem& node, const ZSkinImages& images);

  // The position a press sets: the ratio, else what the parameter reads for the value text;
  // false when that is no finite position.
  bool TargetPosition(double& position) const;

  const ZString& GetValueText() const noexcept { return valueText_; }
  double GetRatio() const noexcept { return ratio_; }

  ZDoublePoint scale{1.0, 1.0};

 private:
  ZParameterBase* parameter_;
  ZString valueText_;
  double ratio_ = -1.0;
};
