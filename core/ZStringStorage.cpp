#include "core/ZStringStorage.h"

#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace detail {

namespace {

struct BlockHeader {
  int32_t capacity;
  int32_t count;  // touched only through std::atomic_ref
};
static_assert(sizeof(BlockHeader) == 8);
static_assert(std::atomic_ref<int32_t>::required_alignment <= alignof(int32_t));

BlockHeader* HeaderOf(const char16_t* text) noexcept {
  return reinterpret_cast<BlockHeader*>(
      reinterpret_cast<char*>(const_cast<char16_t*>(text)) - sizeof(BlockHeader));
}

char16_t* TextOf(BlockHeader* header) noexcept {
  return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(header) + sizeof(BlockHeader));
}

}  // namespace

const char kEmptyStringByte[1] = {0};

int32_t StringBlockSize(int32_t units) noexcept {
  return static_cast<int32_t>(std::bit_ceil(2u * static_cast<uint32_t>(units) + 10u));
}

char16_t* AllocateStringBlock(int32_t units) {
  if (units < 0 || units > kMaxStringLength) throw std::length_error("text too long");
  const int32_t size = StringBlockSize(units);
  auto* header = static_cast<BlockHeader*>(std::malloc(static_cast<size_t>(size)));
  if (!header) throw std::bad_alloc();
  header->capacity = size;
  header->count = 1;
  return TextOf(header);
}

char16_t* GrowStringBlock(char16_t* text, int32_t units) {
  BlockHeader* header = HeaderOf(text);
  if (units < 0 || units > kMaxStringLength) throw std::length_error("text too long");
  const int32_t size = StringBlockSize(units);
  if (header->capacity >= size) return text;
  auto* grown = static_cast<BlockHeader*>(std::realloc(header, static_cast<size_t>(size)));
  if (!grown) throw std::bad_alloc();
  grown->capacity = size;
  return TextOf(grown);
}

void AddRefStringBlock(const char16_t* text) noexcept {
  std::atomic_ref<int32_t>(HeaderOf(text)->count).fetch_add(1, std::memory_order_relaxed);
}

void ReleaseStringBlock(const char16_t* text) noexcept {
  BlockHeader* header = HeaderOf(text);
  if (std::atomic_ref<int32_t>(header->count).fetch_sub(1, std::memory_order_acq_rel) == 1)
    std::free(header);
}

int32_t StringBlockCapacity(const char16_t* text) noexcept { return HeaderOf(text)->capacity; }

int32_t StringBlockCount(const char16_t* text) noexcept {
  return std::atomic_ref<int32_t>(HeaderOf(text)->count).load(std::memory_order_acquire);
}

void CopyUnits(char16_t* dst, const ZTextRef& src, int32_t start, int32_t count) noexcept {
  if (count <= 0) return;
  if (src.kind == 0) {
    const auto* bytes = static_cast<const unsigned char*>(src.data) + start;
    for (int32_t i = 0; i < count; ++i) dst[i] = bytes[i];
  } else {
    std::memcpy(dst, static_cast<const char16_t*>(src.data) + start,
                static_cast<size_t>(count) * sizeof(char16_t));
  }
}

}  // namespace detail
