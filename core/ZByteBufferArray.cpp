#include "core/ZByteBufferArray.h"

#include "core/ZObjectPool.h"

ZByteBuffer& ZByteBufferArray::Add() {
  // Room first, so a failed growth never strands a pooled object.
  if (items_.size() == items_.capacity()) items_.reserve(items_.empty() ? 4 : 2 * items_.size());
  items_.push_back(ZByteBufferPool::AllocateGlobal());
  return *items_.back();
}

void ZByteBufferArray::Clear(bool forget, bool freeStorage) noexcept {
  if (!forget)
    for (ZByteBuffer* buffer : items_) ZByteBufferPool::ReleaseGlobal(buffer);
  items_.clear();
  if (freeStorage) items_.shrink_to_fit();
}
