#include "plugin/base/ZGestureList.h"

#include <algorithm>

ZGestureList::ZGestureList(ZGestureHost& host, ZMillisecondClock clock)
    : host_(host), clock_(std::move(clock)) {}

std::vector<ZGestureList::Gesture>::iterator ZGestureList::FindLocked(int32_t index) {
  return std::find_if(gestures_.begin(), gestures_.end(),
                      [index](const Gesture& gesture) { return gesture.index == index; });
}

void ZGestureList::Publish() noexcept {
  const auto timed = std::count_if(gestures_.begin(), gestures_.end(),
                                   [](const Gesture& gesture) { return !gesture.held; });
  timed_.store(static_cast<int32_t>(timed), std::memory_order_release);
  open_.store(static_cast<int32_t>(gestures_.size()), std::memory_order_release);
}

bool ZGestureList::IsOpen(int32_t index) {
  ZLockGuard guard(lock_, true, true);
  return FindLocked(index) != gestures_.end();
}

bool ZGestureList::OpenLocked(int32_t index, bool held) {
  const int64_t now = clock_();
  auto found = FindLocked(index);
  if (found != gestures_.end()) {
    found->time = now;
    found->held = found->held || held;
    Publish();
    return false;
  }
  gestures_.push_back({index, now, held});
  Publish();
  return true;
}

void ZGestureList::BeginGesture(int32_t index) {
  ZLockGuard guard(lock_, true, true);
  if (!OpenLocked(index, false)) return;
  host_.OnGestureOpened();
  host_.BeginEdit(index);
}

void ZGestureList::HoldGesture(int32_t index) {
  ZLockGuard guard(lock_, true, true);
  if (OpenLocked(index, true)) host_.BeginEdit(index);
}

void ZGestureList::EndGesture(int32_t index) {
  ZLockGuard guard(lock_, true, true);
  auto found = FindLocked(index);
  if (found == gestures_.end()) return;
  gestures_.erase(found);
  Publish();
  host_.EndEdit(index);
}

void ZGestureList::EndAllGestures() {
  ZLockGuard guard(lock_, true, true);
  std::vector<Gesture> ended;
  ended.swap(gestures_);
  Publish();
  for (const Gesture& gesture : ended) host_.EndEdit(gesture.index);
}

void ZGestureList::EndExpiredGestures() {
  if (!HasTimedGestures()) return;
  ZLockGuard guard(lock_, true, true);
  const int64_t now = clock_();
  auto expired = [now](const Gesture& gesture) {
    const int64_t age = now - gesture.time;
    return !gesture.held && (age > kTimeoutMs || age < -kTimeoutMs);
  };
  for (auto it = gestures_.begin(); it != gestures_.end();) {
    if (!expired(*it)) {
      ++it;
      continue;
    }
    const int32_t index = it->index;
    it = gestures_.erase(it);
    Publish();
    host_.EndEdit(index);
  }
}
