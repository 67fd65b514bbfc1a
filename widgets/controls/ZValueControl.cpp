#include "widgets/controls/ZValueControl.h"

#include <algorithm>
#include <cmath>

#include "core/ZLockable.h"
#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZGuiTypeRegistry.h"
#include "gui/ZLabel.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZPopupGuard.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "io/ZXMLItem.h"
#include "plugin/base/ZParameterMouseEvent.h"
#include "values/ZCaptionChoiceValue.h"
#include "values/ZValue.h"
#include "widgets/lists/ZListKeys.h"

namespace {

constexpr uint8_t kTitleTextFlags = 24;
constexpr uint8_t kCentredTextFlags = 25;
constexpr int32_t kShapeColor = 1;
constexpr int32_t kResetIcon = 116;
constexpr int32_t kHelpIcon = 30;

ZCaptionRef EmptyValueCaption(uint8_t textFlags) {
  return ZCaptionRef::FromString(ZString(), textFlags);
}

uint8_t ClampToByte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// The press of the one time tap that can run: which control and object, and when. A release
// elsewhere, or a press on another control, discards it.
struct ZTapSlot {
  const ZValueControl* control = nullptr;
  int32_t selector = 0;
  uint64_t pressMs = 0;
};
ZTapSlot gTap;

uint64_t TapClockMs(const ZControl& control) {
  if (const ZNativeWindow* record = control.window != nullptr ? control.window->NativeRecord()
                                                              : nullptr) {
    return record->system.Services().NowMs();
  }
  ZWindows* gui = ZWindows::Instance();
  return gui != nullptr && gui->HasWindowSystem() ? gui->System().Services().NowMs() : 0;
}

// Clears the upper-case style bit while the caption paints and puts it back on every exit.
class ZUpperCaseOff {
 public:
  explicit ZUpperCaseOff(uint8_t& bits) : bits_(bits), saved_(bits) {
    bits_ = static_cast<uint8_t>(bits_ & ~ZControl::kStyleUpperCase);
  }
  ~ZUpperCaseOff() { bits_ = saved_; }
  ZUpperCaseOff(const ZUpperCaseOff&) = delete;
  ZUpperCaseOff& operator=(const ZUpperCaseOff&) = delete;

 private:
  uint8_t& bits_;
  uint8_t saved_;
};

}  // namespace

ZValueControl::ZValueControl(ZControl* parent, const ZString& id, ZNormalizedValue* value,
                             bool ownsValue, ZNormalizedValue* maxValue, bool ownsMaxValue)
    : ZCaptionControl(parent, id, EmptyValueCaption(ZCaption::kDefaultTextFlags)),
      value_(value),
      maxValue_(maxValue) {
  options = static_cast<uint8_t>(kDefaultOptions | (ownsValue ? kOwnsValue : 0) |
                                 (ownsMaxValue ? kOwnsMaxValue : 0));
  if (value_ != nullptr) {
    InvalidateRect(ZRect{0, 0, size.x - 1, size.y - 1});
    UpdateText();
  }
}

ZValueControl::~ZValueControl() {
  // The host would otherwise wait for the release of a control that is gone.
  EndEditGesture();
  if (gTap.control == this) gTap = {};
  openMenu.reset();
  textEntryWindow.reset();
  if ((options & kOwnsValue) != 0) delete value_;
  if ((options & kOwnsMaxValue) != 0) delete maxValue_;
}

void ZValueControl::BeginEditGesture() {
  if (holdsGesture_) return;
  holdsGesture_ = true;
  FireGesture(ZParameterMouseEvent::kPress);
}

void ZValueControl::EndEditGesture() {
  if (!holdsGesture_) return;
  holdsGesture_ = false;
  FireGesture(ZParameterMouseEvent::kRelease);
}

void ZValueControl::FireGesture(int32_t kind) {
  ZParameterMouseEvent touch;
  touch.kind = kind;
  ZControlEventPayload payload{nullptr, this, &touch};
  gestureEvent.ExecuteImmediately(&payload);
}

