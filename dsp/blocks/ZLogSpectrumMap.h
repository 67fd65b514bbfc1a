#pragma once
// ZLogSpectrumMap: the map between a linear FFT grid and logarithmically spaced points. Point i
// lies at 10^(log10 lo + i (log10 hi - log10 lo) / (count - 1)) Hz; its fractional bin position
// is min(f, rate / 2 - 1) * fftSize / rate.
//
// The four-argument Map reads a magnitude spectrum in two parts: up to the first point
// that lies more than one bin beyond its predecessor it interpolates the bins' logarithms (a
// Catmull-Rom cubic next to a local maximum, so that peaks keep their shape, a line elsewhere);
// from there on each point takes the maximum or the mean of the bins since the previous point.

#include <cstdint>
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

  int32_t GetCount() const { return static_cast<int32_t>(positions_.size()); }
  const double* GetPositions() const { return positions_.data(); }
  const float* GetFrequencies() const { return frequencies_.Data(); }
  double GetPointsPerDecade() const { return pointsPerDecade_; }
  int32_t GetFirstSparsePoint() const { return firstSparse_; }
  int32_t GetDenseBinCount() const { return denseBins_; }

 private:
  int32_t fftSize_ = 0;
  double sampleRate_ = 0.0;
  double lowest_ = 0.0;
  double highest_ = 0.0;
  double pointsPerDecade_ = 0.0;
  int32_t firstSparse_ = 0;
  int32_t denseBins_ = 0;
  std::vector<double> positions_;
  ipp::AlignedArray<float> frequencies_;
  // Map's copy of the dense bins, written whole before it is read.
  ZAlignedArray<float> work_;
};
