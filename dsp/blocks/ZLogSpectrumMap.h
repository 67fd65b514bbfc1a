#pragma once
// ZLogSpectrumMap: the map between a linear FFT grid and logarithmically spaced points. Point i
// lies at 10^(log10 lo + i (log10 hi - log10 lo) / (count - 1)) Hz; its fractional bin position
// is min(f, rate / 2 - 1) * fftSize / rate.

#include <cstdint>
#include <vector>

class ZLogSpectrumMap {
 public:
  // Recomputes the positions only when a value changed by 1e-10 or more.
  void Setup(int32_t fftSize, int32_t count, double sampleRate, double lowest, double highest);
  // destination[i] = the source (fftSize / 2 bins, already in dB) read at point i's bin position,
  // interpolated linearly between neighbouring bins; positions past the last bin read it.
  void Map(const float* source, float* destination) const;

  int32_t GetCount() const { return static_cast<int32_t>(positions_.size()); }
  const double* GetPositions() const { return positions_.data(); }

 private:
  int32_t fftSize_ = 0;
  double sampleRate_ = 0.0;
  double lowest_ = 0.0;
  double highest_ = 0.0;
  std::vector<double> positions_;
};
