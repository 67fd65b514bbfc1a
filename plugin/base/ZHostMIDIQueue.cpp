#include "plugin/base/ZHostMIDIQueue.h"

#include <algorithm>

bool ZHostMIDIQueue::IsNoteOff(uint32_t message) noexcept {
  const uint32_t status = message & 0xF0;
  const uint32_t velocity = (message >> 16) & 0x7F;
  return status == 0x80 || (status == 0x90 && velocity == 0);
}

bool ZHostMIDIQueue::Push(int32_t position, uint32_t message) noexcept {
  TakePendingClear();
  if (count_ >= kCapacity) {
    if (!IsNoteOff(message)) return false;
    int32_t victim = count_ - 1;
    while (victim >= 0 && IsNoteOff(MessageOf(At(victim)))) --victim;
    if (victim < 0) return false;
    std::copy(entries_.begin() + victim + 1, entries_.begin() + count_, entries_.begin() + victim);
    --count_;
  }
  entries_[static_cast<size_t>(count_++)] = MakeEntry(position, message);
  return true;
}

void ZHostMIDIQueue::SortByPosition() noexcept {
  TakePendingClear();
  for (int32_t i = 1; i < count_; ++i) {
    const uint64_t entry = entries_[static_cast<size_t>(i)];
    int32_t j = i;
    for (; j > 0 && PositionOf(entries_[static_cast<size_t>(j - 1)]) > PositionOf(entry); --j)
      entries_[static_cast<size_t>(j)] = entries_[static_cast<size_t>(j - 1)];
    entries_[static_cast<size_t>(j)] = entry;
  }
}

void ZHostMIDIQueue::RemoveFront(int32_t count) noexcept {
  TakePendingClear();
  count = std::clamp(count, 0, count_);
  std::copy(entries_.begin() + count, entries_.begin() + count_, entries_.begin());
  count_ -= count;
}

void ZHostMIDIQueue::ShiftPositions(int32_t delta) noexcept {
  TakePendingClear();
  for (int32_t i = 0; i < count_; ++i) {
    uint64_t& entry = entries_[static_cast<size_t>(i)];
    entry = MakeEntry(PositionOf(entry) - delta, MessageOf(entry));
  }
}
