#pragma once
// ZOwnedArray: the owning pointer array in which DSP owners keep their small per-band and
// per-channel records. Removing items deletes them unless the caller asks to forget them; the
// pointer block grows to powers of two and follows the rounded capacity of the count when it
// shrinks (Truncate, inherited).

#include "core/ZPointerArray.h"

template <class T>
class ZOwnedArray : public ZPointerArray<T, true, ZPushGrowth::kPowerOfTwo> {
 public:
  // Every item is deleted (unless forget) and its slot emptied; with freeStorage the pointer
  // block goes too. The count becomes 0.
  void ClearItems(bool forget, bool freeStorage) noexcept { this->Clear(forget, freeStorage); }
};
