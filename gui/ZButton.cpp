// ZButton: construction, state, clicks, input, description attributes and saved state.

#include <string_view>

#include "gui/ZButtonBase.h"
#include "gui/ZDescriptionReader.h"
#include "io/ZXMLItem.h"

namespace {

constexpr uint32_t kKeyEnter = 13;
constexpr std::string_view kModalValueNames[ZButton::kModalValueCount] = {"none", "ok", "cancel",
                                                                          "yes", "no"};
const ZXMLKey kSwitched("switched");

struct DialogKind {
  const char* text;
  int32_t modalValue;
};
constexpr DialogKind kDialogKinds[] = {{"Ok", 1},  {"Cancel", 2}, {"Close", 2},
                                       {"Yes", 3}, {"No", 4},     {"Process", 0}};
constexpr int32_t kProcessIcon = 113;
constexpr int32_t kSingleLineVCentred = 24;

ZPoint Minus(ZPoint a, ZPoint b) noexcept { return {a.x - b.x, a.y - b.y}; }


}  // namespace

ZButton::ZButton(ZControl* parent, const ZString& id, const ZCaptionRef& caption,
                 const ZClickHandler& handler)
    : ZButtonBase(parent, id) {
  for (ZCaptionRef& alternative : alternativeCaptions) alternative.Modify();
  ResetStyle();
  ZLockGuard guard(GetLock(), true, true);
  GetCaptionRef() = caption;
  OnCaptionChanged(GetCaptionRef());
  handler.ConnectTo(clickEvent);
}

ZButton::ZButton(ZControl* parent, const ZString& id, int32_t kind)
    : ZButton(parent, id, ZCaptionRef(), ZClickHandler()) {
  if (kind >= kOk && kind <= kProcess) {
    const DialogKind& k = kDialogKinds[kind];
    ZCaptionRef caption;
    if (kind == kProcess) {
      ZCaption& c = caption.Modify();
      c.SetText(ZString::FromCString(k.text));
      c.SetStdIcon(kProcessIcon);
      c.Position = ZCaption::kImageLeft;
    } else {
      caption = ZCaptionRef::FromText(k.text, kSingleLineVCentred);
    }
    SetCaption(caption);
    modalValue = k.modalValue;
  }
  minClientSize.y = std::max(minClientSize.y, kDialogButtonHeight);
}

ZButton::~ZButton() = default;

ZButton& ZButton::InitSwitch(ZControl& parent, const ZString& id, const ZCaptionRef& caption,
                             bool* target) {
  auto* button = new ZButton(&parent, id, caption, ZClickHandler());  // owned by its parent
  button->switchable = true;
  button->BindSwitchState(target);
  return *button;
}

void ZButton::ResetStyle() noexcept {
  hasSwitchedCaption = pressedByMouse = pressedByKey = faintHighlight = false;
  switchable = unswitchable = wideCaptionEnabled = false;
  clickToggles = true;
  buttonColored = fullColorHighlight = false;
  buttonFlags &= static_cast<uint8_t>(~kDefaultButton);
  SetFlag(ZControlFlag::RepaintOnMouseState, true);
  styleBits &= static_cast<uint8_t>(~kStyleUpperCase);
  switchState_.Set(false);
  radioGroup_ = nullptr;
  switchedValue = 0;
  unswitchedValue = -1;
  pressedAlpha = backgroundAlpha = 255;
  forcedInversion = -1;
  alternateState_.Set(false);
  nextMember = nullptr;
  backgroundColorIndex = -1;
  backgroundColor = 0x00FFFFFF;
  modalValue = 0;
  controlType = kButton;
}

// --- State ---

bool ZButton::IsSwitched() const noexcept {
  return radioGroup_ != nullptr ? *radioGroup_ == switchedValue : switchState_.Get();
}

void ZButton::SelectInGroup() {
  if (*radioGroup_ != switchedValue) {
    for (ZButton* m = nextMember; m != nullptr && m != this; m = m->nextMember) {
      if (m->switchedValue == *radioGroup_) m->Invalidate();
    }
    *radioGroup_ = switchedValue;
    Invalidate();
  } else if (unswitchable) {
    *radioGroup_ = unswitchedValue;
    Invalidate();
  }
}

void ZButton::SetSwitched(bool on) {
  if (radioGroup_ != nullptr) {
    SelectInGroup();
  } else if (switchState_.Get() != on) {
    switchState_.Set(on);
    Invalidate();
  }
}

void ZButton::SetSwitchedValue(int32_t value) {
  switchedValue = value;
  Invalidate();
}

void ZButton::SetUnswitchedValue(int32_t value) {
  unswitchedValue = value;
  Invalidate();
}

void ZButton::SetRadioGroup(int32_t* group) {
  radioGroup_ = group;
  Invalidate();
}

void ZButton::SetAlternative(int32_t index, const ZCaptionRef& caption) {
  {
    ZLockGuard guard(GetLock(), true, true);
    ZCaptionRef& holder = alternativeCaptions[static_cast<size_t>(index)];
    holder = caption;
    OnCaptionChanged(holder);
  }
  Invalidate();
}

void ZButton::SetSwitchedCaption(const ZCaptionRef& caption) {
  hasSwitchedCaption = true;
  SetAlternative(kSwitchedCaption, caption);
}

void ZButton::ClearSwitchedCaption() {
  hasSwitchedCaption = false;
  Invalidate();
}

