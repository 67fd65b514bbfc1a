#include "widgets/skin/ZSkinImage.h"

#include <utility>

#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "io/ZXMLItem.h"
#include "widgets/skin/ZSkinAttributes.h"
#include "widgets/skin/ZSkinTextStyle.h"

ZSkinImage::ZSkinImage(ZControl* parent, const ZString& id) : ZControl(parent, id) {
  controlType = kStatic;
  SetFlag(ZControlFlag::TabStop, false);
  SetFlag(ZControlFlag::MouseTransparent, true);
  SetFlag(ZControlFlag::RepaintOnMouseState, false);
}

void ZSkinImage::LoadSkin(ZXMLItem& node, const ZSkinImages& images) {
  Look look;
  const ZColorAdjustment none;
  ZSkinPictures::Load(look.slots[kPicture], node, "image", images, none);
  ZSkinPictures::Load(look.slots[kPictureDisabled], node, "imagedisabled", images, none);
  look.alpha = ZSkinAttributes::ReadByte(node, "alpha", 255);
  look.disabledAlpha = ZSkinTextStyle::LoadDisabledAlpha(node);
  ZSize size = ZSkinPictures::NominalSize(look.slots[kPicture]);
  if (look.slots[kPicture].Count() == 0) size = ZSkinPictures::NominalSize(look.slots[kPictureDisabled]);
  look_ = std::move(look);
  SetSize(size.width, size.height);
}

bool ZSkinImage::PaintStyleBackground(ZDrawer& drawer) {
  const ZPoint extent = OccupiedSize();
  if (extent.x <= 0 || extent.y <= 0) return false;
  const ZSkinPicture picture = ZSkinPictures::Choose(look_.slots[kPicture], look_.slots[kPictureDisabled],
                                                     IsEnabledInTree(), look_.disabledAlpha);
  if (picture.slot->Count() == 0) return false;
  const ZBitmap* bitmap = ZImageCache::SelectSizeVariant(*picture.slot, extent.x, true);
  if (bitmap == nullptr) return false;
  drawer.StretchBlt(ZRect{0, 0, extent.x - 1, extent.y - 1}, *bitmap,
                    ZRect{0, 0, bitmap->Width() - 1, bitmap->Height() - 1},
                    ZSkinPictures::Alpha(look_.alpha, picture.factor), ZBlendModes::AlphaBlend);
  return false;
}
