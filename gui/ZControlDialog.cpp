// Dialog button rows, showing and hiding controls, and caption texts.

#include <algorithm>

#include "gui/ZButtonBase.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/layouts/ZLineLayout.h"

namespace {

constexpr int32_t kBottomSide = 3;
constexpr int32_t kDialogButtonHeight = 24;

// A caption that shows something: an image or markup, or a non-empty text.
bool ShowsSomething(const ZCaptionRef& caption) {
  if (caption.IsEmpty()) return false;
  const ZCaption& c = caption.Get();
  return (c.ContentFlags & 0x0e) != 0 ||
         ((c.ContentFlags & ZCaption::kHasText) != 0 && !c.Text.IsEmpty());
}

// A row of dialog buttons on the bottom side, moved in front of the other layouts once filled.
class DialogRow {
 public:
  explicit DialogRow(ZControl& control) : control_(control) { new ZSideLayout(control, kBottomSide); }
  ZButton& Add(const char* text, int32_t number, bool isDefault, const ZCaptionRef& given) {
    ZButton& button = control_.AddDialogButton(ZCaptionRef::FromText(text, 24), number, isDefault);
    if (ShowsSomething(given)) button.SetCaption(given);
    return button;
  }
  ~DialogRow() {
    auto& layouts = control_.layouts;
    std::rotate(layouts.begin(), layouts.end() - 1, layouts.end());
  }
  DialogRow(const DialogRow&) = delete;
  DialogRow& operator=(const DialogRow&) = delete;

 private:
  ZControl& control_;
};

bool OnScreen(const ZControl& c) {
  const ZPoint extent = c.OccupiedSize();
  return extent.x > 0 && extent.y > 0 && c.IsVisibleInTree();
}

}  // namespace

void ZButton::SetDefault() {
  buttonFlags |= kDefaultButton;
  fontIndex = 1;
  if (window != nullptr) window->dialogButtons.push_back(this);
}

ZButton& ZControl::AddDialogButton(const ZCaptionRef& caption, int32_t number, bool isDefault) {
  auto* button = new ZButton(this, ZString(), caption, ZClickHandler());
  button->minClientSize.y = kDialogButtonHeight;
  button->valueWord = static_cast<uint64_t>(number);
  if (isDefault) button->SetDefault();
  if (!layouts.empty()) layouts.back()->Attach(*button);
  return *button;
}

ZButton& ZControl::AttachOkCancelButtons(int32_t defaultIndex, ZButton** ok,
                                         const ZCaptionRef& okCaption,
                                         const ZCaptionRef& cancelCaption) {
  DialogRow row(*this);
  ZButton& okButton = row.Add("Ok", 1, defaultIndex == 0, okCaption);
  if (ok != nullptr) *ok = &okButton;
  return row.Add("Cancel", 2, defaultIndex == 1, cancelCaption);
}

ZButton& ZControl::AttachCloseButton(const ZCaptionRef& caption) {
  DialogRow row(*this);
  return row.Add("Close", 1, true, caption);
}

void ZControl::DeleteLayouts() {
  for (auto& layout : layouts) layout.reset();
  layouts.clear();
}

bool ZControl::SetVisible(bool visible) {
  if (HasFlag(ZControlFlag::Visible) == visible) return false;
  if (visible && !HasFlag(ZControlFlag::Showable)) return false;
  const bool wasOnScreen = OnScreen(*this);
  SetFlag(ZControlFlag::Visible, visible);
  if (attachedLabel != nullptr && attachedLabel->HasFlag(ZControlFlag::Visible) != visible) {
    attachedLabel->SetFlag(ZControlFlag::Visible, visible);
  }
  if (!visible && wasOnScreen) NotifyHidden();
  if (window == nullptr || !window->HasFlag(ZControlFlag::WindowLaidOut)) return true;
  if (!visible && window->focusedControl != nullptr) {
    bool inside = false;
    for (const ZControl* f = window->focusedControl; f != nullptr && !inside; f = f->parent) {
      inside = f == this;
    }
    if (inside) {
      ZControl* next = nextInFocusOrder;
      while (next != nullptr && next != this && !next->CanTakeFocus()) {
        next = next->nextInFocusOrder;
      }
      if (next != nullptr) next->SetFocus();
    }
  }
  if (parent != nullptr) {
    if (OnScreen(*parent)) parent->Refresh();
  } else {
    Invalidate();
  }
  return true;
}

ZCaptionRef ZControl::GetCaption() const {
  if (!titleCaption.IsEmpty()) return titleCaption;
  return ZCaptionRef::FromString(titleText, 24);
}

void ZControl::SetCaption(const ZString& text, int32_t type) {
  titleCaption = ZCaptionRef();
  if (type == captionType && ZString::CompareNoCase(text.Ref(), titleText.Ref()) == 0) return;
  titleText = text;
  captionType = type;
  if (IsTopLevel()) {
    if (ZNativeWindow* record = NativeRecord()) record->system.SetTitle(*this);
  }
  SetCaptionType(type);
}

void ZControl::SetCaptionType(int32_t type) {
  captionType = type;
  if (window == nullptr || !window->HasFlag(ZControlFlag::WindowLaidOut)) return;
  if (IsTopLevel()) {
    UpdateWindow();
  } else if (HasFlag(ZControlFlag::Visible)) {
    Invalidate();
    UpdatePlacementTree();
  }
}
