#pragma once
// ZOversampler: the plug-in's oversampling stage. Each host block is raised to factor times
// the host rate (zero-stuffed with gain factor, then low-pass filtered), processed there, and
// brought back (low-pass filtered, every factor-th sample kept).
//
// Two filters: normal mode runs a 20th-order Butterworth low-pass (ten sections at
// 20000/44100 of the host rate, at the high rate) on both ways and adds no latency; high
// quality runs a linear-phase Kaiser-windowed sinc at 0.49 of the host rate by FFT
// convolution, whose two passes delay by (taps + N) high-rate samples together.
//
// Setup and ResetChannel belong to the owner's set-up; Upsample, PrepareSilentChannel and
// Downsample run on the audio thread and allocate only when a channel's high-rate buffers
// must grow for a longer block than any before.

#include <cstdint>

#include "dsp/filters/ZFFTFilter.h"
#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZFilterPairRooms.h"
#include "platform/ipp/IppMemory.h"

inline constexpr int32_t kOversamplerSectionCount = 10;

// The per-channel state: both filter histories of both ways and the high-rate buffers. The
// owner fills `input` by Upsample, its processing writes `output`, Downsample reads it.
struct ZOversamplerChannel {
  ZFFTFilterState upFir;
  ZFFTFilterState downFir;
  ZFilterState upState[kOversamplerSectionCount];
  ZFilterState downState[kOversamplerSectionCount];
  ipp::AlignedArray<float> input;
  ipp::AlignedArray<float> output;
};

class ZOversampler {
 public:
  ZOversampler();

  // Stores the host rate, the factor (below 2: no oversampling; below 1 counts as 1) and the mode and redesigns;
  // false when all three equal the stored ones (the rate within 1e-10).
  bool Setup(double sampleRate, int32_t factor, bool highQuality);
  void Design();
  // Returns a channel to silence for the current mode (nothing below factor 2).
  void ResetChannel(ZOversamplerChannel& channel) const;

  // Sizes a channel's buffers and filter streams for host blocks of up to count samples, so
  // that the audio thread allocates nothing for them.
  void Reserve(ZOversamplerChannel& channel, int32_t count) const;

  // Added delay in host-rate samples, a whole number at every factor.
  int32_t GetLatency() const noexcept;
  // The delay a set-up for these would add, figured without designing anything.
  static int32_t LatencyFor(double sampleRate, int32_t factor, bool highQuality) noexcept;
  // Length of the stage's response in host-rate samples.
  int32_t GetTailLength() const noexcept;

  // [audio thread] Fills channel.input with count x factor high-rate samples of input (silence
  // for a null input, without advancing the filter) and clears channel.output.
  void Upsample(ZOversamplerChannel& channel, const float* input, int32_t count);
  // [audio thread] Sizes and clears channel.output only.
  void PrepareSilentChannel(ZOversamplerChannel& channel, int32_t count);
  // [audio thread] Filters count x factor samples of channel.output and writes (or adds) every
  // factor-th one to output.
  void Downsample(ZOversamplerChannel& channel, float* output, int32_t count, bool accumulate);

  double GetSampleRate() const noexcept { return sampleRate_; }
  int32_t GetFactor() const noexcept { return factor_; }
  bool IsHighQuality() const noexcept { return highQuality_; }
  const ZFFTFilter& GetFir() const noexcept { return fir_; }
  const ZFilter& GetSection(int32_t index) const noexcept { return sections_[index]; }
  int32_t GetSectionCount() const noexcept { return sectionCount_; }

 private:
  bool Oversampling() const noexcept { return factor_ >= 2; }
  // The delay of both filter passes together, in high-rate samples.
  int32_t HighRateDelay() const noexcept;
  static int32_t HighRateDelayForTaps(int32_t taps) noexcept;
  // The high-quality FIR's length at the high rate (Hz).
  static int32_t HighQualityTaps(double rate) noexcept;
  void DesignHighQuality();
  void DesignNormal();

  ZFFTFilter fir_;
  ZPairedSections<kOversamplerSectionCount> sections_;
  int32_t sectionCount_ = kOversamplerSectionCount;
  double sampleRate_ = 0.0;
  int32_t factor_ = 1;
  bool highQuality_ = true;
};
