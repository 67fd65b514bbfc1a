#pragma once
// ZPitchEstimator: the fundamental frequency of a signal from its overlapping FFT frames.
//
// Per frame the owner hands over the spectrum (AnalyseFrame), which refines every bin's
// frequency from the phase advance since the previous frame (phase vocoder), then asks for
// the estimate (EstimatePitch): a candidate bin is found by one of three modes, held back
// until it has been stable for the stabilisation time, confirmed against its harmonics, and
// the reported pitch may move by at most 20 s^4 + 0.01 decades per second (s = smoothing
// speed). FindPeriod estimates a period in samples from the autocorrelation of a block, which
// seeds the peak tracking of mode 0.
//
// N is the FFT size, B = N/2 the number of bins, hop = N - overlap samples. Owned and fed by
// one thread; after Setup nothing allocates except FindPeriod outside an audio block on a block
// longer than N.

#include <cstdint>

#include "dsp/blocks/ZBinPhaseHistory.h"
#include "platform/ipp/IppMemory.h"

template <typename T>
class ZRealFFT;
using ZFFT = ZRealFFT<float>;

class ZPitchEstimator {
 public:
  // Candidate search: a peak search (or the tracked peak while tracking), a peak search on the
  // harmonic product, or the strongest bin.
  static constexpr int32_t kModePeak = 0;
  static constexpr int32_t kModeHarmonicProduct = 1;
  static constexpr int32_t kModeStrongestBin = 2;

  // Sizes everything for FFTs of fftSize (0 or a power of two, else ZException "Invalid FFT
  // size.") with frames overlapping by `overlap` at sampleRate Hz, forgets the pitch and
  // restarts stabilisation, then runs the three updates.
  void Setup(double overlap, double sampleRate, int32_t fftSize);
  // Apply a changed stabilisation time, smoothing speed or frequency range (when the sample
  // rate is at least 1 Hz).
  void UpdateStabilization();
  void UpdateSmoothing();
  void UpdateFrequencyRange();

  // `spectrum` holds B interleaved (re, im) pairs of the current frame; bin frequencies are
  // refined for firstBin <= k < min(endBin, B).
  void AnalyseFrame(const float* spectrum, int32_t firstBin, int32_t endBin);
  void EstimatePitch();
  // Lag in samples of the block's strongest periodicity, or -1 for silence; writes
  // count / lag (or -1) to periodsOut when given. Sizes `fft` for the padded block (the
  // smallest power of two of at least 2 count), except inside an audio block: there a count
  // that `fft` or the scratch of Setup (2 N) is not sized for gives -1.
  int32_t FindPeriod(int32_t count, const float* samples, int32_t* periodsOut, ZFFT& fft);

  // The estimate in Hz, -1 while there is none.
  double GetPitch() const noexcept { return pitch_; }
  int32_t GetCommittedBin() const noexcept { return committedBin_; }
  int32_t GetLastPeakBin() const noexcept { return lastPeakBin_; }
  void SetLastPeakBin(int32_t bin) noexcept { lastPeakBin_ = bin; }
  // Refined frequency of bin k (0 <= k < B) from the latest frames, Hz.
  double GetBinFrequency(int32_t k) const noexcept;
  // The B magnitudes and refined frequencies of the latest frame.
  const float* GetMagnitudes() const noexcept { return magnitudes_.Data(); }
  const double* GetBinFrequencies() noexcept;
  double GetBinWidth() const noexcept { return binWidth_; }
  double GetBinsPerHertz() const noexcept { return binsPerHertz_; }
  int32_t GetOverlapSamples() const noexcept { return overlapSamples_; }
  double GetOverlapFraction() const noexcept { return overlapFraction_; }
  double GetHopFraction() const noexcept { return hopFraction_; }
  int32_t GetMinBin() const noexcept { return minBin_; }
  int32_t GetMaxBin() const noexcept { return maxBin_; }
  int32_t GetStabilizationFrames() const noexcept { return stabilizationFrames_; }

