#pragma once
// ZLevelHistorySource: a meter source with a second level (the block's larger magnitude, next
// to the summary's peak) and a history of both levels, for the modulators' level displays. Its
// second level is smoothed with its own coefficient pair, e^(-10/2560) at construction.
//
// Threads: as ZMeterSource.

#include <cstdint>
#include <vector>

#include "modulation/ZMeterSource.h"

class ZLevelHistorySource : public ZMeterSource {
 public:
  static constexpr double kSecondDecay = 0.9961013694701175;  // e^(-10/2560)

  ZLevelHistorySource(int32_t shownChannels, float restValue);

  // The base's timing, then the second pair from the rate and the point count; the second
  // ring is freed.
  void Setup(int32_t channels, double rate) override;
  // Both smoothed levels take the rest value; the running values and squared levels are 0.
  void Reset() override;
  void ClearHistory() override;
  // Rotates both rings so that the newest points come first from the position.
  void SetHistoryPosition(int32_t position) override;
  void ResizeHistory(int32_t length) override;
  // The two smoothed levels over count samples.
  void UpdateChildren(int32_t count);
  double GetOwnLevel() const;
  using ZMeterSource::CopyHistory;
  // which 0: the first ring; otherwise the second. Returns the unroll position.
  int32_t CopyHistory(int32_t which, std::vector<float>& values);
  // Peak of a block from its smallest and largest sample: the squared peak of the positive
  // side, the squared own level of the larger magnitude.
  void SetPeakPair(double minimum, double maximum, int32_t count);
  void SetSquaredOwnLevel(double x);
  void SetCurrentLevel(double x);

  double SecondRise() const noexcept { return secondRise_; }
  double SecondDecay() const noexcept { return secondDecay_; }
  int32_t PointCount() const noexcept { return pointCount_; }
  const ZMeterHistoryRing& SecondHistory() const noexcept { return second_.history; }
  double SmoothedLevel() const noexcept { return smoothed_.load(std::memory_order_relaxed); }
  double SmoothedOwnLevel() const noexcept {
    return ownSmoothed_.load(std::memory_order_relaxed);
  }

 protected:
  void ProcessChannels(const float* const* channels, int32_t count,
                       int32_t channelCount) override;
  void FinishBlock(int32_t n) override;
  void AfterBlock() override;

 private:
  ZMeterDetector second_;
  std::atomic<double> ownSquared_{0.0};
  double secondRise_ = 1.0 - kSecondDecay;
  double secondDecay_ = kSecondDecay;
  // The block's smallest and largest sample so far.
  double runningMinimum_ = 0.0;
  double runningMaximum_ = 0.0;
  bool running_ = false;
  int32_t pointCount_ = 256;
  std::atomic<double> smoothed_{0.0};
  std::atomic<double> ownSmoothed_{0.0};
};
