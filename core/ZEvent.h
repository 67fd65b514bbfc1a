#pragma once

// Events: an event holds listeners (an object and one of its methods) and pending payloads. A
// sender calls the listeners at once (ExecuteImmediately) or posts a payload to an event queue
// (Post), from which the queue's owner later delivers it on its own thread. Nearly all posts go
// to the process-wide queue that the GUI timer drains on the GUI thread; this is how the audio
// and worker threads reach the GUI.
//
// Every event and every listener derives from ZEventLinks, which remembers the events an object
// listens to, so that destroying the object removes it from all of them. The global event lock
// guards every listener list, pending list, link list and queue; listener calls run without it,
// so a listener may post and add or remove listeners.
//
// A payload type begins with `ZEventQueue* queue`: the queue through which it is being
// delivered, null when it is delivered at once. The rest is the event's own data, copied by
// value.
//
// Every pending payload has exactly one entry in the queue it was posted to, whichever way it
// leaves (delivered by the queue or at once, cancelled, or its event or queue destroyed), so no
// queue ever holds an entry of an event that is gone.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/ZArray.h"
#include "core/ZFifoArray.h"
#include "core/ZException.h"
#include "core/ZGlobalEventLock.h"

class ZEventBase;
class ZEventQueue;

// Base of every object that takes part in events.
class ZEventLinks {
 public:
  ZEventLinks() = default;
  ZEventLinks(const ZEventLinks&) = delete;
  ZEventLinks& operator=(const ZEventLinks&) = delete;
  // Leaves every event first.
  virtual ~ZEventLinks();

  // Appends the event unless it is already linked.
  void AddLink(ZEventBase* event);
  // Removes the first link to the event.
  void RemoveLink(ZEventBase* event);
  // Detaches this object from every event it listens to.
  void DetachAll();

  int32_t LinkCount() const { return links_ != nullptr ? links_->count : 0; }

 private:
  // The links and their count in one heap block, made by the first link: most participants
  // (nearly every event of every parameter) never link to anything, so they carry one pointer.
  struct LinkBlock {
    int32_t count;
    int32_t capacity;
    ZEventBase** Links() noexcept { return reinterpret_cast<ZEventBase**>(this + 1); }
  };
  struct LinkBlockFree {
    void operator()(LinkBlock* block) const noexcept;
  };
  void RemoveLinkAt(int32_t index) noexcept;

  std::unique_ptr<LinkBlock, LinkBlockFree> links_;
};

// The event side that queues and links see.
class ZEventBase : public ZEventLinks {
 public:
  // Delivers the oldest pending payload to the listeners now and takes its queue entry.
  virtual void ExecutePendingEvent() = 0;
  // Drops every pending payload and this event's entries in every queue; keeps the listeners.
  virtual void CancelPendingEvents() = 0;
  // Removes every record of the listener.
  virtual void DetachListener(ZEventLinks* listener) = 0;

 protected:
  friend class ZEventQueue;
  // The queue took one of this event's entries: delivers the oldest payload posted to it.
  virtual void ExecuteQueuedEvent(ZEventQueue* queue) = 0;
  // The queue is going away and has dropped this event's entries: drops its payloads.
  virtual void DropQueuedEvents(ZEventQueue* queue) = 0;
};

// Events with pending payloads, in the order of posting: an event with three pending payloads
// stands in the queue three times.
class ZEventQueue {
 public:
  ZEventQueue() = default;
  ZEventQueue(const ZEventQueue&) = delete;
  ZEventQueue& operator=(const ZEventQueue&) = delete;
  // Cancels the payloads still queued here, so that no event refers to a queue that is gone.
  virtual ~ZEventQueue();

  // The process-wide queue.
  static ZEventQueue& Global();

  void AddEvent(ZEventBase* event);
  // Removes every entry of the event.
  void RemoveEvent(ZEventBase* event);
  // Removes the event's oldest entry.
  void RemoveOneEvent(ZEventBase* event);
  // Delivers the entries that were queued when the call began, oldest first; payloads posted
  // meanwhile wait for the next call. Off the audio thread, the notifications that audio blocks
  // parked are delivered (or posted) first.
  void ExecutePendingEvents();
  int32_t Count() const;

