#include "gui/ZControl.h"

#include <algorithm>

#include "core/ZMergeSort.h"
#include "gui/layouts/ZLayout.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowPainter.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"

namespace {

std::atomic<bool> gCloseOnDeactivateDefault{false};

void EraseFirst(std::vector<ZControl*>& list, const ZControl* control) noexcept {
  const auto found = std::find(list.begin(), list.end(), control);
  if (found != list.end()) list.erase(found);
}

}  // namespace

void ZControl::SetCloseOnDeactivateDefault(bool on) noexcept { gCloseOnDeactivateDefault = on; }
bool ZControl::CloseOnDeactivateDefault() noexcept { return gCloseOnDeactivateDefault; }

ZControl::ZControl(ZControl* parentControl, const ZString& controlId) {
  ResetFields();
  id = controlId;
  if (parentControl != nullptr) context = parentControl->context;
  if (parentControl == nullptr || parentControl->HasFlag(ZControlFlag::CreatesWindows)) {
    window = this;
  } else {
    parent = parentControl;
    window = parentControl->window;
    parentControl->children.push_back(this);
  }
  if (parentControl != nullptr) colour = parentControl->colour;
  size = {0, 0};
}

void ZControl::ResetFields() {
  flags.Reset(CloseOnDeactivateDefault());
  sortKey = 0;
  id = ZString("IDNotDefined");
  position = size = minimalSize = minClientSize = collapsedSize = offset = windowPosition = {};
  maximalSize = {kNoMaximalSize, kNoMaximalSize};
  activeRect = clientRect = styleClientRect = visibleRect = ZRect{0, 0, -1, -1};
  plasticScale = 1.0f;
  ownCollapsedState.collapsed = 0;
  ownCollapsedState.active = &ownCollapsedState;
  ownCollapsedState.explicitlySet = 1;
  layoutCell = 0;
  layoutRatio = {100, 100};
  layoutBorder = effectiveLayoutBorder = {};
  layoutPlacement = 1;
  dirtyArea = ZDirtyArea{};
  captionType = 0;
  controlType = kControl;
  fontIndex = 0;
  titleOptions = 0x1f;
  colour = 0x808080;
  modalResult = 0;
  resizeBorderWidth = 24;
  frameDragKind = 0;
  frameDragStart = {};
}

ZControl::~ZControl() {
  if (ZWindows* windows = ZWindows::Instance()) {
    windows->UnqueueInvalidate(*this);
    windows->RemoveOpenWindow(*this);
    if (windows->dragSource == this) windows->dragSource = nullptr;
  }
  // Virtual calls from here on reach this class's behaviour (the language sees to that).
  const bool laidOut = window != nullptr && window->HasFlag(ZControlFlag::WindowLaidOut);
  if (window != nullptr) window->SetFlag(ZControlFlag::WindowLaidOut, false);
  {
    ZControlEventPayload payload{nullptr, this, nullptr};
    destructionEvent.ExecuteImmediately(&payload);
  }
  if (window != nullptr) LeaveWindowBookkeeping(*window);
  if (parent != nullptr) {
    for (ZControl* sibling : parent->children) {
      if (sibling->attachedLabel == this) sibling->attachedLabel = nullptr;
    }
  }
  focusedControl = focusPathChild = hoveredChild = capturedChild = nullptr;
  dialogButtons.clear();
  // The native window goes while the control is still whole.
  extensions.Remove(kNativeWindowTag);
  if (placingLayout != nullptr) {
    placingLayout->Detach(*this);
  } else if (parent != nullptr && parent->primaryChild == this) {
    parent->primaryChild = nullptr;
    SetFlag(ZControlFlag::ManagedPosition, false);
  }
  layouts.clear();
  subObjects.clear();
  while (!children.empty()) delete children.front();
  DetachFromParent();
  if (IsTopLevel()) {
    SetFlag(ZControlFlag::AutoSaveState, false);
    for (ZControl* owned : ownedWindows) {
      owned->ownerWindow = nullptr;
      owned->HideWindow();
    }
  }
  if (ownerWindow != nullptr) EraseFirst(ownerWindow->ownedWindows, this);
  if (window != nullptr && window != this) window->SetFlag(ZControlFlag::WindowLaidOut, laidOut);
  ownedWindows.clear();
  // The members go in reverse order (events, texts, lists), the extension slots after them and
  // the event links last.
}

void ZControl::DetachFromParent() noexcept {
  if (parent == nullptr) return;
  if (parent->hoveredChild == this) parent->hoveredChild = nullptr;
  if (parent->capturedChild == this) parent->capturedChild = nullptr;
  if (parent->focusPathChild == this) parent->focusPathChild = nullptr;
  EraseFirst(parent->children, this);
  parent = nullptr;
}

void ZControl::LeaveFocusRing() noexcept {
  ZControl* next = nextInFocusOrder;
  ZControl* previous = previousInFocusOrder;
  nextInFocusOrder = previousInFocusOrder = nullptr;
  if (previous != nullptr && previous != this && previous->nextInFocusOrder == this) {
    previous->nextInFocusOrder = next != this ? next : nullptr;
  }
  if (next != nullptr && next != this && next->previousInFocusOrder == this) {
    next->previousInFocusOrder = previous != this ? previous : nullptr;
  }
}

void ZControl::LeaveWindowBookkeeping(ZControl& oldWindow) noexcept {
  LeaveFocusRing();
  if (oldWindow.focusedControl == this) oldWindow.focusedControl = nullptr;
  EraseFirst(oldWindow.dialogButtons, this);
}

void ZControl::ClearFocusBookkeeping() noexcept {
  focusedControl = nullptr;
  offset = {};
  LeaveFocusRing();
  focusPathChild = attachedLabel = hoveredChild = capturedChild = nullptr;
  dialogButtons.clear();
}

