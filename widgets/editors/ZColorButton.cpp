#include "widgets/editors/ZColorButton.h"

#include <memory>

#include "core/ZEvent.h"
#include "draw/ZColor.h"
#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "widgets/editors/ZColorEditor.h"

namespace {

constexpr int32_t kSingleLineVCentred = 24;
constexpr int32_t kWindowCaption = 2;

const ZXMLKey& ButtonColorKey() {
  static const ZXMLKey key("color");
  return key;
}

ZRect Inset(const ZRect& r, int32_t by) noexcept { return {r.x1 + by, r.y1 + by, r.x2 - by, r.y2 - by}; }

}  // namespace

ZColorButton::ZColorButton(ZControl* parent, const ZString& id, const ZColorRef& color)
    : ZButton(parent, id, ZCaptionRef::FromString(ZString(), kSingleLineVCentred), ZClickHandler()) {
  color_.Assign(color);
}

ZColorButton::~ZColorButton() = default;

void ZColorButton::SetColorValue(uint32_t color) {
  if (color_.Set(color)) Invalidate();
}

void ZColorButton::LoadFromDescription(ZXMLItem& node) {
  ZButton::LoadFromDescription(node);
  if (node.HasAttribute(ButtonColorKey()))
    SetColorValue(ZColor::FromHexString(node.GetAttributeText(ButtonColorKey(), ZString())));
}

ZPoint ZColorButton::GetMinimalClientSize() {
  ZStyle* style = GetPaintStyle();
  return style != nullptr ? ZPoint{style->ScaleX(kMinimalWidth), style->ScaleY(kMinimalHeight)}
                          : ZPoint{kMinimalWidth, kMinimalHeight};
}

// The style has painted the frame; the caption is empty.
void ZColorButton::Paint(ZDrawer& drawer) {
  uint32_t outline = 0;
  drawer.GetColor(outline, 1);
  ZRect frame = Inset(clientRect, kOutlineInset);
  drawer.Rectangle(frame, outline, ZBlendModes::AlphaBlend);
  ZRect fill = Inset(clientRect, kFillInset);
  drawer.FillRectangle(fill, (outline & 0xFF000000u) | (color_.Get() & 0x00FFFFFFu),
                       ZBlendModes::AlphaBlend);
}

bool ZColorButton::StoreControlState(ZXMLItem& node) {
  ZControl::StoreControlState(node);
  node.SetAttribute(ButtonColorKey(), ZVariant(ZColor::ToHexString(color_.Get())));
  return true;
}

void ZColorButton::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  const ZString text = node.GetAttributeText(ButtonColorKey(), ZColor::ToHexString(color_.Get()));
  SetColorValue(ZColor::FromHexString(text));
}

ZColorSelectButton::~ZColorSelectButton() = default;

void ZColorSelectButton::PostChange() {
  changeEvents[0].Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
}

void ZColorSelectButton::Click(ZPoint point) {
  ZButton::Click(point);
  if (editor_ != nullptr) return;  // a click that reaches the button while its window is open
  const uint32_t before = GetColorValue();
  ZControl* root = GuiRoot();
  auto editor = std::make_unique<ZColorEditor>(root, ZString("ColorEditor"), ZColorRef::None());
  ZButton* ok = nullptr;
  editor->AttachOkCancelButtons(0, &ok, ZCaptionRef(), ZCaptionRef()).modalValue = kCancelled;
  ok->modalValue = kOk;
  editor->InitAsWindow(this, ZString("Select a color"), false, {0, 0}, {0, 0}, false);
  editor->SetCaptionType(kWindowCaption);
  editor->UpdateWindow();
  editor->SetColor(ZColorRef::Of(before), true, true);
  editor->changeEvents[0].AddListener(this, &ZColorSelectButton::OnEditorChanged);
  editor_ = editor.get();
  const int32_t result = editor->ShowModal();
  editor_ = nullptr;
  SetColorValue(result == kOk ? editor->GetChannelColor() : before);
  PostChange();
}

void ZColorSelectButton::OnEditorChanged(ZControlEventPayload*) {
  if (editor_ == nullptr) return;
  SetColorValue(editor_->GetChannelColor());
  PostChange();
}
