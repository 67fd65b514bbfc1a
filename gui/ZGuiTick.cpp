#include "gui/ZGuiTick.h"

#include "core/ZEvent.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "platform/FloatingPointMode.h"

void RunGuiTick(const std::function<void()>& work,
                const std::function<std::vector<ZControl*>()>& windows) {
  platform::SetDenormalsToZero();
  if (work) work();
  ZEventQueue::Global().ExecutePendingEvents();
  if (ZWindows* gui = ZWindows::Instance()) gui->InvalidateQueued();
  // A copy: a window may close while its region is flushed.
  for (ZControl* window : windows()) window->FlushDirtyRegion();
}
