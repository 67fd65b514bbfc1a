#pragma once
// ZObjectChunks: objects made one by one that never move and go all together, laid out side by
// side in a few heap blocks instead of one block each. The first blocks are small, so that a
// store of a handful of objects stays small; later ones hold kMaxChunk objects.
//
// Not guarded: the owner serialises its calls.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace detail {

template <class T>
class ZObjectChunks {
 public:
  static constexpr int32_t kFirstChunk = 4;
  static constexpr int32_t kMaxChunk = 32;

  ZObjectChunks() = default;
  ZObjectChunks(const ZObjectChunks&) = delete;
  ZObjectChunks& operator=(const ZObjectChunks&) = delete;
  ~ZObjectChunks() { Clear(); }

  // Constructs an object in the room after the last one; it stays where it is until Clear.
  template <class... Args>
  T& Emplace(Args&&... args) {
    if (chunks_.empty() || used_ == ChunkSize(chunks_.size() - 1)) {
      chunks_.reserve(chunks_.size() + 1);
      chunks_.push_back(std::make_unique_for_overwrite<Room[]>(
          static_cast<size_t>(ChunkSize(chunks_.size()))));
      used_ = 0;
    }
    T* object = new (&chunks_.back()[static_cast<size_t>(used_)]) T(std::forward<Args>(args)...);
    ++used_;
    return *object;
  }

  // Destroys the objects in the order they were made, then gives the blocks back.
  void Clear() noexcept {
    for (size_t c = 0; c < chunks_.size(); ++c) {
      const int32_t count = c + 1 == chunks_.size() ? used_ : ChunkSize(c);
      for (int32_t i = 0; i < count; ++i)
        std::launder(reinterpret_cast<T*>(&chunks_[c][static_cast<size_t>(i)]))->~T();
    }
    chunks_.clear();
    chunks_.shrink_to_fit();
    used_ = 0;
  }

 private:
  struct Room {
    alignas(T) std::byte bytes[sizeof(T)];
  };
  static int32_t ChunkSize(size_t chunk) {
    int32_t size = kFirstChunk;
    for (size_t c = 0; c < chunk && size < kMaxChunk; ++c) size *= 2;
    return size;
  }

  std::vector<std::unique_ptr<Room[]>> chunks_;
  // Objects made in the last chunk.
  int32_t used_ = 0;
};

}  // namespace detail
