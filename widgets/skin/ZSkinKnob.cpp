#include "widgets/skin/ZSkinKnob.h"

#include <algorithm>
#include <utility>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"
#include "widgets/skin/ZSkinAttributes.h"

namespace {

int32_t AtLeastOne(int32_t count) { return count < 2 ? 1 : count; }

// The slot whose picture sizes the knob: frames, else rotated, else arc, else highlight.
const ZImageVariants* SizeSource(const ZSkinKnob::Look& look) {
  for (ZSkinKnob::Slot slot : {ZSkinKnob::kFrames, ZSkinKnob::kRotated, ZSkinKnob::kArc,
                               ZSkinKnob::kHighlight}) {
    if (look.slots[slot].Count() > 0) return &look.slots[slot];
  }
  return nullptr;
}

}  // namespace

ZSkinKnob::ZSkinKnob(ZControl* parent, const ZString& id, ZNormalizedValue* value, bool ownsValue)
    : ZTrackerBase(parent, id, value, ownsValue) {
  controlType = kNoBackground;
  SetFlag(ZControlFlag::RepaintOnMouseState, true);
}

ZString ZSkinKnob::FormatPair(ZSize size) {
  return ZStringFormatter("{0.6},{1.6}").AppendInt(size.width).AppendInt(size.height).GetOutput();
}

void ZSkinKnob::LoadSkin(ZXMLItem& node, const ZSkinImages& images) {
  Look look;
  ZColorAdjustment adjustment;
  adjustment.Serialize(false, node);
  for (int32_t slot = 0; slot < kSlotCount; slot += 2) {
    ZSkinPictures::Load(look.slots[size_t(slot)], node, kSlotKeys[slot], images, adjustment);
    if (look.slots[size_t(slot)].Count() > 0) {
      ZSkinPictures::Load(look.slots[size_t(slot) + 1], node, kSlotKeys[slot + 1], images,
                          adjustment);
    }
  }
  look.baseAngle = ZSkinAttributes::ReadDouble(node, "baseangle", 40.0) * kDegreesToRadians;
  look.fillerInverted = ZSkinAttributes::ReadInt(node, "fillerinverted", 0) != 0;
  look.alwaysShowArc = ZSkinAttributes::ReadInt(node, "alwaysshowarc", 0) != 0;
  look.blend = ZSkinAttributes::ReadInt(node, "blend", 0) != 0;
  look.disabledAlpha = ZSkinTextStyle::LoadDisabledAlpha(node);
  look.bitmapAlpha = static_cast<uint8_t>(ZSkinAttributes::ReadInt(node, "bitmapalpha", 255));
  ReadFrames(node, look);
  ReadFillers(node, look);
  look.corner = ZSkinAttributes::ReadPair(node, "corner", {});
  look.unitsInside = ZSkinAttributes::ReadInt(node, "unitsinside", 0) != 0;
  if (look.unitsInside) {
    look.unitsInsideWhenDragging = ZSkinAttributes::ReadInt(node, "unitsinsidewhendragging", 0) != 0;
    look.unitsDepth = static_cast<uint8_t>(ZSkinAttributes::ReadInt(node, "unitsinsidedepthwhennotdragging", 255));
    look.unitsColor = ZSkinAttributes::ReadColor(node, "unitsinsidecolor", 0xFFFFFFFFu);
    look.unitsBackground = ZSkinAttributes::ReadColor(node, "unitsinsidebgcolor", 0);
    look.unitsBorder = ZSkinAttributes::ReadPair(node, "unitsinsideborder", {});
  }
  // Nothing can fail from here on.
  if (look.unitsInside) {
    textStyle_.Load(node);
  } else {
    textStyle_.disabledAlpha = look.disabledAlpha;
  }
  look.disabledAlpha = textStyle_.disabledAlpha;
  const ZXMLAttributeNode* vertical = ZSkinAttributes::Find(node, "verticaldragging");
  if (vertical != nullptr && vertical->value.GetInt() == 0) {
    trackerFlags |= kHorizontalDrag;
  } else {
    trackerFlags &= static_cast<uint8_t>(~kHorizontalDrag);
  }
  look_ = std::move(look);
  SetSize(look_.size.width, look_.frameHeight);
}

