// The engine's layout: the partition plan and the impulse in processing form.

#include "dsp/convolution/ZConvolution.h"

#include <algorithm>
#include <new>

#include "core/ZException.h"
#include "platform/ipp/IppVector.h"

namespace {

// How many partitions each level gets and how far each level's input is delayed.
struct Plan {
  int32_t levels = 0;
  int32_t count[ZConvolution::kMaxLevels] = {};
  int32_t delay[ZConvolution::kMaxLevels] = {};
};

constexpr int32_t PartitionSize(int32_t level) { return ZConvolution::kBasePartition << (2 * level); }

// Level 0 takes every whole or partial 128-sample block after the head; from n >= 3 N(k) on,
// level k takes over as many partitions as fit after its first 2 N(k) samples, each replacing
// four of the level below, and its input is delayed so that it begins where the level below
// ends: s(k) = 2 N(k) + D(k).
Plan MakePlan(int32_t n, bool directHead) {
  Plan plan;
  const int32_t blocks = n / ZConvolution::kBasePartition + (n % ZConvolution::kBasePartition != 0);
  const int32_t head = directHead ? 2 * ZConvolution::kBasePartition : 0;
  plan.count[0] = directHead ? blocks - 2 : blocks;
  plan.levels = plan.count[0] > 0 ? 1 : 0;
  for (int32_t k = 1; k < ZConvolution::kMaxLevels; ++k) {
    const int32_t size = PartitionSize(k);
    const int32_t below = PartitionSize(k - 1);
    if (n / 3 < size) break;
    plan.count[k] = (n - 2 * size) / size;
    plan.count[k - 1] -= 4 * plan.count[k];
    plan.levels = k + 1;
    int32_t start = head;
    for (int32_t j = 0; j < k; ++j) start += plan.count[j] * PartitionSize(j);
    plan.delay[k] = (start - 2 * size) / below;
    if (plan.delay[k] == 4) {
      plan.delay[k] = 0;
      plan.count[k - 1] -= 4;
      plan.count[k] += 1;
    }
  }
  return plan;
}

}  // namespace

void ZConvolution::Segment::SetSize(int32_t size) {
  if (capacity_ < size) {
    data_.reset(static_cast<float*>(ipp::Malloc(sizeof(float) * static_cast<size_t>(size))));
    capacity_ = data_ ? size : 0;
    size_ = 0;
    if (!data_) throw std::bad_alloc();
  }
  size_ = size;
}

void ZConvolution::Segment::SwapStorage(Segment& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(capacity_, other.capacity_);
  std::swap(size_, other.size_);
}

ZConvolution::~ZConvolution() { Empty(); }

void ZConvolution::Empty() noexcept {
  headLength_ = 0;
  levelCount_ = 0;
  largestPartition_ = 0;
  std::fill(std::begin(levelDelay_), std::end(levelDelay_), 0);
  for (ZPointerArray<Segment>& list : partitions_) list.Clear(false, true);
}

void ZConvolution::Initialize(const float* impulse, int32_t n, bool directHead) {
  // Whatever happens, states built for the previous layout are stale from here on.
  ++layout_;
  try {
    Layout(impulse, n, directHead);
  } catch (const ZException&) {
    Empty();
  } catch (...) {
    ZReportSystemException("ZConvolution::Initialize");
    Empty();
  }
}

void ZConvolution::Layout(const float* impulse, int32_t n, bool directHead) {
  if (n <= 0) {
    Empty();
    return;
  }
  if (impulse == nullptr)
    throw ZException({}, "The impulse has no samples.", ZException::kArgumentOutOfRange);

  const Plan plan = MakePlan(n, directHead);
  for (int32_t k = 0; k < kMaxLevels; ++k) {
    partitionSize_[k] = PartitionSize(k);
    levelDelay_[k] = plan.delay[k];
  }
  levelCount_ = plan.levels;
  largestPartition_ = plan.levels > 0 ? PartitionSize(plan.levels - 1) : 0;

  const float* read = impulse;
  int32_t remaining = n;
  headLength_ = 0;
  if (directHead) {
    const int32_t taps = std::min(n, kMaxHeadTaps);
    const int32_t padded = (taps + 15) / 16 * 16;
    if (impulse != head_) ipp::Copy(impulse, head_, taps);
    ipp::Zero(head_ + taps, padded - taps);
    headLength_ = padded;
    read += taps;
    remaining -= taps;
  }
  for (int32_t k = 0; k < plan.levels; ++k) LayOutLevel(k, plan.count[k], read, remaining);
  for (int32_t k = plan.levels; k < kMaxLevels; ++k) partitions_[k].Clear(false, true);
}

void ZConvolution::LayOutLevel(int32_t level, int32_t count, const float*& impulse,
                               int32_t& remaining) {
  ZPointerArray<Segment>& list = partitions_[level];
  list.Truncate(count, false);
  const int32_t size = partitionSize_[level];
  ZFFT fft;
  fft.SetSize(2 * size);
  for (int32_t m = 0; m < count; ++m) {
    if (m == list.Count()) {
      auto fresh = std::make_unique<Segment>();
      list.Push(fresh.get());
      fresh.release();
    }
    Segment& segment = *list[m];
    segment.SetSize(2 * size);
    const int32_t taken = std::min(size, remaining);
    if (segment.Data() != impulse) ipp::Copy(impulse, segment.Data(), taken);
    segment.SetUsed(taken);
    ipp::Zero(segment.Data() + taken, 2 * size - taken);
    fft.Forward(segment.Data());
    impulse += taken;
    remaining -= taken;
  }
}
