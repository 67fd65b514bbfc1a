#pragma once
// ZSkinText: a fixed caption of the skin-described editor in the skin's font, colour and
// alignment. Mouse presses pass through it to the controls behind.
//
// Threads: [main thread] everything.

#include "gui/ZControl.h"
#include "widgets/skin/ZSkinImages.h"
#include "widgets/skin/ZSkinTextStyle.h"

class ZSkinText : public ZControl {
 public:
  ZSkinText(ZControl* parent, const ZString& id);

  bool PaintStyleBackground(ZDrawer& drawer) override;
  // Throws the missing "size"; a failed load leaves the text as it was.
  virtual void LoadSkin(ZXMLItem& node, const ZSkinImages& images);

  // Already turned by the text style's rules.
  const ZString& GetText() const noexcept { return text_; }
  ZSkinTextStyle& TextStyle() noexcept { return textStyle_; }

  ZDoublePoint scale{1.0, 1.0};

 private:
  ZSkinTextStyle textStyle_;
  ZString text_;
};
