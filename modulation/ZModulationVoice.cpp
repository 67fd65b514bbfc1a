#include "modulation/ZModulationVoice.h"

#include <algorithm>

namespace {

constexpr uint64_t kSeedMask = (uint64_t{1} << 48) - 1;

}  // namespace

ZModulationVoice::ZModulationVoice(uint64_t seed, int32_t driftCapacity)
    : seed_(seed & kSeedMask) {
  ReserveDrift(driftCapacity);
}

void ZModulationVoice::PrepareSources(int32_t count) {
  sources_.resize(static_cast<size_t>(std::max(count, 0)));
  for (SourceRecord& record : sources_) {
    if (record.Block == nullptr) record.Block = std::make_unique<float[]>(kSourceBlockLength);
  }
}

void ZModulationVoice::StartBlock() {
  for (SourceRecord& record : sources_) record.Rendered = 0;
  RewindDrift();
}

void ZModulationVoice::ReserveDrift(int32_t capacity) {
  drift_.reserve(static_cast<size_t>(std::max(capacity, 1)));
}

double ZModulationVoice::NextRandom() {
  seed_ = (seed_ * 25214903917ULL + 11ULL) & kSeedMask;
  return static_cast<double>(static_cast<uint32_t>(seed_ >> 16)) / 4294967295.0;
}

ZDriftState& ZModulationVoice::NextDriftState() {
  const auto next = static_cast<size_t>(nextDrift_);
  if (next < drift_.size()) {
    ++nextDrift_;
    return drift_[next];
  }
  if (drift_.size() == drift_.capacity() && !drift_.empty()) return drift_.back();
  ZDriftState& state = drift_.emplace_back();
  for (float& point : state.Points) point = static_cast<float>(NextRandom());
  ++nextDrift_;
  return state;
}
