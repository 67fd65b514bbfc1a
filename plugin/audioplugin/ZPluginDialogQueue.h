#pragma once
// Dialogs that plug-in code running on a host thread (a state load, for one) asks the editor to
// show. Such code never shows a modal dialog itself: it would block the host's thread, which may
// hold the plug-in's locks. The request is queued here and the Posted event goes to the GUI
// thread's event queue, whose listener takes the requests and shows them.

#include <cstdint>
#include <deque>

#include "core/ZEvent.h"
#include "core/ZLockable.h"
#include "core/ZString.h"
#include "plugin/base/ZPluginObject.h"

struct ZPluginDialogRequest {
  ZString title;
  ZString text;
  // The caption of the single button, with its standard icon number and placement.
  ZString button;
  int32_t icon = 0;
  int32_t iconPlacement = 0;
  int32_t captionFlags = 0;
};

class ZPluginDialogQueue {
 public:
  ZPluginDialogQueue() = default;
  ZPluginDialogQueue(const ZPluginDialogQueue&) = delete;
  ZPluginDialogQueue& operator=(const ZPluginDialogQueue&) = delete;

  // [any thread] Queues the request and posts Posted (sender: the plug-in) to queue.
  void Post(ZPluginDialogRequest request, ZPluginObject* sender, ZEventQueue* queue);
  // [GUI thread] The oldest request; false when none is waiting.
  bool TakeNext(ZPluginDialogRequest& request);
  int32_t Count();

  ZEvent<ZPluginEvent> Posted;

 private:
  ZCriticalSection lock_;
  std::deque<ZPluginDialogRequest> requests_;
};
