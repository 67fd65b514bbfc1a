// Drag and drop inside the toolkit (one drag per process, kept in ZWindows) and files dropped on
// a window from other programs.

#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"

// The parent decides with the same arguments.
bool ZControl::DragOver(ZControl* source, const ZString& payload, ZPoint point) {
  return parent != nullptr && parent->DragOver(source, payload, point);
}

bool ZControl::Drop(ZControl* source, const ZString& payload, ZPoint point) {
  return parent != nullptr && parent->Drop(source, payload, point);
}

void ZControl::DragFinished(ZControl*, const ZString&, ZPoint, bool) {}

bool ZControl::AcceptFiles(const std::vector<ZString>& files) {
  return parent != nullptr && parent->AcceptFiles(files);
}

void ZControl::StartDragDrop(ZControl* source, const ZString& payload,
                             const std::vector<ZString>& files) {
  try {
    ZWindows* gui = ZWindows::Instance();
    if (gui == nullptr) return;
    gui->dragPayload = payload;
    gui->dragSource = source;
    // From now on the mouse events go to the control under the mouse.
    if (source != nullptr) {
      source->capturedChild = nullptr;
      source->ReleaseCaptureUpward();
      // After the release: the window holds the pointer again, for the drag alone.
      if (ZNativeWindow* record = source->window != nullptr ? source->window->NativeRecord() : nullptr;
          record != nullptr && !files.empty()) {
        record->system.StartDragOut(*source->window, files);
      }
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZControl::StartDragDrop");
  }
}

void ZControl::FinishDragDrop(ZControl* target, const ZInputEvent& release) {
  try {
    ZWindows* gui = ZWindows::Instance();
    if (gui == nullptr || target == nullptr) return;
    ZControl* source = gui->dragSource;
    gui->dragSource = nullptr;
    if (source != nullptr) {
      const ZPoint p{release.point.x - target->windowPosition.x,
                     release.point.y - target->windowPosition.y};
      const bool accepted = target->Drop(source, ZString(gui->dragPayload), p);
      source->DragFinished(target, ZString(gui->dragPayload), p, accepted);
      source->SetFlag(ZControlFlag::LeftPressed, false);
      source->ReleaseCaptureUpward();
      source->Invalidate();
    }
    target->SetFlag(ZControlFlag::LeftPressed, false);
    target->ReleaseCaptureUpward();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZControl::FinishDragDrop");
  }
}

bool ZControl::UpdateDropTargetFlag() {
  const auto search = [](auto&& self, const ZControl& control) -> bool {
    for (const ZControl* child : control.children) {
      if (child->HasFlag(ZControlFlag::AcceptsDroppedFiles) || self(self, *child)) return true;
    }
    return false;
  };
  const bool found = search(search, *this);
  if (found && window != nullptr) window->SetFlag(ZControlFlag::AcceptsDroppedFiles, true);
  return found;
}

bool ZControl::IsInputAllowed() const {
  if (!HandlesMessages()) return false;
  if (context != nullptr && context->exclusiveWindow != nullptr) {
    return context->exclusiveWindow == this;
  }
  const ZControl* modal = DeepestModalWindow();
  return modal == nullptr || modal == this;
}

ZControl* ZControl::DeepestModalWindow() const {
  const ZControl* from = this;
  if (!HasFlag(ZControlFlag::ModalWindow)) {
    for (const ZControl* owner = ownerWindow; owner != nullptr; owner = owner->ownerWindow) {
      if (owner->HasFlag(ZControlFlag::ModalWindow)) {
        from = owner;
        break;
      }
    }
  }
  ZControl* modal = nullptr;
  for (ZControl* next = from->FindModalOwnedWindow(); next != nullptr;
       next = next->FindModalOwnedWindow()) {
    modal = next;
  }
  return modal;
}

bool ZControl::DeliverDroppedFiles(const std::vector<ZString>& files) {
  if (!IsInputAllowed()) return false;
  for (ZControl* c = FindDeepestChildAt(GetCursorPosition(), true); c != nullptr; c = c->parent) {
    if (c->HasFlag(ZControlFlag::AcceptsDroppedFiles)) return c->AcceptFiles(files);
  }
  return false;
}
