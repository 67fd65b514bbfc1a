#include "modules/autovolume/ZHoldWindow.h"

#include <algorithm>

void ZHoldWindow::Reserve(int32_t n) {
  ring_.reserve(static_cast<size_t>(std::max(n, 1)));
  queue_.reserve(static_cast<size_t>(std::max(n, 1)));
}

void ZHoldWindow::SetLength(int32_t n) {
  const int32_t length = std::max(n, 1);
  if (length == length_) return;
  length_ = length;
  ring_.resize(static_cast<size_t>(length));
  queue_.resize(static_cast<size_t>(length));
  Clear();
}

void ZHoldWindow::Clear() {
  std::fill(ring_.begin(), ring_.end(), 0.0f);
  position_ = 0;
  count_ = 1;
  head_ = 0;
  if (!queue_.empty()) queue_[0] = 0;
  back_ = -3.4e38f;
}

void ZHoldWindow::DropHead() noexcept {
  head_ = (head_ + 1) % length_;
  --count_;
}

void ZHoldWindow::Append(int32_t position) noexcept {
  queue_[static_cast<size_t>((head_ + count_) % length_)] = position;
  ++count_;
}

float ZHoldWindow::Push(float g) {
  const float v = -g;
  const int32_t p = position_;
  ring_[static_cast<size_t>(p)] = v;
  position_ = (p + 1) % length_;
  if (v < back_) {
    back_ = v;
    if (count_ > 0 && queue_[static_cast<size_t>(head_)] == p) DropHead();
  } else {
    --count_;
    while (count_ > 0 && v >= ring_[static_cast<size_t>(queue_[static_cast<size_t>(BackIndex())])])
      --count_;
    back_ = v;
    if (count_ > 0 && queue_[static_cast<size_t>(head_)] == p) DropHead();
  }
  Append(p);
  return -ring_[static_cast<size_t>(queue_[static_cast<size_t>(head_)])];
}
