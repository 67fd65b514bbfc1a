#include "widgets/skin/ZSkinNeedle.h"

#include <algorithm>
#include <cmath>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZPen.h"
#include "draw/blend/ZBlendMode.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"
#include "widgets/skin/ZSkinAttributes.h"
#include "widgets/skin/ZSkinTextStyle.h"

ZSkinNeedle::ZSkinNeedle(ZControl* parent, const ZString& id, ZNormalizedValue* value)
    : ZControl(parent, id), value_(value) {
  controlType = kNoBackground;
  SetFlag(ZControlFlag::MouseTransparent, true);
}

void ZSkinNeedle::LoadSkin(ZXMLItem& node, const ZSkinImages&) {
  const ZPoint size = ZSkinAttributes::ReadRequiredPair(node, "size");
  const auto local = [&](const char* key) {
    const ZPoint p = ZSkinAttributes::ReadRequiredPair(node, key);
    return ZPoint{p.x - position.x, p.y - position.y};
  };
  const ZPoint c = local("center");
  const ZPoint low = local("min");
  const ZPoint high = local("max");
  centre = c;
  minimum = low;
  maximum = high;
  color = ZSkinAttributes::ReadColor(node, "color", 0xFF000000u);
  lineWidth = ZSkinAttributes::ReadInt(node, "linewidth", 4);
  disabledAlpha = ZSkinTextStyle::LoadDisabledAlpha(node);
  SetSize(std::max(size.x, 0), std::max(size.y, 0));
}

ZDoublePoint ZSkinNeedle::EndPoint() const {
  const double c = value_ != nullptr ? value_->GetNormalized() : 0.0;
  const ZDoublePoint from{centre.x * scale.x, centre.y * scale.y};
  const ZDoublePoint m{minimum.x * scale.x - from.x, minimum.y * scale.y - from.y};
  const ZDoublePoint big{maximum.x * scale.x - from.x, maximum.y * scale.y - from.y};
  // Linear between the two directions, not by angle.
  const ZDoublePoint d{c * big.x + (1.0 - c) * m.x, c * big.y + (1.0 - c) * m.y};
  const double length = std::hypot(m.x, m.y) / std::max(std::hypot(d.x, d.y), 1e-10);
  return {from.x + d.x * length, from.y + d.y * length};
}

bool ZSkinNeedle::PaintStyleBackground(ZDrawer& drawer) {
  uint32_t alpha = color >> 24;
  if (!IsEnabledInTree()) alpha = ((alpha + 1) * disabledAlpha) >> 8;
  const ZPen pen{ZColorBytes::WithAlpha(color, alpha), std::max(ZSkinPictures::Round(lineWidth * scale.x), 1),
                 ZBlendModes::AlphaBlend};
  drawer.Line(ZDoublePoint{centre.x * scale.x, centre.y * scale.y}, EndPoint(), pen);
  return false;
}
