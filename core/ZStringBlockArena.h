#pragma once
// Text blocks carved from larger chunks, for a reader that makes thousands of long texts in a row
// (the parse of a large document): one heap allocation per chunk instead of one per text, and the
// texts lie side by side in the order they were read. A carved block has the header, the count
// and the sharing rules of any block, so it may outlive the arena and the document it was read
// for; its chunk goes back to the heap once the arena is gone and the chunk's last block is
// released, on whichever thread that happens.

#include <cstdint>

namespace detail {

struct ZStringArenaChunk;

class ZStringBlockArena {
 public:
  ZStringBlockArena() noexcept = default;
  ~ZStringBlockArena();
  ZStringBlockArena(const ZStringBlockArena&) = delete;
  ZStringBlockArena& operator=(const ZStringBlockArena&) = delete;

  // What AllocateStringBlock(units) gives: a block with room for units units and a count of 1;
  // returns its first unit. The first few and the largest are ordinary heap blocks, so that a
  // small document takes no chunk.
  char16_t* Allocate(int32_t units);

 private:
  void DropChunk() noexcept;

  ZStringArenaChunk* chunk_ = nullptr;
  char* next_ = nullptr;
  char* limit_ = nullptr;
  int32_t allocated_ = 0;
};

// Called by the release that drops a carved block's count to zero.
void ReleaseArenaBlock(void* header) noexcept;

}  // namespace detail
