#pragma once
// ZLogSpectrumMap: the map between a linear FFT grid and logarithmically spaced points. Point i
// lies at 10^(log10 lo + i (log10 hi - log10 lo) / (count - 1)) Hz; its fractional bin position
// is min(f, rate / 2 - 1) * fftSize / rate.
//
// The four-argument Map reads a magnitude spectrum in two parts: up to the first point
// that lies more than one bin beyond its predecessor it interpolates the bins' logarithms (a
// Catmull-Rom cubic next to a local maximum, so that peaks keep their shape, a line elsewhere);
// from there on each point takes the maximum or the mean of the bins since the previous point.
//
// The frequency and bin tables depend on nothing but the set-up's values, and the displays and
// analysers of an instance set up dozens of maps alike: maps set up with the same values share
// one copy of each table (read-only, freed with the last map that holds it). A map's scratch is
// its own.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "platform/ipp/IppMemory.h"

class ZLogSpectrumMap {
 public:
  // The frequency table of count points from lowest to highest Hz; nothing when neither bound
  // moved by 1e-10 and the count is the same.
  void SetRange(int32_t count, double lowest, double highest);
  // SetRange, then the positions; recomputes them only when a value changed by 1e-10 or more.
  void Setup(int32_t fftSize, int32_t count, double sampleRate, double lowest, double highest);
  // destination[i] = the source (fftSize / 2 bins, already in dB) read at point i's bin position,
  // interpolated linearly between neighbouring bins; positions past the last bin read it.
  void Map(const float* source, float* destination) const;
  // out[i] for the GetCount() points from fftSize / 2 magnitudes (or their natural logarithms
  // with logInput); maximum picks the largest bin of a sparse point's stretch, else the mean.
  // Points past half the rate are 0. Allocates nothing once set up.
  void Map(const float* bins, float* out, bool maximum, bool logInput);

  int32_t GetCount() const { return bins_ != nullptr ? bins_->count : 0; }
  const double* GetPositions() const {
    return bins_ != nullptr ? bins_->positions.data() : nullptr;
  }
  const float* GetFrequencies() const {
    return range_ != nullptr ? range_->frequencies.Data() : nullptr;
  }
  double GetPointsPerDecade() const { return range_ != nullptr ? range_->pointsPerDecade : 0.0; }
  int32_t GetFirstSparsePoint() const { return bins_ != nullptr ? bins_->firstSparse : 0; }
  int32_t GetDenseBinCount() const { return bins_ != nullptr ? bins_->denseBins : 0; }

 private:
  // What SetRange makes.
  struct Range {
    double pointsPerDecade = 0.0;
    ipp::AlignedArray<float> frequencies;
  };
  // What Setup makes besides the range.
  struct Bins {
    int32_t count = 0;
    int32_t firstSparse = 0;
    int32_t denseBins = 0;
    std::vector<double> positions;
  };
  static std::shared_ptr<const Range> MakeRange(int32_t count, double lowest, double highest);
  static std::shared_ptr<const Bins> MakeBins(int32_t fftSize, int32_t count, double sampleRate,
                                              double lowest, double highest);

  int32_t fftSize_ = 0;
  double sampleRate_ = 0.0;
  double lowest_ = 0.0;
  double highest_ = 0.0;
  std::shared_ptr<const Range> range_;
  std::shared_ptr<const Bins> bins_;
  // Map's copy of the dense bins, written whole before it is read.
  ZAlignedArray<float> work_;
};
