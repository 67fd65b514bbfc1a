// The message loops, invalidation and painting of ZWindowSystem.

#include <algorithm>
#include <utility>

#include "draw/ZBitmap.h"
#include "draw/ZDeviceContext.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowClient.h"
#include "gui/ZWindowSystem.h"
#include "platform/Fiber.h"

using platform::NativeEvent;
using platform::NativeEventKind;

bool ZWindowSystem::Dispatch(const NativeEvent& event) {
  switch (event.kind) {
    case NativeEventKind::Quit:
      quit_ = true;
      return false;
    case NativeEventKind::Wake:
    case NativeEventKind::EndModal:  // for a loop that has already ended
      return false;
    case NativeEventKind::ShowRequest:
      for (const auto& [handle, record] : records_) {
        if (reinterpret_cast<uintptr_t>(&record->window) == event.target) {
          services_.Show(handle);
          break;
        }
      }
      return false;
    default: {
      NativeEvent copy = event;
      WindowProc(copy);
      return event.kind == NativeEventKind::Paint;
    }
  }
}

std::atomic<int32_t>& ZWindowSystem::MessagePumping() noexcept {
  static std::atomic<int32_t> counter{1};
  return counter;
}

int32_t ZWindowSystem::ProcessPendingMessages() {
  if (MessagePumping().load(std::memory_order_acquire) == 0) return 0;
  ZMessageLoopGuard guard(loopCounter_);
  int32_t count = 0;
  int32_t paintRun = 0;
  NativeEvent event;
  while (count < kMaxMessagesPerPump && services_.NextEvent(event)) {
    const bool paint = Dispatch(event);
    ++count;
    paintRun = paint ? paintRun + 1 : 0;
    // A run of paints does not keep the caller here.
    if (paintRun >= kMaxPaintOrTimerRun) break;
  }
  return count;
}

void ZWindowSystem::WaitForWork(bool idlingHosts) {
  timers_.RunDue(services_.NowMs());
  int32_t wait = timers_.MsUntilNext(services_.NowMs());
  // Only a modal loop idles the hosts: elsewhere nothing pending means no wake.
  if (idlingHosts && !modalIdles_.empty() && (wait < 0 || wait > kModalIdleMs))
    wait = kModalIdleMs;
  services_.WaitForEvent(wait);
}

void ZWindowSystem::AddModalIdle(const void* owner, std::function<void()> idle) {
  RemoveModalIdle(owner);
  modalIdles_.emplace_back(owner, std::move(idle));
}

void ZWindowSystem::RemoveModalIdle(const void* owner) {
  std::erase_if(modalIdles_, [owner](const auto& entry) { return entry.first == owner; });
}

void ZWindowSystem::IdleHosts() {
  if (modalIdles_.empty() || inHostIdle_) return;
  struct Inside {
    bool& flag;
    explicit Inside(bool& f) : flag(f) { flag = true; }
    ~Inside() { flag = false; }
  } inside{inHostIdle_};
  // A copy: a host's idle may close an editor, and its entry with it.
  const auto idles = modalIdles_;
  for (const auto& [owner, idle] : idles) idle();
}

void ZWindowSystem::RunModalLoop(ZWindowClient& window) {
  static int64_t lastRun = 0;
  ZNativeWindow* record = FindRecord(window);
  const int64_t run = ++lastRun;
  const int64_t outer = record != nullptr ? record->modalRun.load() : 0;
  if (record != nullptr) record->modalRun = run;
  struct Restore {
    ZWindowSystem& system;
    ZWindowClient& window;
    int64_t outer;
    ~Restore() {
      if (ZNativeWindow* r = system.FindRecord(window)) r->modalRun = outer;
    }
  } restore{*this, window, outer};
  platform::Fiber* const fiber = platform::Fiber::Current();
  const bool handsOver = fiber != nullptr && (handingFiber_ == nullptr || handingFiber_ == fiber);
  struct Handing {
    const void*& fiber;
    const void* outer;
    ~Handing() { fiber = outer; }
  } handing{handingFiber_, std::exchange(handingFiber_, handsOver ? fiber : handingFiber_)};
  modalLoopStart_ = services_.NowMs();
  NativeEvent event;
  // Dispatches since the fiber last handed the host its thread back, and paints in a row: when
  // paints take longer than the tick that asks for the next one, events never run out, and the
  // host's loop must still turn, at the bounds of a pump.
  int32_t turn = 0;
  int32_t paintRun = 0;
  while (window.ModalResult() == 0 && !quit_) {
    // The fiber's owner goes (the host closes the editor): the window answers as if cancelled.
    if (fiber != nullptr && fiber->Unwinding()) {
      window.SetModalResult(kCancelledResult);
      break;
    }
    // While this loop runs the host's timer reaches the GUI tick only through it (at most by
    // resuming its fiber): the loop runs the tick, also while events keep coming, so the modal
    // window repaints as it changes.
    timers_.RunDue(services_.NowMs());
    IdleHosts();
    const bool pending =
        (!handsOver || (turn < kMaxMessagesPerPump && paintRun < kMaxPaintOrTimerRun)) &&
        services_.NextEvent(event);
    if (!pending) {
      if (handsOver) {
        fiber->Suspend();
        turn = 0;
        paintRun = 0;
      } else {
        WaitForWork(true);
      }
      continue;
    }
    if (event.kind == NativeEventKind::EndModal &&
        event.target == reinterpret_cast<uintptr_t>(&window) && event.pointerId == run) {
      return;
    }
    const bool paint = Dispatch(event);
    ++turn;
    paintRun = paint ? paintRun + 1 : 0;
  }
}

