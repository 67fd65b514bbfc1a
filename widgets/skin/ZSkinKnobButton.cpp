#include "widgets/skin/ZSkinKnobButton.h"

#include "core/ZEvent.h"
#include "gui/ZInputEvent.h"
#include "io/ZXMLItem.h"

ZSkinKnobButton::ZSkinKnobButton(ZControl* parent, const ZString& id, ZNormalizedValue* value,
                                 bool ownsValue)
    : ZSkinKnob(parent, id, value, ownsValue) {
  SetFlag(ZControlFlag::ShowPressed, true);
}

int32_t ZSkinKnobButton::OnEvent(ZInputEvent& event) {
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      return 1;
    case ZInputEvent::kLeftUp:
      Click({event.point.x - windowPosition.x, event.point.y - windowPosition.y});
      return 1;
    default:
      return ZControl::OnEvent(event);
  }
}

void ZSkinKnobButton::LoadSkin(ZXMLItem& node, const ZSkinImages& images) {
  ZSkinKnob::LoadSkin(node, images);
  Look& look = MutableLook();
  if (look.slots[kFrames].Count() == 0) return;
  const ZXMLAttributeNode* height = node.Attributes().Find(ZXMLKey("height"));
  const int32_t frame = height != nullptr ? height->value.GetInt()
                                          : ZSkinPictures::NominalSize(look.slots[kFrames]).height / 2;
  // A height below 1 would leave the knob without frames to draw: the knob's own is kept.
  if (frame < 1) return;
  look.frameHeight = frame;
  SetSize(size.x, frame);
}

void ZSkinKnobButton::Click(ZPoint position) {
  clicked.Post(&ZEventQueue::Global(), ZClickEventPayload{nullptr, this, nullptr, position});
}
