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

class ZPitchDetector : public ZSpectrumFrame {
 public:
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