void ZValueControl::ReplaceValue(ZNormalizedValue*& slot, ZNormalizedValue* value,
                                 uint8_t ownsBit, bool owns) {
  if (slot != value && (options & ownsBit) != 0) delete slot;
  slot = value;
  options = static_cast<uint8_t>(owns ? (options | ownsBit) : (options & ~ownsBit));
}

void ZValueControl::SetValue(ZNormalizedValue* value, bool owns) {
  ReplaceValue(value_, value, kOwnsValue, owns);
  RefreshValue();
}

ZCaptionRef ZValueControl::GetTitleCaption() { return EmptyValueCaption(kTitleTextFlags); }

ZString ZValueControl::GetTitleText() {
  if (auto* label = dynamic_cast<ZCaptionControl*>(attachedLabel)) {
    ZString text;
    {
      ZLockGuard lock(label->GetLock(), true, true);
      text = label->GetCaptionRef().GetText();
    }
    if (!text.IsEmpty()) return text;
  }
  return GetTitleCaption().GetText();
}

// --- Text and painting ---

void ZValueControl::UpdateText() {
  ZString text;
  const auto* captions = dynamic_cast<const ZCaptionChoiceValue*>(value_);
  if (value_ != nullptr && maxValue_ != nullptr) {
    const double low = value_->GetNormalized();
    const double high = maxValue_->GetNormalized();
    if (low > high && (options & kKeepOrder) == 0) {
      value_->SetNormalized(high);
      maxValue_->SetNormalized(low);
      ExecuteOnChange();
    }
    text = value_->GetDisplayText();
    text.Append(ZString(" .. "));
    text.Append(maxValue_->GetDisplayText());
  } else if (value_ != nullptr && captions == nullptr) {
    text = value_->GetDisplayText();
  }
  ZLockGuard lock(GetLock(), true, true);
  ZCaptionRef& caption = GetCaptionRef();
  if (value_ == nullptr) {
    caption = EmptyValueCaption(kTitleTextFlags);
  } else if (maxValue_ != nullptr) {
    ZCaption& c = caption.Modify();
    c.SetText(text);
    c.TextCallback = nullptr;
  } else if (captions != nullptr) {
    caption = captions->GetDisplayCaption();
  } else {
    // The value's display caption, built in the control's own caption while nobody shares it,
    // so that an edit does not allocate one.
    ZCaption& c = caption.Modify();
    c.Clear();
    c.SetText(text);
  }
  ZCaption& c = caption.Modify();
  ApplyTextLook(c);
  c.TextFlags = kCentredTextFlags;
}

void ZValueControl::ApplyTextLook(ZCaption& caption) {
  if ((textOptions & kSetsTextLook) == 0) return;
  ZStyle* style = GetStyle();
  uint8_t alpha = textAlpha;
  if (alphaMetric >= 0 && style != nullptr) alpha = ClampToByte(style->GetMetric(alphaMetric));
  caption.TextOpacity = alpha;
  caption.ImageOpacity = alpha;
  if (colorMetric < 0 || style == nullptr) return;
  const uint32_t a = style->GetColor(kShapeColor, this, static_cast<uint8_t>(GetPaintState()));
  const uint32_t b = style->GetValueButtonColor(*this);
  const uint32_t weight = ((b >> 24) + 1) * static_cast<uint32_t>(
                                                std::max(style->GetMetric(colorMetric), 0)) >>
                          8;
  uint32_t out = a;
  if (weight >= 255) {
    out = (a & 0xFF000000u) | (b & 0x00FFFFFFu);
  } else if (weight > 0) {
    out = a & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
      const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
      out |= (((ca * (255 - weight) + cb * weight) >> 8) & 0xFF) << shift;
    }
  }
  caption.ColorIndex = -1;
  caption.ExplicitColor = out;
}

