#pragma once
// ZFFTFilterBank: one linear-phase ZFFTFilter kernel per band of a crossover, all centred on
// tap L / 2 of L taps and streamed with an FFT of 2 L, so every band lags by 1.5 L samples.
// ZFFTFilterStates: the streams of one channel through the bank's kernels, one per band.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZFFTFilter.h"

class ZAnalogCrossover;

class ZFFTFilterStates {
 public:
  // Grows to count with fresh states; a smaller count truncates (freeing) only with truncate.
  void Resize(int32_t count, bool truncate);
  // Removes and frees the states from index count on.
  void Truncate(int32_t count);
  // Makes every state fresh again, keeping its storage.
  void ResetAll() noexcept;

  int32_t GetCount() const noexcept { return static_cast<int32_t>(states_.size()); }
  ZFFTFilterState& operator[](int32_t i) noexcept { return *states_[static_cast<size_t>(i)]; }

 private:
  std::vector<std::unique_ptr<ZFFTFilterState>> states_;
};

class ZFFTFilterBank {
 public:
  // Kernels with the magnitude of each band of the analog crossover and no phase: the impulse
  // response of band b over L samples, its spectrum's magnitudes, back to time and centred.
  void DesignFromAnalog(int32_t bandCount, ZAnalogCrossover& analog, int32_t length);
  // Windowed-sinc kernels: band 0 the low-pass of boundary 0, band b the low-pass of boundary b
  // times the complement of boundary b - 1's, the top band the complement of the last
  // low-pass. With hybrid, each boundary's kernel is limited to the Kaiser length of a
  // transition as wide as its frequency.
  void DesignLinearPhase(int32_t bandCount, const double* frequencies, double sampleRate,
                         int32_t length, bool hybrid);

  int32_t GetBandCount() const noexcept { return bandCount_; }
  ZFFTFilter& Kernel(int32_t band) noexcept { return *kernels_[static_cast<size_t>(band)]; }
  // Samples by which every band lags its input.
  int32_t GetLatency() const noexcept;
  // The lag of a bank whose kernels have taps samples.
  static int32_t LatencyForTaps(int32_t taps) noexcept;
  float GetGain() const noexcept { return gain_; }
  void SetGain(float gain) noexcept { gain_ = gain; }

 private:
  void Resize(int32_t bandCount);

  int32_t bandCount_ = 0;
  std::vector<std::unique_ptr<ZFFTFilter>> kernels_;
  ZFFT fft_;
  ipp::AlignedArray<float> work_;
  float gain_ = 1.0f;
};
