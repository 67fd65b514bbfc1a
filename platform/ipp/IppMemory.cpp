#include "platform/ipp/IppMemory.h"

#include <cstdlib>

namespace ipp {

void* Malloc(std::size_t bytes) noexcept {
  if (bytes == 0) return nullptr;
  const std::size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
  return std::aligned_alloc(kAlignment, rounded);
}

void Free(void* block) noexcept { std::free(block); }

}  // namespace ipp
