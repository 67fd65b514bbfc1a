#include "core/ZByteBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/ZException.h"

namespace {

uint8_t* AllocateBytes(int64_t byteCount) {
  void* block = std::malloc(byteCount > 0 ? static_cast<size_t>(byteCount) : 1);
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<uint8_t*>(block);
}

[[noreturn]] void Throw(const ZString& message) { throw ZException(ZString(), message, 0); }

}  // namespace

ZByteBuffer::ZByteBuffer(const ZByteBuffer& source) : size(source.size) {
  if (size > 0) {
    data = AllocateBytes(size);
    std::memcpy(data, source.data, static_cast<size_t>(size));
  }
}

ZByteBuffer& ZByteBuffer::operator=(const ZByteBuffer& source) {
  if (this != &source) *this = ZByteBuffer(source);
  return *this;
}

ZByteBuffer::ZByteBuffer(ZByteBuffer&& source) noexcept
    : data(source.data), size(source.size), external(source.external) {
  source.data = nullptr;
  source.size = 0;
  source.external = false;
}

ZByteBuffer& ZByteBuffer::operator=(ZByteBuffer&& source) noexcept {
  if (this != &source) {
    Free();
    std::swap(data, source.data);
    std::swap(size, source.size);
    std::swap(external, source.external);
  }
  return *this;
}

ZByteBuffer::~ZByteBuffer() {
  if (!external) std::free(data);
}

void ZByteBuffer::Free() {
  if (!external) std::free(data);
  data = nullptr;
  external = false;
  size = 0;
}

void ZByteBuffer::Attach(const void* bytes, int64_t byteCount) {
  if (!external) std::free(data);
  data = static_cast<uint8_t*>(const_cast<void*>(bytes));
  size = byteCount;
  external = true;
}

void ZByteBuffer::Resize(int64_t byteCount) {
  const size_t bytes = byteCount > 0 ? static_cast<size_t>(byteCount) : 0;
  if (external) {
    uint8_t* owned = AllocateBytes(byteCount);
    if (data != nullptr && size > 0)
      std::memcpy(owned, data, std::min<size_t>(bytes, static_cast<size_t>(size)));
    data = owned;
    external = false;
  } else {
    void* moved = std::realloc(data, bytes > 0 ? bytes : 1);
    if (moved == nullptr) throw std::bad_alloc();
    data = static_cast<uint8_t*>(moved);
  }
  size = byteCount > 0 ? byteCount : 0;
}

void ZByteBuffer::ThrowNoString(int64_t offset) const {
  if (offset < 0 || offset >= size) Throw("Invalid buffer GetStringLength call.");
  Throw("Not a terminated string for GetStringLength.");
}

void ZByteBuffer::ThrowNoRange() { Throw("Data range not available."); }
