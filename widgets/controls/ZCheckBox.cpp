#include "widgets/controls/ZCheckBox.h"

#include <algorithm>
#include <memory>

#include "core/ZStringFormatter.h"
#include "gui/ZDescriptionReader.h"
#include "io/ZXMLItem.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/menus/ZMenu.h"

namespace {
const ZXMLKey kCheck("check");
constexpr int32_t kResetCommand = 1;
constexpr int32_t kHelpCommand = 2;
constexpr int32_t kResetIcon = 116;
constexpr int32_t kHelpIcon = 30;
constexpr uint8_t kChordKeys = ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift;

int8_t Normalised(int32_t state) noexcept {
  return static_cast<int8_t>(state < 0 ? 1 : std::min(state, 2));
}
}  // namespace

ZCheckBoxGroup::~ZCheckBoxGroup() { Clear(); }

void ZCheckBoxGroup::AddMember(ZCheckBox& box) {
  members.push_back(&box);
  box.group = this;
  if (selected != nullptr) {
    *box.inUse_ = 0;
    box.changed = 1;
  } else if (box.GetState() != 0) {
    selected = &box;
  }
}

void ZCheckBoxGroup::Clear() noexcept {
  for (ZCheckBox* box : members) box->group = nullptr;
  members.clear();
}

ZCheckBox::ZCheckBox(ZControl* parent, const ZString& id, const ZCaptionRef& caption,
                     ZCheckStateRef state)
    : ZCaptionControl(parent, id, caption) {
  if (state.byte != nullptr) inUse_ = state.byte;
  if (state.hasValue) *inUse_ = state.value;
  *inUse_ = Normalised(*inUse_);
  changed = 1;
  defaultState = *inUse_;
  controlType = kCheckBox;
  layoutRatio.y = 0;
  styleBits = static_cast<uint8_t>(styleBits & ~kStyleUpperCase);
  SetFlag(ZControlFlag::RepaintOnMouseState, true);
  captionAlpha = 180;
}

ZCheckBox::ZCheckBox(ZControl* parent, const ZString& id, const ZString& title,
                     const ZString& description, ZCheckStateRef state)
    : ZCheckBox(parent, id, ZCaptionRef(), state) {
  ZCaptionRef rich;
  rich.Modify().SetMarkup(ZStringFormatter(ZString("<b>{0}</b><p>{1}"))
                              .AppendString(title)
                              .AppendString(description)
                              .GetOutput());
  SetCaption(rich);
  ZLockGuard guard(GetLock(), true, true);
  GetCaptionRef().Modify().Alignment = ZCaption::kAlignLeft;  // "left,center", its own copy
}

ZCheckBox::~ZCheckBox() {
  // A group never keeps a box that is gone.
  if (group == nullptr) return;
  auto& members = group->members;
  members.erase(std::remove(members.begin(), members.end(), this), members.end());
  if (group->selected == this) group->selected = nullptr;
}

void ZCheckBox::SetState(ZCheckStateRef state) {
  if (state.byte != nullptr) {
    changed = 1;
    if (state.byte == inUse_) return;
    inUse_ = state.byte;
  } else if (state.hasValue) {
    changed = 1;
    if (*inUse_ == state.value) return;
    *inUse_ = state.value;
  } else {
    if (inUse_ == &own_) return;
    const bool differs = *inUse_ != own_;
    inUse_ = &own_;
    if (!differs) return;
  }
  Invalidate();
  UpdateGroup();
}

void ZCheckBox::StoreState(int32_t state) {
  changed = 1;
  if (*inUse_ == state) return;
  *inUse_ = static_cast<int8_t>(state);
  Invalidate();
  UpdateGroup();
}

void ZCheckBox::UpdateGroup() {
  if (group == nullptr) return;
  for (ZCheckBox* member : group->members) {
    const int8_t value = member == this ? 1 : 0;
    if (*member->inUse_ == value) continue;
    *member->inUse_ = value;
    member->changed = 1;
    member->Invalidate();
  }
  group->selected = this;
}

void ZCheckBox::NotifyChange() {
  changeEvents[0].Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
}