void ZControl::ReleaseCapturedPath() noexcept {
  for (ZControl* up = parent; up != nullptr; up = up->parent) up->capturedChild = nullptr;
  SetFlag(ZControlFlag::MouseCaptured, false);
  ZNativeWindow* record = window != nullptr ? window->NativeRecord() : nullptr;
  if (record != nullptr) record->system.SetCapture(*window, false);
}

void ZControl::SetParent(ZControl* newParent) {
  if (newParent == parent) return;
  if (placingLayout != nullptr) {
    placingLayout->RemoveControl(*this);
  } else if (parent != nullptr && parent->primaryChild == this) {
    parent->primaryChild = nullptr;
    SetFlag(ZControlFlag::ManagedPosition, false);
  }
  ReleaseStyle();
  if (window != nullptr) {
    // The old window's ring, focus and dialog buttons stop naming the subtree it loses.
    ZControl& oldWindow = *window;
    const auto leave = [&oldWindow](auto&& self, ZControl& control) -> void {
      control.LeaveWindowBookkeeping(oldWindow);
      for (ZControl* child : control.children) self(self, *child);
    };
    leave(leave, *this);
  }
  DetachFromParent();
  if (newParent != nullptr) {
    parent = newParent;
    window = newParent->window;
    newParent->children.push_back(this);
  } else {
    window = this;
  }
  offset = {};
  window->PropagateWindow();
  window->ClearFocusBookkeeping();
  window->UpdateDropTargetFlag();
}

void ZControl::SetPrimaryChild(ZControl* child) {
  if (child == primaryChild) return;
  if (primaryChild != nullptr) primaryChild->SetFlag(ZControlFlag::ManagedPosition, false);
  primaryChild = child;
  if (child != nullptr) child->SetFlag(ZControlFlag::ManagedPosition, true);
}

bool ZControl::DestroyContents(int32_t firstIndex) {
  if (capturedChild != nullptr && !IsTopLevel()) ReleaseCapturedPath();
  SetPrimaryChild(nullptr);
  layouts.clear();
  if (firstIndex == 0) SetFlag(ZControlFlag::Styled, false);
  const ZControl* focused = window != nullptr ? window->focusedControl : nullptr;
  bool focusLost = false;
  std::vector<ZControl*> doomed;
  for (size_t i = static_cast<size_t>(std::max(firstIndex, 0)); i < children.size(); ++i) {
    ZControl* child = children[i];
    if (firstIndex != 0 && child->HasFlag(ZControlFlag::KeepOnClear)) continue;
    doomed.push_back(child);
  }
  for (ZControl* child : doomed) {
    if (capturedChild == child) ReleaseCapturedPath();
    for (const ZControl* f = focused; f != nullptr && !focusLost; f = f->parent) {
      focusLost = f == child;
    }
    child->DestroyContents(0);
    delete child;
  }
  if (focusLost && window != nullptr) window->focusedControl = nullptr;
  ClearFocusBookkeeping();
  return focusLost;
}

void ZControl::PropagateWindow() {
  for (ZControl* child : children) {
    child->window = window;
    child->PropagateWindow();
  }
}

int32_t ZControl::CountDescendants() const {
  int32_t count = static_cast<int32_t>(children.size());
  for (const ZControl* child : children) count += child->CountDescendants();
  return count;
}

void ZControl::SortChildren() {
  // The right head goes first only when strictly smaller: equal keys keep their order.
  ZMergeSort(children.data(), static_cast<int32_t>(children.size()),
             [](const ZControl* a, const ZControl* b) { return a->sortKey - b->sortKey > 0; });
}

void ZControl::AddSubObject(std::unique_ptr<ZToolButton> object) {
  object->owner = this;
  if ((object->colour >> 24) == 0) object->colour = colour;
  subObjects.push_back(std::move(object));
}

ZStyle* ZControl::GetStyle() const noexcept {
  const ZControl* top = window != nullptr ? window : this;
  if (top->ownStyle != nullptr) return top->ownStyle;
  return top->context != nullptr ? top->context->style : nullptr;
}

ZStyle* ZControl::GetPaintStyle() const {
  ZStyle* style = GetStyle();
  return style != nullptr ? &style->ForWindow(window != nullptr ? *window : *this) : nullptr;
}

bool ZControl::IsVisibleInTree() const noexcept {
  for (const ZControl* c = this; c != nullptr; c = c->parent) {
    if (!c->HasFlag(ZControlFlag::Visible)) return false;
  }
  return true;
}

bool ZControl::IsEnabledInTree() const noexcept {
  for (const ZControl* c = this; c != nullptr; c = c->parent) {
    if (!c->HasFlag(ZControlFlag::Enabled)) return false;
    const ZControl* up = c->parent;
    if (up == nullptr) break;
    const bool passes = up->HasFlag(ZControlFlag::EnabledSubControls) ||
                        c->HasFlag(ZControlFlag::IndependentEnable) ||
                        c->HasFlag(ZControlFlag::FramePart);
    if (!passes) return false;
  }
  return true;
}

ZPoint ZControl::OccupiedSize() const noexcept {
  if (!IsCollapsed()) return size;
  return {std::max(size.x, collapsedSize.x), collapsedSize.y};
}

ZControl* ZControl::FindDescendant(const ZString& controlId) const {
  for (ZControl* child : children) {
    if (ZString::CompareNoCase(child->id.Ref(), controlId.Ref()) == 0) return child;
    if (ZControl* deeper = child->FindDescendant(controlId)) return deeper;
  }
  return nullptr;
}

void ZControl::SetLayoutSpan(int32_t x, int32_t y) noexcept {
  layoutCell = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                    static_cast<uint16_t>(x));
}
