#pragma once

// Sample-positioned automation: one record per parameter with pending changes, holding the
// points of its linear ramp, kept in an event list and recycled through a free list so that
// ramping never allocates.
//
// The host thread schedules under the plug-in's automation lock (exclusive); the audio thread
// consumes while it holds that lock shared for the whole block.

#include <cstdint>
#include <memory>
#include <vector>

struct ZAutomationPoint {
  int32_t position;  // samples from the current time
  double value;      // normalised
};

struct ZAutomationEvent {
  static constexpr int32_t kMaxPoints = 64;

  ZAutomationEvent* previous = nullptr;
  ZAutomationEvent* next = nullptr;
  int32_t parameter = 0;  // host parameter index
  ZAutomationPoint points[kMaxPoints] = {};
  int8_t pointCount = 0;
  bool blockLimit = false;  // sub-blocks are kept short while this record is pending

  // The ramp's value at the current time: point 0's while it lies ahead, point 1's once that is
  // reached, else the straight line between them, within 0..1.
  double ValueNow() const noexcept;
  double LastValue() const noexcept { return points[pointCount - 1].value; }
  // Drops point 0; the others move down one place.
  void DropFirstPoint() noexcept;
};

class ZAutomationEventList {
 public:
  // A position given as this means "no position": the change takes effect at the block's end.
  static constexpr int32_t kUnpositioned = 2147483647;
  static constexpr double kValueTolerance = 1e-8;

  ZAutomationEventList() = default;
  ZAutomationEventList(const ZAutomationEventList&) = delete;
  ZAutomationEventList& operator=(const ZAutomationEventList&) = delete;

  // Adds a point at position to the parameter's record, or starts a record ramping from the
  // applied value; a new record is not started when the value is already applied. An
  // unpositioned change sets the unpositioned-event flag.
  void Schedule(int32_t parameter, int32_t position, double value, double appliedValue,
                bool blockLimit);

  ZAutomationEvent* Find(int32_t parameter) const noexcept;
  ZAutomationEvent* GetHead() const noexcept { return head_; }
  int32_t GetCount() const noexcept { return count_; }
  int32_t GetFreeCount() const noexcept { return freeCount_; }

  // Moves a record from the event list to the free list.
  void Release(ZAutomationEvent* event) noexcept;
  // Releases the parameter's record, if any.
  void Discard(int32_t parameter) noexcept;
  // Releases every record, clears the pending block remainder and the unpositioned-event flag.
  void Clear() noexcept;

  bool HasUnpositioned() const noexcept { return unpositioned_; }
  void SetUnpositioned(bool on) noexcept { unpositioned_ = on; }
  // The block length while a block is being cut into sub-blocks, else 0.
  int32_t GetRemainder() const noexcept { return remainder_; }
  void SetRemainder(int32_t remainder) noexcept { remainder_ = remainder; }

 private:
  ZAutomationEvent* Acquire();
  static void AddPoint(ZAutomationEvent& event, int32_t position, double value) noexcept;

  ZAutomationEvent* head_ = nullptr;
  ZAutomationEvent* tail_ = nullptr;
  int32_t count_ = 0;
  ZAutomationEvent* freeHead_ = nullptr;
  ZAutomationEvent* freeTail_ = nullptr;
  int32_t freeCount_ = 0;
  bool unpositioned_ = false;
  int32_t remainder_ = 0;
  // Every record ever made; the two lists link them.
  std::vector<std::unique_ptr<ZAutomationEvent>> storage_;
};
