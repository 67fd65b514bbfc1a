#include "core/ZEvent.h"

#include <new>

#include "core/ZAudioThreadScope.h"
#include "core/ZParkedEventSource.h"

static_assert(sizeof(ZEventLinks) == 2 * sizeof(void*));

// An object that listens to nothing leaves without the lock, as an event without listeners
// does: temporaries made on the audio thread never wait for it.
ZEventLinks::~ZEventLinks() {
  // The block, not its count: the last link taken elsewhere frees it.
  if (links_ != nullptr) DetachAll();
}

void ZEventLinks::LinkBlockFree::operator()(LinkBlock* block) const noexcept {
  ::operator delete(block);
}

void ZEventLinks::AddLink(ZEventBase* event) {
  static_assert(sizeof(LinkBlock) % alignof(ZEventBase*) == 0, "links follow the header");
  ZGlobalEventGuard guard;
  const int32_t count = LinkCount();
  if (count > 0) {
    ZEventBase* const* links = links_->Links();
    for (int32_t i = 0; i < count; ++i)
      if (links[i] == event) return;
  }
  if (links_ == nullptr || count == links_->capacity) {
    // Two links fill the smallest heap chunk; then the room doubles.
    const int32_t capacity = count == 0 ? 2 : 2 * count;
    void* storage = ::operator new(sizeof(LinkBlock) + sizeof(ZEventBase*) * capacity);
    std::unique_ptr<LinkBlock, LinkBlockFree> block(new (storage) LinkBlock{count, capacity});
    if (count > 0) std::memcpy(block->Links(), links_->Links(), sizeof(ZEventBase*) * count);
    links_ = std::move(block);
  }
  links_->Links()[links_->count++] = event;
}

// Keeps the order of the others; the last link gone frees the block.
void ZEventLinks::RemoveLinkAt(int32_t index) noexcept {
  ZEventBase** links = links_->Links();
  std::memmove(links + index, links + index + 1, sizeof(ZEventBase*) * (links_->count - index - 1));
  if (--links_->count == 0) links_.reset();
}

// From the back: an object that listens to thousands of events (a plug-in to its parameters)
// mostly loses them in the reverse order it gained them, as members are destroyed, and an event
// is linked once, so the last link to it is the first.
void ZEventLinks::RemoveLink(ZEventBase* event) {
  ZGlobalEventGuard guard;
  for (int32_t i = LinkCount() - 1; i >= 0; --i) {
    if (links_->Links()[i] == event) {
      RemoveLinkAt(i);
      return;
    }
  }
}

void ZEventLinks::DetachAll() {
  ZGlobalEventGuard guard;
  // Last first, so that no removal moves the links before it.
  while (LinkCount() > 0) {
    const int32_t last = LinkCount() - 1;
    ZEventBase* event = links_->Links()[last];
    event->DetachListener(this);
    // An event that holds no record of this object any more drops the link here, so the loop
    // always ends.
    if (LinkCount() == last + 1 && links_->Links()[last] == event) RemoveLinkAt(last);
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
