#pragma once
// ZPublishedEnvelope: the last copy of an envelope that one thread rebuilds (possibly the audio
// thread) as other threads read it. Publishing writes every point's fields into storage sized
// at construction, so it never allocates and never waits; a reader gets one copy whole, never a
// mix of two. A sequence count, odd while a copy is being written, tells a reader to read again.
//
// Threads: Publish [one writer at a time]; Read and Revision [any other thread].

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class ZEnvelope;

class ZPublishedEnvelope {
 public:
  // Room for capacity points (at least 0).
  explicit ZPublishedEnvelope(int32_t capacity);
  ZPublishedEnvelope(const ZPublishedEnvelope&) = delete;
  ZPublishedEnvelope& operator=(const ZPublishedEnvelope&) = delete;
  ~ZPublishedEnvelope();

  // [writer] The envelope's points as they stand. An envelope with more points than the room
  // publishes nothing (readers keep the last copy) and answers false.
  bool Publish(const ZEnvelope& envelope) noexcept;
  // [reader] The points of the last copy into out (its other settings stay); empty before the
  // first. Answers that copy's revision.
  uint32_t Read(ZEnvelope& out) const;
  // [reader] Changes with every copy published: 0 before the first, then even and growing.
  uint32_t Revision() const noexcept { return sequence_.load(std::memory_order_acquire) & ~1u; }
  int32_t Capacity() const noexcept { return capacity_; }

 private:
  struct Slot;

  const int32_t capacity_;
  std::unique_ptr<Slot[]> slots_;
  std::atomic<int32_t> count_{0};
  std::atomic<uint32_t> sequence_{0};
};