  int32_t GetFFTSize() const noexcept { return fftSize_; }
  int32_t GetMode() const noexcept { return mode_; }
  void SetMode(int32_t mode) noexcept { mode_ = mode; }
  void SetTracking(bool tracking) noexcept { tracking_ = tracking; }
  bool GetTracking() const noexcept { return tracking_; }
  // Per-bin level gate; 1e-20 or less switches it off.
  void SetLevelThreshold(double threshold) noexcept { levelThreshold_ = threshold; }
  void SetFrequencyRange(double minFrequency, double maxFrequency) noexcept {
    minFrequency_ = minFrequency;
    maxFrequency_ = maxFrequency;
  }
  double GetMaxFrequency() const noexcept { return maxFrequency_; }
  void SetStabilizationTime(double seconds) noexcept { stabilizationTime_ = seconds; }
  double GetStabilizationTime() const noexcept { return stabilizationTime_; }
  // 0 to 1; 1 or more switches smoothing off.
  void SetSmoothingSpeed(double speed) noexcept { smoothingSpeed_ = speed; }
  double GetSmoothingSpeed() const noexcept { return smoothingSpeed_; }
  double GetSampleRate() const noexcept { return sampleRate_; }
  void SetHarmonicCount(int32_t count) noexcept { harmonicCount_ = count; }
  void SetProductPasses(int32_t passes) noexcept { productPasses_ = passes; }

 private:
  int32_t Bins() const noexcept { return fftSize_ / 2; }
  int32_t Hop() const noexcept { return fftSize_ - overlapSamples_; }
  // Climbs the magnitudes from bin i to a local maximum while lo < i < hi.
  int32_t Climb(int32_t i, int32_t lo, int32_t hi) const noexcept;
  int32_t TrackPeak(int32_t lo, int32_t hi);
  int32_t FindFundamentalBin();
  // The largest of the B magnitudes as they stand.
  float LargestMagnitude() const;
  void CommitEstimate(int32_t c);
  double RefinedFrequency(int32_t k) const noexcept;

  int32_t fftSize_ = 0;
  double overlap_ = 0.875;
  double overlapFraction_ = 0.0;
  double hopFraction_ = 0.0;
  int32_t overlapSamples_ = 0;
  double sampleRate_ = 0.0;
  int32_t minBin_ = 0;
  int32_t maxBin_ = 0;
  double phaseAdvance_ = 0.0;
  double binWidth_ = 0.0;
  double binsPerHertz_ = 0.0;
  int32_t lastPeakBin_ = -1;
  bool tracking_ = false;
  ipp::AlignedArray<float> magnitudes_;
  ipp::AlignedArray<float> work_;
  ipp::AlignedArray<double> binFrequency_;
  // Per bin its phases in the last frame that analysed it and in the frame before; the bins of
  // the latest analysis, refinedFirst_ <= k < refinedEnd_, take their frequencies from these.
  ZBinPhaseHistory phases_;
  int32_t refinedFirst_ = 0;
  int32_t refinedEnd_ = 0;
  ipp::AlignedArray<double> harmonics_;     // frequencies gathered when committing
  ipp::AlignedArray<float> periodScratch_;  // the padded block of FindPeriod
  ipp::AlignedArray<float> harmonicSums_;   // the harmonic weights of FindFundamentalBin
  float largestMagnitude_ = 0.0f;  // of the frame's magnitudes before any harmonic product
  bool rescaled_ = false;           // the harmonic product has changed them since
  double lastCandidate_ = 0.0;
  double stabilizationTime_ = 0.0;
  int32_t stabilizationFrames_ = 0;
  int32_t stabilizationCounter_ = 0;
  double smoothingSpeed_ = 1.0;
  double smoothingStep_ = 0.0;
  bool smoothingOn_ = false;
  int32_t mode_ = kModePeak;
  double levelThreshold_ = -1.0;
  double minFrequency_ = 20.0;
  double maxFrequency_ = 1000.0;
  int32_t committedBin_ = -1;
  double pitch_ = -1.0;
  int32_t harmonicCount_ = 0;
  int32_t productPasses_ = 0;
};
