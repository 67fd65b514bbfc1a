#pragma once

// Host MIDI events waiting for the next block, each with its sample position; the processing
// chain dispatches them by position and empties the queue.
//
// The queue holds at most 1025 entries in storage reserved up front, so scheduling never
// allocates. When it is full, a new note-off displaces the newest queued event that is not a
// note-off and any other new event is dropped, so that an overflow never leaves notes hanging.
// [audio thread] (hosts deliver events on their processing thread, before the block); Clear from
// any thread: a set-up's clearing takes effect at the audio thread's next use of the queue.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/ZPendingReset.h"

class ZHostMIDIQueue {
 public:
  static constexpr int32_t kCapacity = 1025;

  // Entry: the message's first four bytes as a little-endian word (status byte lowest) in the
  // high half, the position in the low half.
  static uint64_t MakeEntry(int32_t position, uint32_t message) noexcept {
    return (static_cast<uint64_t>(message) << 32) | static_cast<uint32_t>(position);
  }
  static int32_t PositionOf(uint64_t entry) noexcept { return static_cast<int32_t>(entry); }
  static uint32_t MessageOf(uint64_t entry) noexcept { return static_cast<uint32_t>(entry >> 32); }
  // A note-off, or a note-on with velocity 0.
  static bool IsNoteOff(uint32_t message) noexcept;

  // Appends the event; false when it was dropped because the queue is full.
  bool Push(int32_t position, uint32_t message) noexcept;
  // Forgets every entry pushed before the call. [any thread]
  void Clear() noexcept { clear_.Request(); }
  // Orders the entries by position; entries with equal positions keep their order. An
  // insertion sort: the queue is nearly always short and already in order.
  void SortByPosition() noexcept;
  // Drops the first count entries; the others move up.
  void RemoveFront(int32_t count) noexcept;
  // Moves every entry's position delta samples earlier (the block moved on by delta).
  void ShiftPositions(int32_t delta) noexcept;

  int32_t GetCount() const noexcept { return clear_.IsPending() ? 0 : count_; }
  uint64_t At(int32_t index) const noexcept { return entries_[static_cast<size_t>(index)]; }

 private:
  // First thing in every operation that writes the entries.
  void TakePendingClear() noexcept {
    if (clear_.Take()) count_ = 0;
  }

  std::array<uint64_t, kCapacity> entries_{};
  int32_t count_ = 0;
  ZPendingReset clear_;
};
