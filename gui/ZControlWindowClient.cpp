// The control's base behaviour of its overridable operations and its part as the window
// system's client. Styles, the layout pass, painting and input routing override or extend these
// where they are built; the base answers as a control without them.

#include <algorithm>

#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowPainter.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "io/ZXMLItem.h"

namespace {

ZNativeWindow* RecordOf(const ZControl* control) {
  return control != nullptr && control->window != nullptr ? control->window->NativeRecord()
                                                          : nullptr;
}

}  // namespace

bool ZControl::Store(ZXMLItem& node) {
  StoreControlState(node);
  return true;
}

bool ZControl::LoadState(ZXMLItem& node) {
  LoadControlState(node);
  return true;
}

void ZControl::UpdateStyleMetrics() { effectiveLayoutBorder = layoutBorder; }

void ZControl::AdjustLayoutSize(ZPoint&) {}

ZPoint ZControl::GetMinimalClientSize() { return {0, 0}; }

int32_t ZControl::ComputePlasticSize(int32_t, int32_t) {
  throw ZException(ZString(), "Service \"compute plastic control size\" is not implemented.",
                   ZException::kServiceNotOffered);
}

void ZControl::OnResize(ZPoint, ZPoint) {}

void ZControl::InvalidateArea(const ZRect&) { Invalidate(); }

void ZControl::StoreHelp(ZXMLItem& node) {
  static const ZXMLKey kInfo("info");
  node.SetAttribute(kInfo, ZVariant(helpText));
}

bool ZControl::TakesValueInput() const { return false; }

void ZControl::ExportHelp(ZHelpExportRecord&) {}

int32_t ZControl::PreviewEvent(ZInputEvent&) { return 0; }
int32_t ZControl::OnUnhandledEvent(ZInputEvent&) { return 0; }
int32_t ZControl::OnEvent(ZInputEvent&) { return 0; }
bool ZControl::OnCloseRequest() { return true; }
void ZControl::OnCollapsedStateChanged(bool) {}

int32_t ZControl::DragOver(ZDragData& data) { return parent != nullptr ? parent->DragOver(data) : 0; }
int32_t ZControl::Drop(ZDragData& data) { return parent != nullptr ? parent->Drop(data) : 0; }
void ZControl::DragFinished(ZDragData&, int32_t) {}

int32_t ZControl::GetCursorAt(ZPoint point) {
  if (HasFlag(ZControlFlag::PassiveState) && parent != nullptr) return parent->GetCursorAt(point);
  return 0;
}

void ZControl::HideWindow() {
  if (!IsTopLevel()) return;
  SetFlag(ZControlFlag::ModalWindow, false);
  SetFlag(ZControlFlag::ModelessShown, false);
  if (ZNativeWindow* record = NativeRecord()) record->system.Hide(*this);
}

// Its listeners run when the GUI tick drains the global queue.
void ZControl::PostDeferredEvent() {
  ZControlEventPayload payload{nullptr, this, nullptr};
  changeEvents[2].Post(&ZEventQueue::Global(), payload);
}

int32_t ZControl::ShowModal() {
  ZNativeWindow* record = IsTopLevel() ? NativeRecord() : nullptr;
  if (record == nullptr) return modalResult;
  modalResult = 0;
  SetFlag(ZControlFlag::ModalWindow, true);
  SetFlag(ZControlFlag::ModelessShown, false);
  record->system.ShowNormal(*this);
  record->system.RunModalLoop(*this);
  SetFlag(ZControlFlag::ModalWindow, false);
  return modalResult;
}

void ZControl::ShowWindow() {
  ZNativeWindow* record = IsTopLevel() ? NativeRecord() : nullptr;
  if (record == nullptr) return;
  SetFlag(ZControlFlag::ModalWindow, true);
  SetFlag(ZControlFlag::ModelessShown, true);
  record->system.ShowNormal(*this);
}

void ZControl::BeginWindowDrag(int32_t hitCode) {
  if (!IsTopLevel() || hitCode == 0) return;
  frameDragKind = static_cast<uint8_t>(hitCode & 0x0f);
  SetFlag(ZControlFlag::FrameDragging, true);
}

ZRect ZControl::AdjustFrameDragRect(const ZRect& proposed) { return proposed; }

int32_t ZControl::GetResizeBorderWidth() { return resizeBorderWidth; }

int32_t ZControl::AcceptFiles(const std::vector<ZString>& files) {
  return parent != nullptr ? parent->AcceptFiles(files) : 0;
}

void ZControl::StoreControlState(ZXMLItem&) {}
void ZControl::LoadControlState(ZXMLItem&) {}
void ZControl::UpdateSubControlStates(ZXMLItem&) {}