ZRect ZValueControl::ValueBarRect(const ZRect& client) const {
  const double o = value_->GetOriginNormalized();
  const double v = value_->GetNormalizedQuantized();
  if ((options & kHorizontalBar) != 0) {
    const int32_t w = client.x2 - client.x1;
    auto at = [&](double p) {
      return std::clamp(client.x1 + static_cast<int32_t>(std::rint(p * w)), client.x1, client.x2);
    };
    return ZRect{std::min(at(o), at(v)), client.y1, std::max(at(o), at(v)), client.y2};
  }
  const int32_t h = client.y2 - client.y1;
  auto at = [&](double p) {
    return std::clamp(client.y2 - static_cast<int32_t>(std::rint(p * h)), client.y1, client.y2);
  };
  return ZRect{client.x1, std::min(at(o), at(v)), client.x2, std::max(at(o), at(v))};
}

void ZValueControl::Paint(ZDrawer& drawer) {
  UpdateText();
  if (value_ != nullptr && valueBarAlpha != 0) {
    if (ZStyle* style = GetStyle()) {
      ZRect bar = ValueBarRect(clientRect);
      drawer.FillRectangle(bar, style->GetValueButtonColor(*this), ZBlendModes::AlphaBlend);
    }
  }
  ZUpperCaseOff upperCaseOff(styleBits);
  ZCaptionControl::Paint(drawer);
}

ZControl::ZValueColors ZValueControl::GetValueColors() const {
  ZValueColors colors;
  colors.colorize = valueBarColorize;
  colors.alpha = valueBarAlpha;
  return colors;
}

void ZValueControl::RefreshValue() {
  Invalidate();
  UpdateText();
}

void ZValueControl::InvalidateArea(const ZRect&) { RefreshValue(); }

void ZValueControl::ApplyStyle() {
  ZControl::ApplyStyle();
  RefreshValue();
}

ZPoint ZValueControl::GetMinimalClientSize() {
  UpdateText();
  return ZCaptionControl::GetMinimalClientSize();
}

void ZValueControl::ExecuteOnChange() {
  ZControlEventPayload payload{nullptr, this, nullptr};
  changeEvents[0].ExecuteImmediately(&payload);
}

// --- Edits ---

void ZValueControl::StepValue(int32_t steps, int32_t selector) {
  ZNormalizedValue* target = Selected(selector);
  if (target == nullptr || steps == 0) return;
  if (target->FineStep(steps)) RefreshValue();
  ExecuteOnChange();
}

void ZValueControl::StepIncrements(int32_t count, int32_t selector) {
  ZNormalizedValue* target = Selected(selector);
  if (target == nullptr || count == 0) return;
  const int32_t n = target->GetStepCount();
  if (n < 2) {
    StepValue(kArrowUnits * count, selector);
    return;
  }
  const int64_t index = std::clamp<int64_t>(int64_t(CurrentIndex(*target)) + count, 0, n - 1);
  if (target->SetStep(int32_t(index))) RefreshValue();
  ExecuteOnChange();
}

void ZValueControl::SetNormalizedValue(double position, int32_t selector) {
  ZNormalizedValue* target = Selected(selector);
  if (target == nullptr) return;
  if (target->SetNormalized(std::clamp(position, 0.0, 1.0))) RefreshValue();
  ExecuteOnChange();
}

void ZValueControl::TapTime(bool press, int32_t selector) {
  ZNormalizedValue* target = Selected(selector);
  if (target == nullptr) return;
  if (press) {
    gTap = ZTapSlot{this, selector, TapClockMs(*this)};
    return;
  }
  const ZTapSlot tap = gTap;
  gTap = {};
  if (tap.control != this) return;
  const double seconds = static_cast<double>(TapClockMs(*this) - tap.pressMs) * 0.001;
  if (target->SetFromSeconds(seconds)) RefreshValue();
  ExecuteOnChange();
}

int32_t ZValueControl::CurrentIndex(const ZNormalizedValue& value) {
  const int32_t n = value.GetStepCount();
  return n >= 2 ? static_cast<int32_t>(std::rint((n - 1) * value.GetNormalized())) : 0;
}