void ZCheckBox::Toggle() {
  const int32_t next = threeState ? (GetState() + 1) % 3 : (GetState() == 0 ? 1 : 0);
  StoreState(next);
  // A set radio member clicked again was cleared and set again by the group: still a change.
  NotifyChange();
}

void ZCheckBox::ResetToDefault() {
  StoreState(defaultState);
  NotifyChange();
  Invalidate();
}

bool ZCheckBox::ResetOrShowMenu(const ZInputEvent* event) {
  if (event != nullptr && (event->modifiers & kChordKeys) != ZInputEvent::kCtrl) {
    return ShowContextMenu();
  }
  if (GetState() == defaultState) return false;
  ResetToDefault();
  return true;
}

bool ZCheckBox::ShowContextMenu() {
  ZMenu menu(this, ZString("CheckBoxMenu"));
  menu.AddItem(std::make_unique<ZMenuItem>(ZString("Default value"),
                                           ZString("Resets the parameter to its default value."),
                                           kResetIcon, kResetCommand));
  if (!helpText.IsEmpty()) {
    menu.AddItem(std::make_unique<ZMenuItem>(ZString("Help"),
                                             ZString("Displays information about the parameter."),
                                             kHelpIcon, kHelpCommand));
  }
  if (menu.ShowModal() != ZMenu::kChosen) return false;
  if (menu.chosenCommand == kResetCommand) {
    if (GetState() != defaultState) ResetToDefault();
    return true;
  }
  if (menu.chosenCommand == kHelpCommand) {
    ShowHelpFor(0, this);
    return true;
  }
  return false;
}

const ZCaptionRef* ZCheckBox::GetStateImage(int32_t state) const noexcept {
  switch (state) {
    case 0:
      return hasOffImage ? &offImage : nullptr;
    case 2:
      return hasGrayedImage ? &grayedImage : nullptr;
    default:
      return hasOnImage ? &onImage : nullptr;
  }
}

uint32_t ZCheckBox::GetPaintState() {
  return ZCaptionControl::GetPaintState() | (GetState() != 0 ? 8u : 0u);
}

void ZCheckBox::LoadFromDescription(ZXMLItem& node) {
  ZCaptionControl::LoadFromDescription(node);
  ZDescriptionReader in(node);
  bool present = false;
  const bool three = in.Truth("threestate", present);
  if (present) threeState = three;
  const bool on = in.Truth("default", present);
  if (present) defaultState = on ? 1 : 0;
  const bool check = in.Truth("check", present);
  if (present) StoreState(check ? 1 : 0);
  const bool radio = in.Truth("radiobutton", present);
  if (present) radioButton = radio;
}

int32_t ZCheckBox::OnEvent(ZInputEvent& event) {
  switch (event.type) {
    case ZInputEvent::kLeftDown: {
      const ZPoint p{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
      if (clientRect.Contains(p)) {
        Toggle();
      }
      return 1;
    }
    case ZInputEvent::kRightUp:
      ResetOrShowMenu(&event);
      return 1;
    case ZInputEvent::kKeyDown:
      if (event.keyCode != ZListKeys::kEnter) break;
      Toggle();
      return 1;
    case ZInputEvent::kKeyUp:
      if (event.keyCode == ZListKeys::kEnter) return 1;
      break;
    default:
      break;
  }
  return ZCaptionControl::OnEvent(event);
}

int32_t ZCheckBox::GetCursorAt(ZPoint, ZCursorImage**) { return ZListCursors::kHand; }

bool ZCheckBox::StoreControlState(ZXMLItem& node) {
  ZCaptionControl::StoreControlState(node);
  node.SetAttribute(kCheck, ZVariant(int32_t{GetState()}));
  return true;
}

void ZCheckBox::LoadControlState(ZXMLItem& node) {
  ZCaptionControl::LoadControlState(node);
  *inUse_ = static_cast<int8_t>(node.HasAttribute(kCheck) ? node.GetAttribute().GetInt()
                                                          : defaultState);
  changed = 1;
}

void ZCheckBox::UpdateSubControlStates() {
  ZCaptionControl::UpdateSubControlStates();
  *inUse_ = static_cast<int8_t>(defaultState);
  changed = 1;
}
