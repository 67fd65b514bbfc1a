#include "dsp/filters/ZIppBuffer.h"

#include "core/ZException.h"

void* ZIppBuffer::Require(std::size_t bytes) {
  void* block = Allocate(bytes);
  if (block == nullptr) ThrowOutOfMemory();
  return block;
}

void ZIppBuffer::ThrowOutOfMemory() {
  throw ZException("", "Out of memory.", ZException::kGeneral);
}