void ZSkinKnob::ReadFrames(const ZXMLItem& node, Look& look) const {
  const ZXMLAttributeNode* count = ZSkinAttributes::Find(node, "count");
  if (count != nullptr) {
    look.frameCount = AtLeastOne(count->value.GetInt());
  } else {
    const bool single = look.slots[kArc].Count() > 0 || look.slots[kRotated].Count() > 0 ||
                        look.slots[kHighlight].Count() > 0;
    look.frameCount = single ? 1 : 2;
  }
  const ZImageVariants* source = SizeSource(look);
  if (source != nullptr) {
    const ZSize nominal = ZSkinPictures::NominalSize(*source);
    look.size.width = nominal.width;
    const ZXMLAttributeNode* height = count == nullptr ? ZSkinAttributes::Find(node, "height") : nullptr;
    if (height != nullptr) {
      const int32_t frame = height->value.GetInt();
      // A height below 1 divides nothing: refused like one that does not divide the strip.
      if (frame < 1 || nominal.height % frame != 0) {
        throw ZException::FromFormatter(
            {}, ZStringFormatter(kImageSizeMessage).AppendInt(frame).AppendString(FormatPair(nominal)),
            ZException::kGeneral);
      }
      look.frameHeight = frame;
      look.frameCount = AtLeastOne(nominal.height / frame);
    } else if (count == nullptr && squareFrames) {
      look.frameCount = nominal.width > 0 ? AtLeastOne(nominal.height / nominal.width) : 1;
      look.countFromSquare = true;
      look.frameHeight = nominal.height / look.frameCount;
    } else {
      look.frameHeight = nominal.height / look.frameCount;
    }
  }
  if (ZSkinAttributes::Find(node, "size") != nullptr) {
    const ZPoint size = ZSkinAttributes::ReadPair(node, "size", {});
    look.size.width = size.x;
    if (look.frameHeight < 1) look.frameHeight = size.y;
  }
  if (look.frameHeight < 1) {
    throw ZException(ZString(), ZString(kHeightMessage), ZException::kGeneral);
  }
  look.size.width = std::max(look.size.width, 0);
}

void ZSkinKnob::ReadFillers(const ZXMLItem& node, Look& look) const {
  const int32_t count = look.frameCount;
  const ZImageVariants* source = SizeSource(look);
  const auto asOneFrame = [&] {
    look.frameCount = 1;
    look.countFromSquare = false;
    if (source != nullptr) look.frameHeight = ZSkinPictures::NominalSize(*source).height;
  };
  bool filler = ZSkinAttributes::Find(node, "fillerx") != nullptr;
  ZSkinAttributes::ReadIntegerList(node, "fillerx", look.fillerX);
  if (filler) asOneFrame();
  if (ZSkinAttributes::Find(node, "fillery") != nullptr) {
    asOneFrame();
    ZSkinAttributes::ReadIntegerList(node, "fillery", look.fillerY);
    return;
  }
  const int32_t autoY = ZSkinAttributes::ReadInt(node, "autofillery", 0);
  const int32_t autoX = autoY == 0 ? ZSkinAttributes::ReadInt(node, "autofillerx", 0) : 0;
  const int32_t framesWidth = ZSkinPictures::NominalSize(look.slots[kFrames]).width;
  if (autoY == 1 || autoX == 1) {
    asOneFrame();
    // More positions than pixels would only repeat them; such a count is not generated.
    const int32_t extent = autoY == 1 ? look.frameHeight : framesWidth;
    if (count > std::max(extent, 1)) return;
    for (int32_t i = 0; i <= count; ++i) {
      if (autoY == 1) {
        look.fillerY.push_back(static_cast<int32_t>(int64_t{count - i} * look.frameHeight / count));
      } else {
        look.fillerX.push_back(static_cast<int32_t>(int64_t{i} * framesWidth / count));
      }
    }
  } else if (autoY == 2) {
    asOneFrame();
    look.fillerY.push_back(0);
  } else if (autoX == 2) {
    asOneFrame();
    look.fillerX.push_back(0);
  }
}

void ZSkinKnob::Invalidate() {
  ZTrackerBase::Invalidate();
  if (follower != nullptr) follower->Invalidate();
}

void ZSkinKnob::EndDrag() {
  if (IsDragging() && window != nullptr) window->Invalidate();
  ZTrackerBase::EndDrag();
}

double ZSkinKnob::PaintedValue() {
  const ZNormalizedValue* value = GetValue();
  if (value != nullptr && !stateDriven) return std::clamp(value->GetNormalizedQuantized(), 0.0, 1.0);
  return (GetPaintState() & ZStyle::kPressed) != 0 ? 1.0 : 0.0;
}
