#pragma once
// ZEqSection, ZEqSectionList: the filter sections a response layer mirrors from its equaliser
// graph (a section, the channels it acts on and the band it was designed for), in an owning
// list whose records are reused from paint to paint.

#include <cstdint>
#include <memory>

#include "dsp/filters/ZFilter.h"

class ZEqShape;

struct ZEqSection {
  ZFilter Filter;
  bool ChannelEnabled[2] = {false, false};
  // Not owned; null for a section of no band.
  const ZEqShape* Band = nullptr;
};

class ZEqSectionList {
 public:
  ZEqSectionList() = default;
  ZEqSectionList(const ZEqSectionList&) = delete;
  ZEqSectionList& operator=(const ZEqSectionList&) = delete;

  // Appends zeroed records up to n; below the count only with allowShrink (as Truncate). A full
  // list grows to the smallest power of two above its count.
  void Resize(int32_t n, bool allowShrink);
  // Cuts the list to n records (a negative n to none), freeing the rest; the capacity becomes n
  // below 3, else the power of two at or above n, and 0 releases the storage. Nothing when n
  // exceeds the count.
  void Truncate(int32_t n);

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  ZEqSection& operator[](int32_t i) noexcept { return *items_[i]; }
  const ZEqSection& operator[](int32_t i) const noexcept { return *items_[i]; }

 private:
  void Reallocate(int32_t capacity);

  std::unique_ptr<std::unique_ptr<ZEqSection>[]> items_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};
