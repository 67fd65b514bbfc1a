#include "plugin/audioplugin/ZPluginDialogQueue.h"

#include <utility>

void ZPluginDialogQueue::Post(ZPluginDialogRequest request, ZPluginObject* sender,
                              ZEventQueue* queue) {
  {
    const ZLockGuard guard(lock_, true, true);
    requests_.push_back(std::move(request));
  }
  Posted.Post(queue, ZPluginEvent{nullptr, sender, nullptr});
}

bool ZPluginDialogQueue::TakeNext(ZPluginDialogRequest& request) {
  const ZLockGuard guard(lock_, true, true);
  if (requests_.empty()) return false;
  request = std::move(requests_.front());
  requests_.pop_front();
  return true;
}

int32_t ZPluginDialogQueue::Count() {
  const ZLockGuard guard(lock_, true, true);
  return static_cast<int32_t>(requests_.size());
}
