#pragma once
// A growable array of ZByteBuffer objects taken from the process-wide byte-buffer pool, for
// short-lived sets of byte blocks (such as the argument copies of a program being started).
// Each entry is owned by the array until Clear gives it back, unless the caller forgets it.

#include <cstdint>
#include <vector>

#include "core/ZByteBuffer.h"

class ZByteBufferArray {
 public:
  ZByteBufferArray() = default;
  ZByteBufferArray(const ZByteBufferArray&) = delete;
  ZByteBufferArray& operator=(const ZByteBufferArray&) = delete;
  ~ZByteBufferArray() { Clear(false, true); }

  // Appends an empty buffer taken from the pool (under the pool's lock, which throws ZException
  // "Could not acquire lock." when it cannot be taken) and returns it.
  ZByteBuffer& Add();

  int32_t Count() const noexcept { return static_cast<int32_t>(items_.size()); }
  int32_t Capacity() const noexcept { return static_cast<int32_t>(items_.capacity()); }
  ZByteBuffer& operator[](int32_t index) const noexcept { return *items_[index]; }

  // Unless `forget` is set, frees each buffer's block (unless external) and returns its object
  // to the pool; then empties the array. With `freeStorage` the pointer storage goes as well.
  void Clear(bool forget, bool freeStorage) noexcept;

 private:
  std::vector<ZByteBuffer*> items_;
};
