// The control's base behaviour of its overridable operations and its part as the window
// system's client. Styles, the layout pass, painting and input routing override or extend these
// where they are built; the base answers as a control without them.

#include <algorithm>

#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowPainter.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "io/ZXMLItem.h"

void ZControl::UpdateStyleMetrics() {
  effectiveLayoutBorder = layoutBorder;
  ZStyle* style = GetPaintStyle();
  if (style == nullptr) return;
  // Raised to the style's minimal border and to the default borders of the control's type.
  const ZPoint minimal = style->GetMinimalBorder(*this);
  const ZPoint typeBorders = style->GetDefaultLayoutBorders(*this);
  effectiveLayoutBorder = {std::max({layoutBorder.x, minimal.x, typeBorders.x}),
                           std::max({layoutBorder.y, minimal.y, typeBorders.y})};
}

void ZControl::AdjustLayoutSize(ZPoint&) {}

ZPoint ZControl::GetMinimalClientSize() { return {0, 0}; }

int32_t ZControl::ComputePlasticSize(int32_t, int32_t) {
  throw ZException(ZString(), "Service \"compute plastic control size\" is not implemented.",
                   ZException::kServiceNotOffered);
}

void ZControl::OnResize(ZPoint, ZPoint) {}

void ZControl::InvalidateArea(const ZRect&) { Invalidate(); }

bool ZControl::TakesValueInput() const { return false; }

void ZControl::OnCollapsedStateChanged(bool) {}

// Its listeners run when the GUI tick drains the global queue.
void ZControl::PostDeferredEvent() {
  ZControlEventPayload payload{nullptr, this, nullptr};
  changeEvents[2].Post(&ZEventQueue::Global(), payload);
}

// --- Window client ---

ZNativeWindow* ZControl::NativeRecord() const {
  return static_cast<ZNativeWindow*>(extensions.GetOwned(kNativeWindowTag));
}

void ZControl::SetNativeRecord(std::unique_ptr<ZNativeWindow> record) {
  ZWindows* windows = ZWindows::Instance();
  extensions.Remove(kNativeWindowTag);
  SetFlag(ZControlFlag::HasNativeWindow, record != nullptr);
  if (record == nullptr) {
    painter.reset();
    // After the record went: the last window out may take the window system's OpenGL with it.
    if (windows != nullptr) windows->RemoveOpenWindow(*this);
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
  // The window system's modal rules (close ends the loop) belong to a window in a modal run; one
  // shown modelessly closes on the window manager's close like any other.
  if (HasFlag(ZControlFlag::ModelessShown)) bits &= ~kModalWindow;
  return bits;
}

double ZControl::StyleZoomX() const {
  const ZStyle* style = GetPaintStyle();
  return style != nullptr ? style->ZoomX() : 1.0;
}
