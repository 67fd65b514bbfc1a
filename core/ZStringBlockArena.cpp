#include "core/ZStringBlockArena.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/ZStringStorage.h"

namespace detail {

// A chunk's holds: one per carved block still counted, one for the arena while it carves from it.
struct ZStringArenaChunk {
  std::atomic<int32_t> holds;
};

namespace {

constexpr size_t kArenaChunkBytes = 16384;
// An arena's first blocks come from the heap, so that a small document takes no chunk; so do
// blocks too large to leave a chunk well used.
constexpr int32_t kArenaHeapBlocksFirst = 16;
constexpr int32_t kArenaLargestBlock = 1024;
// Each carved block is preceded by its chunk's address.
constexpr size_t kArenaBlockPrefix = sizeof(ZStringArenaChunk*);
constexpr size_t kArenaChunkHead = 16;

static_assert(sizeof(ZStringArenaChunk) <= kArenaChunkHead);

void DropHold(ZStringArenaChunk* chunk) noexcept {
  if (chunk->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    chunk->~ZStringArenaChunk();
    std::free(chunk);
  }
}

}  // namespace

ZStringBlockArena::~ZStringBlockArena() { DropChunk(); }

void ZStringBlockArena::DropChunk() noexcept {
  if (chunk_ != nullptr) DropHold(chunk_);
  chunk_ = nullptr;
  next_ = limit_ = nullptr;
}

char16_t* ZStringBlockArena::Allocate(int32_t units) {
  // A length out of range fails as it does on the heap.
  if (units < 0 || units > kMaxStringLength) return AllocateStringBlock(units);
  const int32_t size = StringBlockSize(units);
  if (++allocated_ <= kArenaHeapBlocksFirst || size > kArenaLargestBlock)
    return AllocateStringBlock(units);
  const size_t bytes = kArenaBlockPrefix + static_cast<size_t>(size);
  if (next_ == nullptr || static_cast<size_t>(limit_ - next_) < bytes) {
    void* storage = std::malloc(kArenaChunkBytes);
    if (storage == nullptr) throw std::bad_alloc();
    DropChunk();
    chunk_ = new (storage) ZStringArenaChunk{1};
    next_ = static_cast<char*>(storage) + kArenaChunkHead;
    limit_ = static_cast<char*>(storage) + kArenaChunkBytes;
  }
  char* block = next_;
  next_ += bytes;
  chunk_->holds.fetch_add(1, std::memory_order_relaxed);
  *reinterpret_cast<ZStringArenaChunk**>(block) = chunk_;
  auto* header = reinterpret_cast<ZStringBlockHeader*>(block + kArenaBlockPrefix);
  header->capacity = size | kArenaBlockFlag;
  header->count = 1;
  return reinterpret_cast<char16_t*>(header + 1);
}

void ReleaseArenaBlock(void* header) noexcept {
  DropHold(*reinterpret_cast<ZStringArenaChunk**>(static_cast<char*>(header) - kArenaBlockPrefix));
}

}  // namespace detail
