#pragma once
// ZFollowerChannelList: a follower's per-channel detector records and the table of their
// addresses that the detector takes. A record holds its moving average's ring inside itself for
// short windows, so records are never moved: each lives in storage of its own, and growing or
// shrinking the list only moves the addresses. The address table keeps the capacity rule of the
// module's channel lists: the count itself for 1 or 2, else the next power of two at or above
// it, recomputed when the list shrinks; a count of 0 frees the storage.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/blocks/ZDetectorState.h"

class ZFollowerChannelList {
 public:
  static int32_t CapacityFor(int32_t count);

  // Grows with records in their reset state (an RMS window of length 1 and a one-sample hold),
  // or destroys the records beyond count.
  void Resize(int32_t count);
  // Destroys the records from count on; nothing when the list holds fewer.
  void Shrink(int32_t count);
  // Destroys every record; with freeStorage the address table's storage too.
  void Clear(bool freeStorage);

  int32_t Count() const noexcept { return static_cast<int32_t>(records_.size()); }
  int32_t Capacity() const noexcept { return static_cast<int32_t>(pointers_.capacity()); }
  ZDetectorChannel& operator[](int32_t index) { return *records_[static_cast<size_t>(index)]; }
  ZDetectorChannel* const* Pointers() const noexcept { return pointers_.data(); }

 private:
  void ApplyCapacity();

  std::vector<std::unique_ptr<ZDetectorChannel>> records_;
  std::vector<ZDetectorChannel*> pointers_;
};