 private:
  ZFifoArray<ZArray<ZEventBase*, 32>> entries_;
};

// Listeners of an event without a filter: every record matches every payload.
struct ZNoEventFilter {
  template <class T>
  bool Matches(const T&) const {
    return true;
  }
  template <class T>
  void Apply(T&) const {}
};

namespace detail {

// Runs one listener call in its own handler: a ZException is swallowed, anything else is
// reported to the diagnostic sink with the scope text. True when the call returned normally.
template <class Call>
bool ZCallListener(Call&& call, bool pending) noexcept {
  try {
    call();
    return true;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(pending ? ZString("ZEvent::ExecutePendingEvent")
                                   : ZString("ZEvent::ExecuteImmediately"));
  }
  return false;
}

}  // namespace detail

// How many listener records an event of payload T keeps in its body before they spill to the
// heap. Payload types whose events are held by the ten thousand with one listener each (a
// parameter's) specialise it to 1.
template <class T>
inline constexpr int32_t kZEventInlineListeners = 2;

template <class T, class Filter = ZNoEventFilter>
class ZEvent : public ZEventBase {
  static_assert(std::is_trivially_copyable_v<T>, "payloads are copied by value");
  static_assert(std::is_same_v<decltype(T::queue), ZEventQueue*>,
                "a payload begins with its queue");
  static_assert(offsetof(T, queue) == 0, "a payload begins with its queue");

 public:
  ZEvent() = default;
  ~ZEvent() override;

  // Appends a listener record and links the event to the listener. The same listener and
  // method added twice are called twice.
  template <class L, class R>
  void AddListener(L* listener, R (L::*method)(T*), Filter filter = {}) {
    Add(listener, method, std::move(filter), false);
  }
  // The same, unless a record with this listener and method exists.
  template <class L, class R>
  void AddListenerOnce(L* listener, R (L::*method)(T*), Filter filter = {}) {
    Add(listener, method, std::move(filter), true);
  }

  // Queues a copy of the payload (its queue field set to the queue) and an entry in the queue.
  // Without listeners the payload is dropped and the result is false.
  bool Post(ZEventQueue* queue, const T& payload);

  // Calls the listeners with the payload on this thread; true when at least one call returned
  // normally. The listener count is read once, before the first call.
  bool ExecuteImmediately(T* payload) { return Deliver(payload, false); }

  void ExecutePendingEvent() override;
  void CancelPendingEvents() override;
  void DetachListener(ZEventLinks* listener) override;

  // A listener method that chains this event behind another: a payload that names a queue is
  // posted here through the same queue, one delivered at once is delivered at once.
  void Forward(T* payload) {
    if (payload->queue != nullptr)
      Post(payload->queue, *payload);
    else
      ExecuteImmediately(payload);
  }

  int32_t ListenerCount() const;
  int32_t PendingCount() const;

 protected:
  // Whether the room for pending payloads comes with the body (so that no post, not even an
  // audio block's, makes it) or with the first post, for an event that is delivered at once.
  virtual bool PendingRoomWithListeners() const noexcept { return true; }

 private:
  using Thunk = void (*)(ZEventLinks* listener, const unsigned char* method, T* payload);
  static constexpr size_t kMethodBytes = 2 * sizeof(void*);

  struct Record {
    [[no_unique_address]] Filter filter;
    ZEventLinks* listener;
    unsigned char method[kMethodBytes];
    Thunk thunk;
  };

  template <class L, class R>
  static void Invoke(ZEventLinks* listener, const unsigned char* bytes, T* payload) {
    R (L::*method)(T*);
    std::memcpy(&method, bytes, sizeof(method));
    (static_cast<L*>(listener)->*method)(payload);
  }

