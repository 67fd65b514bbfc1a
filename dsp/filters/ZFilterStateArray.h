#pragma once
// ZFilterStateArray: per-channel filter histories of an owner, one 64-byte record per channel
// (room for two sections' states), with inline room for two records so that mono and stereo
// owners need no heap block. Records keep their values across capacity changes (up to the
// smaller capacity); records that a change adds are zero. Owners zero the records they start
// using.

#include <cstdint>
#include <memory>

#include "dsp/filters/ZFilter.h"
#include "platform/ipp/IppMemory.h"

struct ZFilterStateRecord {
  ZFilterState states[2];
};
static_assert(sizeof(ZFilterStateRecord) == 64);

class ZFilterStateArray {
 public:
  static constexpr int32_t kInlineCapacity = 2;

  ZFilterStateArray() = default;
  ZFilterStateArray(const ZFilterStateArray&) = delete;
  ZFilterStateArray& operator=(const ZFilterStateArray&) = delete;

  // 0 frees the heap block and leaves no storage; 1 or 2 move the records back into the
  // inline room; more moves them to a heap block of n records.
  void SetCapacity(int32_t n);

  int32_t GetCapacity() const noexcept { return capacity_; }
  // Null when the capacity is 0.
  ZFilterStateRecord* Data() noexcept;
  const ZFilterStateRecord* Data() const noexcept;
  ZFilterStateRecord& operator[](int32_t i) noexcept { return Data()[i]; }
  const ZFilterStateRecord& operator[](int32_t i) const noexcept { return Data()[i]; }
  bool IsInline() const noexcept { return !heap_ && capacity_ > 0; }

 private:
  ZFilterStateRecord inline_[kInlineCapacity];
  std::unique_ptr<ZFilterStateRecord[], ipp::Deleter> heap_;
  int32_t capacity_ = kInlineCapacity;
};
