#pragma once
// A slot that owns one block of the signal-processing layer's aligned memory (FFT
// set-ups and work buffers). Release frees the block and empties the slot; an empty
// slot is left alone and releasing never fails. Only Require throws.

#include <cstddef>
#include <memory>

#include "platform/ipp/IppMemory.h"

class ZIppBuffer {
 public:
  ZIppBuffer() noexcept = default;
  ZIppBuffer(ZIppBuffer&&) noexcept = default;
  ZIppBuffer& operator=(ZIppBuffer&&) noexcept = default;

  // Replaces the block with a fresh one of `bytes`; returns it, or null when the memory could
  // not be had (the slot is then empty).
  void* Allocate(std::size_t bytes) noexcept {
    block_.reset(ipp::Malloc(bytes));
    return block_.get();
  }
  // As Allocate, but memory that cannot be had throws ZException "Out of memory." (code 0).
  void* Require(std::size_t bytes);
  [[noreturn]] static void ThrowOutOfMemory();
  void Release() noexcept { block_.reset(); }
  void* Get() const noexcept { return block_.get(); }

 private:
  std::unique_ptr<void, ipp::Deleter> block_;
};
