#include "plugin/base/ZAutomationEventList.h"

#include <algorithm>
#include <cmath>

double ZAutomationEvent::ValueNow() const noexcept {
  const ZAutomationPoint& p0 = points[0];
  const ZAutomationPoint& p1 = points[1];
  if (p0.position >= 1) return p0.value;
  if (p1.position <= 0) return p1.value;
  const double span = static_cast<double>(p1.position) - p0.position;
  const double value = p0.value + (p1.value - p0.value) * (-static_cast<double>(p0.position)) / span;
  return std::clamp(value, 0.0, 1.0);
}

void ZAutomationEvent::DropFirstPoint() noexcept {
  std::copy(points + 1, points + pointCount, points);
  --pointCount;
}

ZAutomationEvent* ZAutomationEventList::Find(int32_t parameter) const noexcept {
  for (ZAutomationEvent* event = head_; event != nullptr; event = event->next)
    if (event->parameter == parameter) return event;
  return nullptr;
}

ZAutomationEvent* ZAutomationEventList::Acquire() {
  ZAutomationEvent* event = freeHead_;
  if (event != nullptr) {
    freeHead_ = event->next;
    if (freeHead_ != nullptr) freeHead_->previous = nullptr; else freeTail_ = nullptr;
    --freeCount_;
  } else {
    storage_.push_back(std::make_unique<ZAutomationEvent>());
    event = storage_.back().get();
  }
  event->previous = nullptr;
  event->next = head_;
  if (head_ != nullptr) head_->previous = event; else tail_ = event;
  head_ = event;
  ++count_;
  return event;
}

void ZAutomationEventList::Release(ZAutomationEvent* event) noexcept {
  if (event->previous != nullptr) event->previous->next = event->next; else head_ = event->next;
  if (event->next != nullptr) event->next->previous = event->previous; else tail_ = event->previous;
  --count_;
  event->next = nullptr;
  event->previous = freeTail_;
  if (freeTail_ != nullptr) freeTail_->next = event; else freeHead_ = event;
  freeTail_ = event;
  ++freeCount_;
}

void ZAutomationEventList::Discard(int32_t parameter) noexcept {
  if (ZAutomationEvent* event = Find(parameter)) Release(event);
}

void ZAutomationEventList::Clear() noexcept {
  while (head_ != nullptr) Release(head_);
  remainder_ = 0;
  unpositioned_ = false;
}

void ZAutomationEventList::AddPoint(ZAutomationEvent& event, int32_t position,
                                    double value) noexcept {
  if (position == kUnpositioned) {
    // Without a position the change ends the ramp: it replaces whatever was to follow.
    event.points[1] = {position, value};
    event.pointCount = 2;
    return;
  }
  if (event.pointCount >= ZAutomationEvent::kMaxPoints) {
    event.points[ZAutomationEvent::kMaxPoints - 1] = {position, value};
    return;
  }
  int32_t k = 0;
  while (k < event.pointCount && event.points[k].position < position) ++k;
  if (k < event.pointCount - 1 && event.points[k].position == position) ++k;
  // Point 0 is where the ramp starts; it stays.
  k = std::max(k, 1);
  event.pointCount = static_cast<int8_t>(k + 1);
  event.points[k] = {position, value};
}

void ZAutomationEventList::Schedule(int32_t parameter, int32_t position, double value,
                                    double appliedValue, bool blockLimit) {
  if (position == kUnpositioned) unpositioned_ = true;
  if (ZAutomationEvent* event = Find(parameter)) {
    AddPoint(*event, position, value);
    return;
  }
  if (std::fabs(appliedValue - value) < kValueTolerance) return;
  ZAutomationEvent* event = Acquire();
  event->parameter = parameter;
  event->pointCount = 2;
  event->blockLimit = blockLimit;
  event->points[0] = {0, appliedValue};
  event->points[1] = {position, value};
}