void ZValueControl::ApplyIndex(int32_t index) {
  const EditGestureScope edit(*this);
  value_->SetStep(index);
  ExecuteOnChange();
  Refresh();
}

bool ZValueControl::ApplyValueKey(const ZInputEvent& event, int32_t selector,
                                  const double* restore) {
  const int32_t units = (event.modifiers & ZInputEvent::kCtrl) != 0 ? 1 : kArrowUnits;
  switch (event.keyCode) {
    case ZListKeys::kBackspace:
    case ZListKeys::kEscape:
      if (restore == nullptr) return false;
      if (ZNormalizedValue* target = Selected(selector)) target->SetNormalized(*restore);
      ExecuteOnChange();
      RefreshValue();
      return true;
    case ZListKeys::kEnd:
    case ZListKeys::kHome:
      SetNormalizedValue(event.keyCode == ZListKeys::kEnd ? 1.0 : 0.0, selector);
      return true;
    case ZListKeys::kLeft:
    case ZListKeys::kDown:
    case ZListKeys::kUp:
    case ZListKeys::kRight:
      StepValue(event.keyCode == ZListKeys::kLeft || event.keyCode == ZListKeys::kDown ? -units
                                                                                      : units,
                selector);
      return true;
    default:
      return false;
  }
}

void ZValueControl::CycleItem(int32_t direction) {
  if (value_ == nullptr || maxValue_ != nullptr || !value_->IsListValue()) return;
  const int32_t n = value_->GetStepCount();
  if (n < 1) return;
  ApplyIndex((CurrentIndex(*value_) + direction + 100 * n) % n);
}

bool ZValueControl::ResetValues() {
  const EditGestureScope edit(*this);
  bool changed = false;
  if (value_ != nullptr) changed = value_->ResetToDefault();
  if (maxValue_ != nullptr) changed = maxValue_->ResetToDefault() || changed;
  ExecuteOnChange();
  if (changed) RefreshValue();
  return changed;
}

bool ZValueControl::ResetOrShowMenu(const ZInputEvent* event) {
  constexpr uint8_t kKeys = ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift;
  if (event != nullptr && value_ != nullptr && (event->modifiers & kKeys) != ZInputEvent::kCtrl) {
    ShowContextMenu();
    return true;
  }
  return ResetValues();
}

bool ZValueControl::ShowContextMenu() {
  std::vector<ZValueMenuItem> items;
  items.push_back({ZCaptionRef::FromText("Default value", ZCaption::kDefaultTextFlags),
                   ZString("Resets the parameter to its default value."), kResetIcon,
                   kDefaultValueCommand});
  if (!helpText.IsEmpty()) {
    items.push_back({ZCaptionRef::FromText("Help", ZCaption::kDefaultTextFlags),
                     ZString("Displays information about the parameter."), kHelpIcon,
                     kHelpCommand});
  }
  const int32_t command = ZValuePopups::Current().RunMenu(*this, items);
  if (command == kDefaultValueCommand) {
    ResetValues();
    return true;
  }
  if (command == kHelpCommand) {
    ShowHelpFor(0, this);
    return true;
  }
  return false;
}

// --- Text entry ---

void ZValueControl::EnterValueAsText(int32_t selector) {
  ZNormalizedValue* target = Selected(selector);
  if (target == nullptr) return;
  const ZPopupGuard guard(context);
  ZString suffix;
  const ZString title = GetTitleText();
  if (!title.IsEmpty()) {
    suffix = ZString(" : ");
    suffix.Append(title);
  }
  ZValueTextRequest request;
  const bool maximum = selector == kMaxValue;
  request.name = maximum ? ZString("EditDialog") : ZString("ValueByText");
  request.prompt = maximum ? ZString("Enter new maximum value") : ZString("Enter new value");
  request.prompt.Append(suffix);
  request.initialText = target->GetDisplayText();
  request.entered = [this, selector](const ZString& text) { OnValueEntered(selector, text); };
  request.filter = &target->GetTextFilter();
  if (!maximum) request.value = target;
  std::unique_ptr<ZControl> opened = ZValuePopups::Current().OpenTextEntry(*this, request);
  textEntryWindow = std::move(opened);
}

