#include "dsp/blocks/ZBinPhaseHistory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "dsp/blocks/ZFiniteFloats.h"
#include "platform/ipp/IppVector.h"

namespace {

bool IsTakenPhase(const float* slot) noexcept { return slot[1] != slot[1]; }

void MarkPhaseTaken(float* slot, float phase) noexcept {
  slot[0] = phase;
  slot[1] = std::numeric_limits<float>::quiet_NaN();
}

// Where ipp::Phase, called on the pairs from `from` (a multiple of four), leaves its lanes: the
// first group of four with a part that is not finite, else `whole`, the end of the whole groups.
int32_t PhaseLanesEnd(const float* spectrum, int32_t from, int32_t whole) noexcept {
  int32_t group = from;
  while (group < whole && ZAllFinite(spectrum + 2 * group, 8)) group += 4;
  return group;
}

// Waiting slots, taken in batches through ipp::Phase. Pairs of (1, 0) pad a batch to whole groups
// of finite pairs, so that every slot goes the way of the lanes, as it would have in its frame.
class BinPhaseBatch {
 public:
  void Add(float* slot) noexcept {
    if (IsTakenPhase(slot)) return;
    pairs_[2 * count_] = slot[0];
    pairs_[2 * count_ + 1] = slot[1];
    slots_[count_++] = slot;
    if (count_ == kRoom) Flush();
  }

  void Flush() noexcept {
    if (count_ == 0) return;
    const int32_t whole = (count_ + 3) & ~3;
    for (int32_t j = count_; j < whole; ++j) {
      pairs_[2 * j] = 1.0f;
      pairs_[2 * j + 1] = 0.0f;
    }
    ipp::Phase(pairs_, phases_, whole);
    for (int32_t j = 0; j < count_; ++j) MarkPhaseTaken(slots_[j], phases_[j]);
    count_ = 0;
  }

 private:
  static constexpr int32_t kRoom = 64;  // a multiple of four
  float pairs_[2 * kRoom];
  float phases_[kRoom];
  float* slots_[kRoom];
  int32_t count_ = 0;
};

}  // namespace

void ZBinPhaseHistory::Reset(int32_t bins) {
  bins_ = bins;
  recordedFirst_ = bins;
  recordedEnd_ = 0;
  for (auto* slots : {&latest_, &before_}) {
    slots->Resize(2 * bins);
    for (int32_t k = 0; k < bins; ++k) MarkPhaseTaken(slots->Data() + 2 * k, 0.0f);
  }
}

void ZBinPhaseHistory::Record(const float* spectrum, int32_t first, int32_t end) {
  // The latest frame becomes the one before by a swap; the bins left out swap back, except
  // outside the recorded hull, where both frames are alike.
  std::swap(latest_, before_);
  recordedFirst_ = std::min(recordedFirst_, first);
  recordedEnd_ = std::max(recordedEnd_, end);
  float* latest = latest_.Data();
  float* before = before_.Data();
  std::swap_ranges(latest + 2 * recordedFirst_, latest + 2 * first, before + 2 * recordedFirst_);
  std::swap_ranges(latest + 2 * end, latest + 2 * recordedEnd_, before + 2 * end);

  const int32_t from = first & ~3;
  const int32_t whole = std::min((end + 3) & ~3, bins_ & ~3);
  const bool finite =
      ZCopyAllFinite(spectrum + 2 * first, latest + 2 * first, 2 * (end - first)) &&
      ZAllFinite(spectrum + 2 * from, 2 * (first - from)) &&
      ZAllFinite(spectrum + 2 * end, 2 * (whole - end));
  const int32_t lanesEnd = finite ? std::max(from, whole) : PhaseLanesEnd(spectrum, from, whole);
  for (int32_t k = std::max(first, lanesEnd); k < end; ++k)
    MarkPhaseTaken(latest + 2 * k, std::atan2(spectrum[2 * k + 1], spectrum[2 * k]));
}

ZBinPhaseHistory::Phases ZBinPhaseHistory::Get(int32_t k) const noexcept {
  float* latest = latest_.Data() + 2 * k;
  float* before = before_.Data() + 2 * k;
  if (!IsTakenPhase(latest) || !IsTakenPhase(before)) {
    BinPhaseBatch batch;
    batch.Add(latest);
    batch.Add(before);
    batch.Flush();
  }
  return {latest[0], before[0]};
}

void ZBinPhaseHistory::TakeRange(int32_t first, int32_t end) const noexcept {
  BinPhaseBatch batch;
  for (int32_t k = first; k < end; ++k) {
    batch.Add(latest_.Data() + 2 * k);
    batch.Add(before_.Data() + 2 * k);
  }
  batch.Flush();
}