  template <class L, class R>
  void Add(L* listener, R (L::*method)(T*), Filter filter, bool once);
  bool Deliver(T* payload, bool pending);
  void ExecuteQueuedEvent(ZEventQueue* queue) override;
  void DropQueuedEvents(ZEventQueue* queue) override;
  // Removes this event's entries from every queue a pending payload names.
  void RemoveQueueEntries();
  void UnlinkAll();

  using Pending = ZFifoArray<ZAlignedSmallArray<T, 1>>;
  // The listener records and the room for pending payloads, made with the first listener: most
  // events never get one, and a post without listeners is dropped, so an audio-thread post
  // never makes them. Kept until the event goes.
  struct Body {
    ZArray<Record, kZEventInlineListeners<T>> listeners;
    std::unique_ptr<Pending> pending;
  };
  // The pending payloads, or null while there is no room for them; under the global lock.
  Pending* PendingRoom() const noexcept {
    return body_ != nullptr ? body_->pending.get() : nullptr;
  }

  std::unique_ptr<Body> body_;
};

namespace detail {

// An event that is delivered at once only (a parameter's change, edit and notice events, held
// by the ten thousand): its body leaves out the room for pending payloads, which a post, should
// one come, makes then. Never posted from an audio block.
template <class T, class Filter = ZNoEventFilter>
class ZImmediateEvent final : public ZEvent<T, Filter> {
 protected:
  bool PendingRoomWithListeners() const noexcept override { return false; }
};

}  // namespace detail

template <class T, class Filter>
template <class L, class R>
void ZEvent<T, Filter>::Add(L* listener, R (L::*method)(T*), Filter filter, bool once) {
  static_assert(std::is_base_of_v<ZEventLinks, L>, "listeners derive from ZEventLinks");
  static_assert(sizeof(method) <= kMethodBytes);
  unsigned char bytes[kMethodBytes] = {};
  std::memcpy(bytes, &method, sizeof(method));
  const Thunk thunk = &Invoke<L, R>;
  ZGlobalEventGuard guard;
  if (body_ == nullptr) body_ = std::make_unique<Body>();
  if (body_->pending == nullptr && PendingRoomWithListeners())
    body_->pending = std::make_unique<Pending>();
  auto& listeners = body_->listeners;
  if (once) {
    for (const Record& record : listeners)
      if (record.listener == listener && record.thunk == thunk &&
          std::memcmp(record.method, bytes, kMethodBytes) == 0)
        return;
  }
  Record& record =
      listeners.Emplace(listeners.Count(), Record{std::move(filter), listener, {}, thunk});
  std::memcpy(record.method, bytes, kMethodBytes);
  try {
    listener->AddLink(this);
  } catch (...) {
    // A record without its link back would outlive the listener.
    listeners.RemoveAt(listeners.Count() - 1, false, false);
    throw;
  }
}

template <class T, class Filter>
bool ZEvent<T, Filter>::Post(ZEventQueue* queue, const T& payload) {
  ZGlobalEventGuard guard;
  if (body_ == nullptr || body_->listeners.Count() == 0) return false;
  if (body_->pending == nullptr) body_->pending = std::make_unique<Pending>();
  T& queued = body_->pending->Append(payload);
  queued.queue = queue;
  queue->AddEvent(this);
  return true;
}

template <class T, class Filter>
bool ZEvent<T, Filter>::Deliver(T* payload, bool pending) {
  bool delivered = false;
  int32_t count;
  {
    ZGlobalEventGuard guard;
    if (body_ == nullptr) return false;
    count = body_->listeners.Count();
  }
  for (int32_t i = 0; i < count; ++i) {
    ZEventLinks* listener;
    unsigned char method[kMethodBytes];
    Thunk thunk;
    {
      // Records may go while the delivery runs: never read past the ones that remain.
      ZGlobalEventGuard guard;
      if (i >= body_->listeners.Count()) break;
      const Record& record = body_->listeners[i];
      if (!record.filter.Matches(*payload)) continue;
      record.filter.Apply(*payload);
      listener = record.listener;
      std::memcpy(method, record.method, kMethodBytes);
      thunk = record.thunk;
    }
    if (detail::ZCallListener([&] { thunk(listener, method, payload); }, pending)) delivered = true;
  }
  return delivered;
}

