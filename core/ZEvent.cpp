#include "core/ZEvent.h"

#include "core/ZAudioThreadScope.h"
#include "core/ZParkedEventSource.h"

// An object that listens to nothing leaves without the lock, as an event without listeners
// does: temporaries made on the audio thread never wait for it.
ZEventLinks::~ZEventLinks() {
  if (links_.Count() > 0) DetachAll();
  links_.Clear(true);
}

void ZEventLinks::AddLink(ZEventBase* event) {
  ZGlobalEventGuard guard;
  for (ZEventBase* linked : links_)
    if (linked == event) return;
  links_.Append(event);
}

// From the back: an object that listens to thousands of events (a plug-in to its parameters)
// mostly loses them in the reverse order it gained them, as members are destroyed, and an event
// is linked once, so the last link to it is the first.
void ZEventLinks::RemoveLink(ZEventBase* event) {
  ZGlobalEventGuard guard;
  for (int32_t i = links_.Count() - 1; i >= 0; --i) {
    if (links_[i] == event) {
      links_.RemoveAt(i, true, true);
      return;
    }
  }
}

void ZEventLinks::DetachAll() {
  ZGlobalEventGuard guard;
  // Last first, so that no removal moves the links before it.
  while (links_.Count() > 0) {
    const int32_t last = links_.Count() - 1;
    ZEventBase* event = links_[last];
    event->DetachListener(this);
    // An event that holds no record of this object any more drops the link here, so the loop
    // always ends.
    if (links_.Count() == last + 1 && links_[last] == event) links_.RemoveAt(last, true, true);
  }
}

// Never destroyed: events in static objects are destroyed last and still remove their entries.
ZEventQueue& ZEventQueue::Global() {
  static ZEventQueue* const queue = new ZEventQueue;
  return *queue;
}

ZEventQueue::~ZEventQueue() {
  ZGlobalEventGuard guard;
  while (entries_.Count() > 0) {
    ZEventBase* event = entries_[0];
    RemoveEvent(event);
    event->DropQueuedEvents(this);
  }
  entries_.Clear();
}

void ZEventQueue::AddEvent(ZEventBase* event) {
  ZGlobalEventGuard guard;
  entries_.Append(event);
}

void ZEventQueue::RemoveEvent(ZEventBase* event) {
  ZGlobalEventGuard guard;
  for (int32_t i = entries_.Count() - 1; i >= 0; --i)
    if (entries_[i] == event) entries_.RemoveAt(i);
}

void ZEventQueue::RemoveOneEvent(ZEventBase* event) {
  ZGlobalEventGuard guard;
  for (int32_t i = 0; i < entries_.Count(); ++i) {
    if (entries_[i] == event) {
      entries_.RemoveAt(i);
      return;
    }
  }
}

void ZEventQueue::ExecutePendingEvents() {
  // What audio blocks parked goes first: some of it posts to this queue.
  if (!ZAudioThreadScope::Active()) ZParkedEventSource::FlushAll();
  int32_t count;
  {
    ZGlobalEventGuard guard;
    count = entries_.Count();
  }
  for (int32_t i = 0; i < count; ++i) {
    ZEventBase* event;
    {
      ZGlobalEventGuard guard;
      if (entries_.Count() == 0) return;
      event = entries_[0];
      entries_.RemoveAt(0);
    }
    event->ExecuteQueuedEvent(this);
  }
}

int32_t ZEventQueue::Count() const {
  ZGlobalEventGuard guard;
  return entries_.Count();
}