void ZValueControl::OnValueEntered(int32_t selector, const ZString& text) {
  ZNormalizedValue* target = Selected(selector);
  if (target == nullptr) return;
  const EditGestureScope edit(*this);
  target->SetDisplayText(text);
  target->Clamp();
  ExecuteOnChange();
  RefreshValue();
}

// --- State ---

void ZValueControl::LoadFromDescription(ZXMLItem& node) {
  ZControl::LoadFromDescription(node);
  {
    ZCaptionRef caption;
    {
      ZLockGuard lock(GetLock(), true, true);
      caption = GetCaptionRef();
    }
    caption.LoadFromDescription(node);
    ZLockGuard lock(GetLock(), true, true);
    GetCaptionRef() = std::move(caption);
  }
  struct Slot {
    const char* name;
    ZNormalizedValue*& slot;
    uint8_t bit;
  };
  for (const Slot& s : {Slot{"value", value_, kOwnsValue}, Slot{"maxvalue", maxValue_, kOwnsMaxValue}}) {
    ZXMLItem* element = node.FindSubItem(ZString::FromUtf8(s.name));
    if (element == nullptr) continue;
    std::unique_ptr<ZValue> made = ZGuiTypeRegistry::Instance().CreateValue(*element);
    auto* numeric = dynamic_cast<ZNormalizedValue*>(made.get());
    if (numeric != nullptr) made.release();  // the control owns it from here on
    ReplaceValue(s.slot, numeric, s.bit, numeric != nullptr);
  }
  RefreshValue();
}

bool ZValueControl::StoreControlState(ZXMLItem& node) {
  const bool base = ZControl::StoreControlState(node);
  for (const auto& [name, object] : {std::pair{"Value", value_}, std::pair{"MaxValue", maxValue_}}) {
    if (object == nullptr) continue;
    ZXMLItem* item = node.GetOrAddSubItem(ZString::FromUtf8(name));
    ZStoreContext context;
    context.flags = ZStoreContext::kStoring;
    context.item = item;
    object->Serialize(context);
    if (item->Attributes().Count() == 0 && item->GetValue().IsEmpty() &&
        item->SubItemCount() == 0) {
      node.RemoveSubItem(item, false);
    }
  }
  return value_ != nullptr || maxValue_ != nullptr ? true : base;
}

void ZValueControl::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  static const ZXMLKey kSelected("selected");
  if (node.HasAttribute(kSelected)) {
    if (value_ != nullptr) value_->SetStep(node.GetAttribute().GetInt());
  } else {
    ZStoreContext context;
    if (value_ != nullptr) {
      ZXMLItem* item = node.FindSubItem(ZString("Value"));
      context.item = item != nullptr ? item : &node;
      value_->Serialize(context);
    }
    if (maxValue_ != nullptr) {
      // A missing element reads as an empty one (the default); the state read stays as it was.
      ZXMLItem empty(ZString("MaxValue"));
      ZXMLItem* item = node.FindSubItem(ZString("MaxValue"));
      context.item = item != nullptr ? item : &empty;
      maxValue_->Serialize(context);
    }
  }
  RefreshValue();
  ZControlEventPayload payload{nullptr, this, nullptr};
  changeEvents[1].ExecuteImmediately(&payload);
}

void ZValueControl::UpdateSubControlStates() {
  ZControl::UpdateSubControlStates();
  if (value_ != nullptr) value_->ResetToDefault();
  if (maxValue_ != nullptr) maxValue_->ResetToDefault();
  RefreshValue();
  ZControlEventPayload payload{nullptr, this, nullptr};
  changeEvents[1].ExecuteImmediately(&payload);
}
