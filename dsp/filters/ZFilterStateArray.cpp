#include "dsp/filters/ZFilterStateArray.h"

#include <algorithm>
#include <new>

ZFilterStateRecord* ZFilterStateArray::Data() noexcept {
  if (capacity_ == 0) return nullptr;
  return heap_ ? heap_.get() : inline_;
}

const ZFilterStateRecord* ZFilterStateArray::Data() const noexcept {
  if (capacity_ == 0) return nullptr;
  return heap_ ? heap_.get() : inline_;
}

void ZFilterStateArray::SetCapacity(int32_t n) {
  n = std::max(n, 0);
  if (n == capacity_) return;
  const int32_t kept = std::min(n, capacity_);
  if (n > kInlineCapacity) {
    std::unique_ptr<ZFilterStateRecord[], ipp::Deleter> block(static_cast<ZFilterStateRecord*>(
        ipp::Malloc(sizeof(ZFilterStateRecord) * static_cast<std::size_t>(n))));
    if (!block) throw std::bad_alloc();
    std::copy_n(Data(), kept, block.get());
    std::fill(block.get() + kept, block.get() + n, ZFilterStateRecord{});
    heap_ = std::move(block);
  } else {
    if (heap_) std::copy_n(heap_.get(), kept, inline_);
    std::fill(inline_ + kept, inline_ + kInlineCapacity, ZFilterStateRecord{});
    heap_.reset();
  }
  capacity_ = n;
}
