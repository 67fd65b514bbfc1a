#pragma once
// ZFilterCascadeArray: a growable array of filter-cascade records (five sections and a section
// count each, as the multiband crossover keeps per band). The capacity follows the framework's
// rule: the count itself below 3, else the next power of two; 0 holds no block. Growing is its
// user's: Resize adds records of five silent sections.

#include <cstdint>
#include <memory>

#include "dsp/filters/ZAnalogCrossover.h"

using ZFilterCascade = ZCrossoverSections;

class ZFilterCascadeArray {
 public:
  // count records; new ones are default records (section count 5), kept ones stay.
  void Resize(int32_t count);
  // Holds max(n, 0) records when n is not above the count (a larger n changes nothing). Unless
  // keep is set, the dropped records are switched off (section count 0).
  void Shrink(int32_t n, bool keep);
  // Unless keepBlocks, every record is switched off; with freeStorage the block goes too. The
  // count becomes 0.
  void Clear(bool keepBlocks, bool freeStorage);

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  ZFilterCascade& operator[](int32_t i) noexcept { return records_[static_cast<size_t>(i)]; }
  const ZFilterCascade& operator[](int32_t i) const noexcept {
    return records_[static_cast<size_t>(i)];
  }

  static int32_t CapacityFor(int32_t count) noexcept;

 private:
  // Moves the first count records into a block of capacity records (none for 0).
  void Reallocate(int32_t capacity);

  std::unique_ptr<ZFilterCascade[]> records_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};