void ZButton::SetAlternateCaption(const ZCaptionRef& caption) {
  SetAlternative(kAlternateCaption, caption);
}

void ZButton::SetWideCaption(const ZCaptionRef& caption) { SetAlternative(kWideCaption, caption); }

void ZButton::SetButtonLook(bool framed) { controlType = framed ? kButton : kNoBackground; }

void ZButton::BindSwitchState(bool* target) {
  if (switchState_.Bind(target)) Invalidate();
}

void ZButton::BindAlternateState(bool* target) {
  if (alternateState_.Bind(target)) Invalidate();
}

void ZButton::OnCaptionChanged(ZCaptionRef& holder) {
  holder.Modify().Alignment = 0;
}

// --- Clicks ---

void ZButton::Click(ZPoint point) {
  if (switchable && clickToggles) {
    if (radioGroup_ != nullptr) {
      SelectInGroup();
    } else {
      switchState_.Set(!switchState_.Get());
      Invalidate();
    }
  }
  changeEvents[0].Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
  if (modalValue == 0) {
    clickEvent.Post(&ZEventQueue::Global(), ZClickEventPayload{nullptr, this, nullptr, point});
    return;
  }
  ZClickEventPayload payload{nullptr, this, nullptr, point};
  clickEvent.ExecuteImmediately(&payload);
  if (window != nullptr) window->EndModal(modalValue);
}

bool ZButton::OnPress(ZPoint) { return true; }

void ZButton::OnRelease(ZPoint point) {
  if (clientRect.Contains(Minus(point, windowPosition))) Click(point);
}

void ZButton::OnKeyPress(ZPoint) {}

void ZButton::OnKeyRelease(ZPoint point) { Click(point); }

// --- Input ---

int32_t ZButton::OnEvent(ZInputEvent& event) {
  constexpr uint8_t kCtrlAltShift = ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift;
  switch (event.type) {
    case ZInputEvent::kLeftDown:
    case ZInputEvent::kLeftDoubleClick:
      if ((event.modifiers & kCtrlAltShift) == (ZInputEvent::kCtrl | ZInputEvent::kAlt)) return 1;
      pressedByMouse = true;
      if (!OnPress(event.point)) pressedByMouse = false;
      Invalidate();
      return 1;
    case ZInputEvent::kLeftUp:
      if (pressedByMouse) {
        pressedByMouse = false;
        Refresh();
        OnRelease(event.point);
      }
      return 1;
    case ZInputEvent::kKeyDown:
      if (event.keyCode != kKeyEnter) break;
      pressedByKey = true;
      Refresh();
      OnKeyPress(event.point);
      return 1;
    case ZInputEvent::kKeyUp:
      if (event.keyCode != kKeyEnter) break;
      if (pressedByKey) {
        pressedByKey = false;
        Refresh();
      }
      OnKeyRelease(event.point);
      return 1;
    default:
      break;
  }
  return ZButtonBase::OnEvent(event);
}

int32_t ZButton::OnUnhandledEvent(ZInputEvent& event) {
  if (event.keyCode == kKeyEnter && event.type == ZInputEvent::kKeyDown) {
    OnKeyPress(event.point);
    pressedByKey = true;
    Refresh();
    return 1;
  }
  if (event.keyCode == kKeyEnter && event.type == ZInputEvent::kKeyUp) {
    pressedByKey = false;
    Refresh();
    OnKeyRelease(event.point);
    return 1;
  }
  return ZButtonBase::OnUnhandledEvent(event);
}

int32_t ZButton::GetCursorAt(ZPoint, ZCursorImage**) { return kButtonCursor; }

void ZButton::ApplyStyle() {
  ZButtonBase::ApplyStyle();
  pressedByMouse = pressedByKey = false;
}

// --- Description and saved state ---

void ZButton::LoadFromDescription(ZXMLItem& node) {
  ZButtonBase::LoadFromDescription(node);
  ZDescriptionReader in(node);
  bool present = false;
  bool value = in.Truth("switchable", present);
  if (present) switchable = value;
  value = in.Truth("unswitchable", present);
  if (present) unswitchable = value;
  value = in.Truth("buttoncolored", present);
  if (present) buttonColored = value;
  value = in.Truth("switched", present);
  if (present) SetSwitched(value);
  if (in.Int("switchedvalue", switchedValue)) Invalidate();
  if (in.Int("unswitchedvalue", unswitchedValue)) Invalidate();
  in.Name("modalvalue", kModalValueNames, 0, modalValue);
  value = in.Truth("showbackground", present);
  if (present) SetButtonLook(value);
}

bool ZButton::StoreControlState(ZXMLItem& node) {
  bool stored = ZButtonBase::StoreControlState(node);
  if (radioGroup_ != nullptr || switchable) {
    node.SetAttribute(kSwitched, ZVariant(static_cast<int8_t>(IsSwitched() ? 1 : 0)));
    stored = true;
  }
  return stored;
}

void ZButton::LoadControlState(ZXMLItem& node) {
  ZButtonBase::LoadControlState(node);
  const bool present = node.HasAttribute(kSwitched);
  const int32_t stored = present ? node.GetAttribute().GetInt() : 0;
  if (radioGroup_ != nullptr) {
    if (stored != 0 && *radioGroup_ != switchedValue) SelectInGroup();
  } else if (switchable && present) {
    SetSwitched(stored != 0);
  }
}