// --- Window client ---

ZNativeWindow* ZControl::NativeRecord() const {
  return static_cast<ZNativeWindow*>(extensions.GetOwned(kNativeWindowTag));
}

void ZControl::SetNativeRecord(std::unique_ptr<ZNativeWindow> record) {
  ZWindows* windows = ZWindows::Instance();
  if (record == nullptr && windows != nullptr) windows->RemoveOpenWindow(*this);
  extensions.Remove(kNativeWindowTag);
  SetFlag(ZControlFlag::HasNativeWindow, record != nullptr);
  if (record == nullptr) {
    painter.reset();
    return;
  }
  extensions.AddOwned(kNativeWindowTag, std::move(record));
  // Software windows keep their back buffer between paints: dirty-rectangle mode.
  if (painter == nullptr) painter = std::make_unique<ZWindowPainter>(true);
  if (windows != nullptr) windows->AddOpenWindow(*this);
}

uint32_t ZControl::WindowFlags() const {
  struct Pair {
    ZControlFlag flag;
    uint32_t bit;
  };
  static constexpr Pair kPairs[] = {
      {ZControlFlag::ActiveWindow, kActiveWindow},
      {ZControlFlag::InactiveMouseInput, kInactiveMouseInput},
      {ZControlFlag::ActivateOnClick, kActivateOnClick},
      {ZControlFlag::ModalWindow, kModalWindow},
      {ZControlFlag::CloseOnDeactivate, kCloseOnDeactivate},
      {ZControlFlag::ResizableX, kResizableX},
      {ZControlFlag::ResizableY, kResizableY},
      {ZControlFlag::AcceptsDroppedFiles, kAcceptsDroppedFiles},
      {ZControlFlag::PopupOpen, kPopupOpen},
  };
  uint32_t bits = 0;
  for (const Pair& p : kPairs) {
    if (HasFlag(p.flag)) bits |= p.bit;
  }
  return bits;
}

double ZControl::StyleZoomX() const { return 1.0; }

int32_t ZControl::RouteEvent(ZInputEvent& event) {
  if (PreviewEvent(event) != 0) return 1;
  if (OnEvent(event) != 0) return 1;
  for (ZControl* button : dialogButtons) {
    if (button->OnEvent(event) != 0) return 1;
  }
  return OnUnhandledEvent(event);
}

ZWindowClient* ZControl::FindDeepestChildAt(ZPoint point) {
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    ZControl* child = *it;
    if (!child->HasFlag(ZControlFlag::Visible) || !child->HasFlag(ZControlFlag::HitTestable) ||
        child->HasFlag(ZControlFlag::MouseTransparent)) {
      continue;
    }
    const ZPoint extent = child->OccupiedSize();
    const int32_t x = point.x - child->windowPosition.x;
    const int32_t y = point.y - child->windowPosition.y;
    if (x >= 0 && y >= 0 && x < extent.x && y < extent.y) return child->FindDeepestChildAt(point);
  }
  return this;
}

int32_t ZControl::DeliverEvent(ZInputEvent& event, bool passToWindow) {
  if (OnEvent(event) != 0) return 1;
  if (passToWindow && window != nullptr && window != this) return window->RouteEvent(event);
  return 0;
}

void ZControl::UpdateCursor() {
  ZNativeWindow* record = RecordOf(this);
  if (record == nullptr) return;
  ZPoint point;
  record->system.GetCursorPosInWindow(point, *window);
  record->system.SetCursor(*window, nullptr, GetCursorAt(point));
}

void ZControl::ReleaseHover() {
  SetFlag(ZControlFlag::Hovered, false);
  hoveredChild = nullptr;
}

void ZControl::ReleaseHoverTree() {
  if (hoveredChild != nullptr) hoveredChild->ReleaseHoverTree();
  ReleaseHover();
}

void ZControl::ActivateWindow() {
  if (window == nullptr) return;
  window->SetFlag(ZControlFlag::ActiveWindow, true);
}

void ZControl::Close() {
  if (window != nullptr && window->OnCloseRequest()) window->HideWindow();
}

bool ZControl::IsInputAllowed() const {
  // A window that owns a shown modal window passes no input.
  for (const ZControl* owned : ownedWindows) {
    if (owned->HasFlag(ZControlFlag::ModalWindow) && !owned->HasFlag(ZControlFlag::ModelessShown)) {
      return false;
    }
  }
  return true;
}

bool ZControl::DeliverDroppedFiles(const std::vector<ZString>& files) {
  return AcceptFiles(files) != 0;
}


