#include "modulation/ZLevelHistorySource.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::memory_order kRelaxedOrder = std::memory_order_relaxed;

}  // namespace

ZLevelHistorySource::ZLevelHistorySource(int32_t shownChannels, float restValue)
    : ZMeterSource(shownChannels, 1, restValue) {}

void ZLevelHistorySource::Setup(int32_t channels, double rate) {
  ZMeterSource::Setup(channels, rate);
  const double b = std::fabs(rate / 10.0) < 1e-10 ? 0.0 : std::exp(-10.0 / rate);
  secondRise_ = 1.0 - b;
  secondDecay_ = b;
  pointCount_ = static_cast<int32_t>(2.0 * rate);
  const ZLockGuard hold(ringLock_, true, true);
  if (second_.history.Length() > 0) second_.history.Free();
}

void ZLevelHistorySource::Reset() {
  smoothed_.store(GetRestValue(), kRelaxedOrder);
  ownSmoothed_.store(GetRestValue(), kRelaxedOrder);
  runningMinimum_ = 0.0;
  runningMaximum_ = 0.0;
  running_ = false;
  summary_.meanSquare.store(0.0, kRelaxedOrder);
  ownSquared_.store(0.0, kRelaxedOrder);
}

void ZLevelHistorySource::ClearHistory() {
  ZMeterSource::ClearHistory();
  const ZLockGuard hold(ringLock_, true, true);
  second_.history.Fill(GetRestValue());
}

void ZLevelHistorySource::SetHistoryPosition(int32_t position) {
  ZMeterSource::SetHistoryPosition(position);
  const ZLockGuard hold(ringLock_, true, true);
  second_.history.SetPosition(position);
}

void ZLevelHistorySource::ResizeHistory(int32_t length) {
  ZMeterSource::ResizeHistory(length);
  const ZLockGuard hold(ringLock_, true, true);
  second_.history.Resize(length, SweepMode(), GetRestValue());
}

void ZLevelHistorySource::UpdateChildren(int32_t count) {
  // Each smoothed level moves towards its current value by the pair over count samples.
  const auto follow = [count](std::atomic<double>& level, double target, double decay) {
    const double d = std::pow(decay, std::max(count, 0));
    level.store(target + (level.load(kRelaxedOrder) - target) * d, kRelaxedOrder);
  };
  follow(smoothed_, Level(), summary_.decay);
  follow(ownSmoothed_, GetOwnLevel(), secondDecay_);
}

double ZLevelHistorySource::GetOwnLevel() const { return std::sqrt(ownSquared_.load(kRelaxedOrder)); }

int32_t ZLevelHistorySource::CopyHistory(int32_t which, std::vector<float>& values) {
  if (which == 0) return ZMeterSource::CopyHistory(values);
  const ZLockGuard hold(ringLock_, true, true);
  values.assign(second_.history.Values().begin(), second_.history.Values().end());
  const int32_t position = second_.history.Position();
  if (!SweepMode()) return position;
  if (GetOwner() != nullptr) GetOwner()->sweepPosition.store(position, kRelaxedOrder);
  return 0;
}

void ZLevelHistorySource::SetPeakPair(double a, double b, int32_t) {
  SetLevel(b >= 0.0 ? std::max(a, 0.0) : -b);
  SetSquaredOwnLevel(b >= 0.0 && b > -a ? b : -a);
}

void ZLevelHistorySource::SetSquaredOwnLevel(double x) { ownSquared_.store(x * x, kRelaxedOrder); }

void ZLevelHistorySource::SetCurrentLevel(double x) { summary_.meanSquare.store(x * x, kRelaxedOrder); }

void ZLevelHistorySource::ProcessChannels(const float* const* channels, int32_t count,
                                          int32_t channelCount) {
  if (channels == nullptr || count < 1) return;
  for (int32_t c = 0; c < channelCount; ++c) {
    const float* data = channels[c];
    if (data == nullptr) continue;
    const auto [lo, hi] = std::minmax_element(data, data + count);
    runningMinimum_ = running_ ? std::min(runningMinimum_, static_cast<double>(*lo)) : *lo;
    runningMaximum_ = running_ ? std::max(runningMaximum_, static_cast<double>(*hi)) : *hi;
    running_ = true;
  }
}

void ZLevelHistorySource::FinishBlock(int32_t n) {
  SetPeakPair(running_ ? runningMinimum_ : 0.0, running_ ? runningMaximum_ : 0.0, n);
  running_ = false;
}

void ZLevelHistorySource::AfterBlock() {
  const float first = static_cast<float>(MapHistory(Level()));
  const float second = static_cast<float>(MapHistory(GetOwnLevel()));
  ZTryLockGuard guard(ringLock_, true);
  if (!guard.Held()) return;
  summary_.history.Push(first);
  second_.history.Push(second);
}
