#include "plugin/base/ZParameterInterpolator.h"

#include <algorithm>

#include "core/ZException.h"

int32_t ZParameterInterpolator::Limit(int32_t result, const ZAutomationEvent& event) noexcept {
  const int32_t first = event.points[0].position;
  return std::min(result, first >= 1 ? first : event.points[1].position);
}

int32_t ZParameterInterpolator::Prepare(int32_t n, int32_t& m, int32_t rampLength) noexcept {
  try {
    int32_t result = std::min(n, m);
    // Read before it is taken: a block with nothing requested stays off the locked exchange.
    const bool jump =
        jump_.load(std::memory_order_acquire) && jump_.exchange(false, std::memory_order_acq_rel);
    if (jump || events_.GetCount() == 0) {
      for (ZAutomationEvent* event = events_.GetHead(); event != nullptr; event = event->next)
        Apply(*event, event->LastValue());
      events_.Clear();
      return result;
    }
    if (events_.HasUnpositioned()) {
      events_.SetUnpositioned(false);
      for (ZAutomationEvent* event = events_.GetHead(); event != nullptr; event = event->next)
        if (event->points[1].position == ZAutomationEventList::kUnpositioned)
          event->points[1].position = n;
    }
    bool limited = false;
    for (ZAutomationEvent* event = events_.GetHead(); event != nullptr; event = event->next) {
      result = Limit(result, *event);
      limited = limited || event->blockLimit;
    }
    if (limited) {
      m = rampLength;
      result = std::min(result, rampLength);
    }
    for (ZAutomationEvent* event = events_.GetHead(); event != nullptr; event = event->next)
      Apply(*event, event->ValueNow());
    events_.SetRemainder(result < n ? n : 0);
    return result;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::InterpolationPrepare");
  }
  events_.SetRemainder(0);
  return kNoLimit;
}

int32_t ZParameterInterpolator::Process(int32_t h, int32_t m) noexcept {
  int32_t result = m;
  try {
    ZAutomationEvent* event = events_.GetHead();
    while (event != nullptr) {
      ZAutomationEvent* next = event->next;
      for (int32_t i = 0; i < event->pointCount; ++i) event->points[i].position -= h;
      Apply(*event, event->ValueNow());
      bool pending = false;
      bool dropped = false;
      while (true) {
        if (event->points[1].position >= 1) {
          result = Limit(result, *event);
          pending = true;
          break;
        }
        if (event->pointCount <= 2) break;
        event->DropFirstPoint();
        dropped = true;
      }
      // A sub-block that ran past a point continues on the next segment.
      if (pending && dropped) Apply(*event, event->ValueNow());
      if (!pending) {
        Apply(*event, event->points[1].value);
        events_.Release(event);
      }
      event = next;
    }
    events_.SetRemainder(events_.GetRemainder() - h);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::InterpolationProcess");
  }
  return result;
}

void ZParameterInterpolator::Finish() noexcept {
  try {
    ZAutomationEvent* event = events_.GetHead();
    while (event != nullptr) {
      ZAutomationEvent* next = event->next;
      Apply(*event, event->ValueNow());
      if (event->pointCount <= 2 && event->points[1].position < 1) events_.Release(event);
      event = next;
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::InterpolationFinish");
  }
  events_.SetRemainder(0);
}
