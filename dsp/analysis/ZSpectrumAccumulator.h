#pragma once
// ZSpectrumAccumulator: the long-term spectrum of the audio fed to it. Samples fill Hann-windowed
// frames of the FFT size at half-frame hops; the power of every frame is summed per bin, and the
// read-out is the mean power in dB on the analysis grid (1024 points, 20 Hz to 20 kHz), a full-
// scale sine reading 0 dB, optionally smoothed over log frequency. Samples that are no audio (not
// finite, or beyond +60 dBFS) are taken as silence.
//
// Threads: Setup and Reset on a set-up or GUI thread; Accumulate on the audio thread, which only
// tries the accumulator's lock and drops the block when the reader holds it; ReadCurve from the
// thread that ends a capture, waiting for the lock.

#include <cstdint>
#include <vector>

#include "core/ZArray.h"
#include "core/ZLockable.h"
#include "dsp/analysis/ZSharedHannWindow.h"
#include "dsp/blocks/ZLogSpectrumMap.h"
#include "dsp/filters/ZFFT.h"

class ZSpectrumAccumulator {
 public:
  static constexpr int32_t kCurvePoints = 1024;

  ZSpectrumAccumulator() = default;
  ZSpectrumAccumulator(const ZSpectrumAccumulator&) = delete;
  ZSpectrumAccumulator& operator=(const ZSpectrumAccumulator&) = delete;

  // Sizes the frame for fftSize (a power of two, at least 64) and maps its bins for the rate;
  // allocates only when the size changes. Resets the sums when reset is set or the size or the
  // rate changed. A call that would change nothing takes no lock and allocates nothing.
  void Setup(double sampleRate, int32_t fftSize, bool reset);
  // Forgets every accumulated frame.
  void Reset();
  // [audio thread] Appends count samples; complete frames are analysed. Never waits: a block
  // that arrives while the reader holds the lock is dropped. Nothing before Setup.
  void Accumulate(const float* samples, int32_t count) noexcept;
  // The mean spectrum in dB on the grid; smoothness is the half-width, in decades, of the window
  // over which each point's power is averaged (0: none). False, curve untouched, when no frame
  // was complete.
  bool ReadCurve(float* curve, double smoothness);

  int32_t FrameCount() const noexcept { return frames_; }
  int32_t GetFFTSize() const noexcept { return fftSize_; }
  ZLockable& GetLock() noexcept { return lock_; }

 private:
  void AnalyseFrame() noexcept;

  ZCriticalSection lock_;
  double sampleRate_ = 0.0;
  int32_t fftSize_ = 0;
  ZFFT fft_;
  ZLogSpectrumMap map_;
  const ZSharedHannWindow* window_ = nullptr;
  ZAlignedArray<float> frame_;
  ZAlignedArray<float> work_;
  std::vector<double> power_;
  ZAlignedArray<float> bins_;  // ReadCurve's power in dB per bin
  int32_t fill_ = 0;
  int32_t frames_ = 0;
};
