#include "core/ZStringStorage.h"

#include <atomic>
#include <bit>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "core/ZStringBlockArena.h"

namespace detail {

namespace {

static_assert(std::atomic_ref<int32_t>::required_alignment <= alignof(int32_t));

char16_t* TextOf(ZStringBlockHeader* header) noexcept {
  return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(header) + sizeof(ZStringBlockHeader));
}

}  // namespace

const char kEmptyStringByte[1] = {0};

char16_t* AllocateStringBlock(int32_t units) {
  if (units < 0 || units > kMaxStringLength) throw std::length_error("text too long");
  const int32_t size = StringBlockSize(units);
  auto* header = static_cast<ZStringBlockHeader*>(std::malloc(static_cast<size_t>(size)));
  if (!header) throw std::bad_alloc();
  header->capacity = size;
  header->count = 1;
  return TextOf(header);
}

char16_t* GrowStringBlock(char16_t* text, int32_t units) {
  ZStringBlockHeader* header = StringBlockHeader(text);
  if (units < 0 || units > kMaxStringLength) throw std::length_error("text too long");
  const int32_t size = StringBlockSize(units);
  if (StringBlockCapacity(text) >= size) return text;
  if ((header->capacity & kArenaBlockFlag) != 0) {
    // A carved block cannot grow where it lies: its units move to a heap block of their own.
    char16_t* grown = AllocateStringBlock(units);
    std::memcpy(grown, text,
                static_cast<size_t>(StringBlockCapacity(text)) - sizeof(ZStringBlockHeader));
    ReleaseStringBlock(text);
    return grown;
  }
  auto* grown = static_cast<ZStringBlockHeader*>(std::realloc(header, static_cast<size_t>(size)));
  if (!grown) throw std::bad_alloc();
  grown->capacity = size;
  return TextOf(grown);
}

void ReleaseStringBlock(const char16_t* text) noexcept {
  ZStringBlockHeader* header = StringBlockHeader(text);
  if (std::atomic_ref<int32_t>(header->count).fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if ((header->capacity & kArenaBlockFlag) != 0)
    ReleaseArenaBlock(header);
  else
    std::free(header);
}

}  // namespace detail
