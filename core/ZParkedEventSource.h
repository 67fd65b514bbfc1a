#pragma once

// Notifications that an audio block could not deliver without waiting (the global event lock was
// busy, or delivering would allocate). The source marks what it owes as bits and, on the first
// mark, joins a process-wide lock-free list: no wait, no allocation. The next thread that
// delivers events and may wait (every drain of an event queue, the GUI timer's among them) hands
// each source its bits back through DeliverParked.
//
// Marks made while a source is parked join its bits, so a source owes each kind of notification
// at most once; its listeners read the value it has when they run.

#include <atomic>
#include <cstdint>

class ZParkedEventSource {
 public:
  ZParkedEventSource(const ZParkedEventSource&) = delete;
  ZParkedEventSource& operator=(const ZParkedEventSource&) = delete;

  // [any thread]
  bool HasParked() const noexcept { return ParkedBits() != 0; }
  uint32_t ParkedBits() const noexcept { return parked_.load(std::memory_order_acquire); }

  // [a thread that may wait] Delivers what every source parked before the call; sources parked
  // meanwhile wait for the next call.
  static void FlushAll();

 protected:
  ZParkedEventSource() = default;
  // Leave the list, so that no flush reaches a source that is gone; a derived destructor calls
  // LeaveParkedList first when DeliverParked needs its members.
  ~ZParkedEventSource() { LeaveParkedList(); }
  void LeaveParkedList();

  // [any thread; never waits, never allocates] Adds bits (non-zero) to what the source owes.
  void Park(uint32_t bits) noexcept;
  // Called by FlushAll with the bits parked since the last delivery, without the global event
  // lock held.
  virtual void DeliverParked(uint32_t bits) = 0;

 private:
  friend class ZParkedEventList;

  std::atomic<uint32_t> parked_{0};
  // The next source in the list; written only by the thread that links this one in.
  ZParkedEventSource* next_ = nullptr;
};
