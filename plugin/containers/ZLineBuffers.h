#pragma once
// The scratch buffers of a container's signal lines: per line and channel slot a cell of two
// buffers of one block, so that every module of a stage can read the lines as they were before
// the stage while the stage writes the other half. Cell (line, channel) is at line x stride +
// channel. Buffers are 32-byte aligned and only grow; sizing happens in set-up, never on the
// audio path.

#include <cstddef>
#include <cstdint>
#include <vector>

class ZLineBuffer {
 public:
  ZLineBuffer() = default;
  ZLineBuffer(ZLineBuffer&& other) noexcept;
  ZLineBuffer& operator=(ZLineBuffer&& other) noexcept;
  ZLineBuffer(const ZLineBuffer&) = delete;
  ZLineBuffer& operator=(const ZLineBuffer&) = delete;
  ~ZLineBuffer() { Release(); }

  // At least length samples: a shorter buffer grows (capacity length below 3, else the next
  // power of two) with its new samples zeroed; the length becomes length.
  void Reserve(int32_t length);
  // At least capacity samples for a ring whose user clears the part it reads: a shorter buffer
  // is replaced by one of the capacity Reserve would give, its samples neither kept nor zeroed,
  // so that room a ring never reaches stays untouched. The length becomes capacity.
  void ReserveUnset(int32_t capacity);
  void Release() noexcept;

  float* Data() noexcept { return data_; }
  int32_t Capacity() const noexcept { return capacity_; }
  int32_t Length() const noexcept { return length_; }

 private:
  float* data_ = nullptr;
  int32_t capacity_ = 0;
  int32_t length_ = 0;
};

struct ZLineBufferCell {
  ZLineBuffer Halves[2];
};

class ZLineBuffers {
 public:
  // lines x max(channels, stride) cells; cells beyond release their buffers. The first channels
  // cells of every line get length samples in both halves; the others of the line are released.
  void Resize(int32_t lines, int32_t channels, int32_t stride, int32_t length);
  void Clear() noexcept { cells_.clear(); }

  int32_t CellCount() const noexcept { return static_cast<int32_t>(cells_.size()); }
  ZLineBufferCell& Cell(int32_t index) noexcept { return cells_[static_cast<size_t>(index)]; }

 private:
  std::vector<ZLineBufferCell> cells_;
};