void ZWindowSystem::PostEndModal(ZWindowClient& window, int32_t result) {
  if (window.ModalResult() != 0) return;
  window.SetModalResult(result);
  PostEndRequest(window);
}

void ZWindowSystem::PostEndRequest(ZWindowClient& window) {
  NativeEvent end;
  end.kind = NativeEventKind::EndModal;
  end.target = reinterpret_cast<uintptr_t>(&window);
  ZNativeWindow* record = FindRecord(window);
  end.pointerId = record != nullptr ? record->modalRun.load() : 0;
  services_.PostEvent(std::move(end));
}

void ZWindowSystem::RunMessageLoop() {
  ZMessageLoopGuard guard(loopCounter_);
  quit_ = false;
  NativeEvent event;
  while (!quit_) {
    if (services_.NextEvent(event)) {
      Dispatch(event);
    } else {
      WaitForWork(false);
    }
  }
}

void ZWindowSystem::QuitMessageLoop() {
  NativeEvent quit;
  quit.kind = NativeEventKind::Quit;
  services_.PostEvent(std::move(quit));
}

void ZWindowSystem::OnHostTick() {
  timers_.RunDue(services_.NowMs());
  ProcessPendingMessages();
}

void ZWindowSystem::InvalidateRect(ZWindowClient& window, const ZRect* rect) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  const ZPoint size = window.PaintSize();
  const ZRect whole{0, 0, size.x - 1, size.y - 1};
  const bool pending = !record->invalid.IsEmpty();
  record->invalid = record->invalid.Union(rect != nullptr ? rect->Intersect(whole) : whole);
  if (pending || record->invalid.IsEmpty()) return;
  // One paint event stands for all invalidations until it is handled.
  NativeEvent expose;
  expose.kind = NativeEventKind::Paint;
  expose.window = record->handle;
  services_.PostEvent(std::move(expose));
}

void ZWindowSystem::UpdateWindow(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0 || record->invalid.IsEmpty()) return;
  const ZRect update = record->invalid;
  record->invalid = ZRect{};
  OnPaintMessage(window, update);
}

void ZWindowSystem::OnPaintMessage(ZWindowClient& window, const ZRect& update) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0 || update.IsEmpty()) return;
  const ZPoint size = window.PaintSize();
  ZBitmap& buffer = record->backBuffer;
  if (record->glDrawer.HasContext()) {
    if (record->glDrawer.BeginFrame(ZSize{std::max(size.x, 0), std::max(size.y, 0)}, 1.0, 1.0)) {
      window.PerformPaintDispatch(buffer);
      record->glDrawer.EndFrame();
      return;
    }
    // A context that cannot be made current is given up: the software drawer paints from now on.
    record->glDrawer.ReleaseContext();
    window.SetFullRepaint(false);
  }
  ZRect area = update;
  const ZSize wanted = size.x > 0 && size.y > 0 ? ZSize{size.x, size.y} : ZSize{};
  if (buffer.Size() != wanted) {
    buffer.SetSizeSystem(wanted);
    window.InvalidateAll();
    area = buffer.Bounds();
  }
  window.PerformPaintDispatch(buffer);
  area = area.Intersect(buffer.Bounds());
  if (area.IsEmpty()) return;
  ZDeviceContext paint(record->handle);
  ZDeviceContext memory;
  memory.CreateCompatible(paint);
  memory.SelectObject(buffer.SystemBitmap());
  paint.BitBlt(area.x1, area.y1, area.Width(), area.Height(), memory, area.x1, area.y1,
               ZSystemGraphics::kSourceCopy);
  memory.RestoreObject(buffer.SystemBitmap());
}

ZDrawer* ZWindowSystem::GetDrawer(ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr) return nullptr;
  if (record->glDrawer.HasContext()) return &record->glDrawer;
  record->drawer.SetClipRect(record->backBuffer.Bounds());
  return &record->drawer;
}

bool ZWindowSystem::GetScreenShot(ZWindowClient& window, ZBitmap& image) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return false;
  for (int32_t pass = 0; pass < 2; ++pass) {
    InvalidateRect(window, nullptr);
    UpdateWindow(window);
  }
  if (record->glDrawer.HasContext()) {
    record->glDrawer.GetScreenShot(image);
    return true;
  }
  image.Recreate(record->backBuffer);
  image.SetAlpha(0xFF);
  return true;
}
