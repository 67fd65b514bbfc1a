#include "widgets/skin/ZSkinText.h"

#include <algorithm>

#include "io/ZXMLItem.h"
#include "widgets/skin/ZSkinAttributes.h"

ZSkinText::ZSkinText(ZControl* parent, const ZString& id) : ZControl(parent, id) {
  controlType = kNoBackground;
  SetFlag(ZControlFlag::MouseTransparent, true);
}

void ZSkinText::LoadSkin(ZXMLItem& node, const ZSkinImages&) {
  const ZPoint size = ZSkinAttributes::ReadRequiredPair(node, "size");
  textStyle_.Load(node);
  text_ = textStyle_.TransformText(node.GetAttributeText(ZXMLKey("text"), ZString()));
  SetSize(std::max(size.x, 0), std::max(size.y, 0));
}

bool ZSkinText::PaintStyleBackground(ZDrawer& drawer) {
  const ZPoint extent = OccupiedSize();
  if (text_.IsEmpty() || extent.x <= 0 || extent.y <= 0) return false;
  textStyle_.Draw(drawer, ZRect{0, 0, extent.x - 1, extent.y - 1}, text_, scale, IsEnabledInTree());
  return false;
}