template <class T, class Filter>
void ZEvent<T, Filter>::ExecutePendingEvent() {
  T payload;
  {
    ZGlobalEventGuard guard;
    Pending* pending = PendingRoom();
    if (pending == nullptr || pending->Count() == 0) return;
    payload = (*pending)[0];
    pending->RemoveAt(0);
    payload.queue->RemoveOneEvent(this);
  }
  Deliver(&payload, true);
}

template <class T, class Filter>
void ZEvent<T, Filter>::ExecuteQueuedEvent(ZEventQueue* queue) {
  T payload;
  {
    ZGlobalEventGuard guard;
    if (PendingRoom() == nullptr) return;
    Pending& pending = *PendingRoom();
    int32_t i = 0;
    while (i < pending.Count() && pending[i].queue != queue) ++i;
    if (i == pending.Count()) return;
    payload = pending[i];
    pending.RemoveAt(i);
  }
  Deliver(&payload, true);
}

template <class T, class Filter>
void ZEvent<T, Filter>::DropQueuedEvents(ZEventQueue* queue) {
  ZGlobalEventGuard guard;
  if (PendingRoom() == nullptr) return;
  Pending& pending = *PendingRoom();
  for (int32_t i = pending.Count() - 1; i >= 0; --i)
    if (pending[i].queue == queue) pending.RemoveAt(i);
}

template <class T, class Filter>
void ZEvent<T, Filter>::RemoveQueueEntries() {
  if (PendingRoom() == nullptr) return;
  const Pending& pending = *PendingRoom();
  for (int32_t i = 0; i < pending.Count(); ++i) {
    ZEventQueue* queue = pending[i].queue;
    bool seen = false;
    for (int32_t j = 0; j < i && !seen; ++j) seen = pending[j].queue == queue;
    if (!seen) queue->RemoveEvent(this);
  }
}

template <class T, class Filter>
void ZEvent<T, Filter>::CancelPendingEvents() {
  ZGlobalEventGuard guard;
  if (PendingRoom() == nullptr) return;
  RemoveQueueEntries();
  PendingRoom()->Clear();
}

template <class T, class Filter>
void ZEvent<T, Filter>::DetachListener(ZEventLinks* listener) {
  ZGlobalEventGuard guard;
  if (body_ == nullptr) return;
  auto& listeners = body_->listeners;
  bool removed = false;
  for (int32_t i = listeners.Count() - 1; i >= 0; --i) {
    if (listeners[i].listener == listener) {
      listeners.RemoveAt(i, false, true);
      removed = true;
    }
  }
  if (removed) listener->RemoveLink(this);
}

template <class T, class Filter>
void ZEvent<T, Filter>::UnlinkAll() {
  ZGlobalEventGuard guard;
  if (body_ == nullptr) return;
  RemoveQueueEntries();
  for (const Record& record : body_->listeners) record.listener->RemoveLink(this);
  body_->listeners.Clear(false);
  if (PendingRoom() != nullptr) PendingRoom()->Clear();
}

template <class T, class Filter>
ZEvent<T, Filter>::~ZEvent() {
  const Pending* pending = PendingRoom();
  const bool pendingLeft = pending != nullptr && pending->Count() > 0;
  if (body_ != nullptr && (pendingLeft || body_->listeners.Count() > 0)) UnlinkAll();
}

template <class T, class Filter>
int32_t ZEvent<T, Filter>::ListenerCount() const {
  ZGlobalEventGuard guard;
  return body_ != nullptr ? body_->listeners.Count() : 0;
}

template <class T, class Filter>
int32_t ZEvent<T, Filter>::PendingCount() const {
  ZGlobalEventGuard guard;
  return PendingRoom() != nullptr ? PendingRoom()->Count() : 0;
}
