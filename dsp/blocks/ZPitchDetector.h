#pragma once
// ZPitchDetector: the windowed-FFT pitch detector of the pitch follower, the tuner and the
// sample import. The frame collector hands it every analysis frame: the raw frame seeds the
// estimator's peak tracking with a time-domain period estimate, kept only for pitches below
// 500 Hz and only while the detector does not look above 5000 Hz; the spectrum then gives the
// spectral estimate (ZPitchEstimator::GetPitch).
//
// Owners set the overlap and size of the frame, set the estimator up for the same size, clear
// the frame and feed it. Fed by one thread.

#include <cstdint>

#include "dsp/blocks/ZPitchEstimator.h"
#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZSpectrumFrame.h"

// The frame for rate Hz that holds about 2^exponent samples at 48000 Hz: the power of two nearest
// to rint(rate x 2^exponent / 48000), between the next one at or above it and its half, the half
// on a tie.
int32_t ZPitchFrameSize(double rate, int32_t exponent = 12) noexcept;

// The bytes a detector with a frame of size samples holds, estimated from above: the frame
// collector's input, work and window (4 frames), its transform and the period search's of twice
// the size with their plans (about 6), the estimator's bin tables and period scratch (about 5).
constexpr int64_t ZPitchDetectorBytes(int32_t size) noexcept {
  constexpr int64_t kFloatsPerFrameSample = 16;
  return int64_t{size} * kFloatsPerFrameSample * static_cast<int64_t>(sizeof(float));
}

class ZPitchDetector : public ZSpectrumFrame {
 public:
  // An empty frame (size 0) overlapping by half.
  ZPitchDetector() { SetOverlap(0.5); }

  // The frame's size; an estimator already set up for a rate is set up again for the new size
  // (and the frame cleared).
  void SetSize(int32_t size) override;
  ZPitchEstimator& GetEstimator() noexcept { return estimator_; }
  const ZPitchEstimator& GetEstimator() const noexcept { return estimator_; }
  // Whether the last frame's time-domain estimate was kept: the estimator then tracks the
  // peak it seeded.
  bool TimeDomainValid() const noexcept { return estimator_.GetTracking(); }

 protected:
  void OnFrame(int32_t size, float* frame) override;
  void OnSpectrum(int32_t size, float* spectrum) override;

 private:
  ZPitchEstimator estimator_;
  ZFFT periodFFT_;  // the period search's own transform, of twice the frame size
};
