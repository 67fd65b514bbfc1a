#include "core/ZParkedEventSource.h"

#include "core/ZGlobalEventLock.h"

// The list is a lock-free stack that parking threads push onto and a flush takes whole. A
// source is in it exactly while its bits are non-zero: only the thread that turns them from zero
// links it, and a flush unlinks a source before it clears them. Flushes and leaving sources take
// the global event lock, so they never see each other's half-done work.
class ZParkedEventList {
 public:
  static void Push(ZParkedEventSource* source) noexcept {
    ZParkedEventSource* head = head_.load(std::memory_order_relaxed);
    do {
      source->next_ = head;
    } while (!head_.compare_exchange_weak(head, source, std::memory_order_release,
                                          std::memory_order_relaxed));
  }

  // Under the global event lock: the sources taken from the list and not yet delivered.
  static ZParkedEventSource* TakeNext() noexcept {
    if (taken_ == nullptr) return nullptr;
    ZParkedEventSource* source = taken_;
    taken_ = source->next_;
    return source;
  }

  static void TakeAll() noexcept {
    // Appended behind what an outer flush still holds: each source stays in one chain.
    ZParkedEventSource* chain = head_.exchange(nullptr, std::memory_order_acquire);
    ZParkedEventSource** tail = &taken_;
    while (*tail != nullptr) tail = &(*tail)->next_;
    *tail = chain;
  }

  // Under the global event lock: unlinks the source wherever it is.
  static void Remove(ZParkedEventSource* source) noexcept {
    if (Unlink(&taken_, source)) return;
    ZParkedEventSource* chain = head_.exchange(nullptr, std::memory_order_acquire);
    Unlink(&chain, source);
    while (chain != nullptr) {
      ZParkedEventSource* next = chain->next_;
      Push(chain);
      chain = next;
    }
  }

 private:
  static bool Unlink(ZParkedEventSource** link, ZParkedEventSource* source) noexcept {
    for (; *link != nullptr; link = &(*link)->next_) {
      if (*link == source) {
        *link = source->next_;
        return true;
      }
    }
    return false;
  }

  static inline std::atomic<ZParkedEventSource*> head_{nullptr};
  static inline ZParkedEventSource* taken_ = nullptr;
};

void ZParkedEventSource::LeaveParkedList() {
  if (!HasParked()) return;
  ZGlobalEventGuard guard;
  ZParkedEventList::Remove(this);
  parked_.store(0, std::memory_order_release);
}

void ZParkedEventSource::Park(uint32_t bits) noexcept {
  // Bits still parked stay as they are: with no reader taking them (no editor open), every
  // block would otherwise pay a locked exchange per source for nothing.
  if ((parked_.load(std::memory_order_acquire) & bits) == bits) return;
  if (parked_.fetch_or(bits, std::memory_order_acq_rel) == 0) ZParkedEventList::Push(this);
}

void ZParkedEventSource::FlushAll() {
  {
    ZGlobalEventGuard guard;
    ZParkedEventList::TakeAll();
  }
  for (;;) {
    ZParkedEventSource* source;
    uint32_t bits;
    {
      ZGlobalEventGuard guard;
      source = ZParkedEventList::TakeNext();
      if (source == nullptr) return;
      bits = source->parked_.exchange(0, std::memory_order_acq_rel);
    }
    source->DeliverParked(bits);
  }
}
