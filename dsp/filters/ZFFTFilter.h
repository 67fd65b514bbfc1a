#pragma once
// ZFFTFilter: one fixed linear-phase FIR kernel held as its spectrum for a real FFT of size N,
// and the streaming of a channel through it by overlap-add with a hop of N/2.
//
// The kernel has an odd tap count with its centre at tap (taps / 2); only the effective length
// of taps around the centre may be non-zero. A stream lags its input by N/2 samples (the
// prefill of a fresh state) plus the kernel's own delay of (taps - 1) / 2.

#include <cstdint>

#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZSampleFifo.h"
#include "dsp/filters/ZSignalWindow.h"
#include "platform/ipp/IppMemory.h"

// The stream of one channel through one filter: queued input, produced output not yet handed
// out, and the tail of the last transformed hop. Fresh states start with N/2 samples of
// silence in the output queue.
class ZFFTFilterState {
 public:
  // Empties both queues and the overlap and makes the state fresh again. Storage is kept, so
  // a restarted stream runs without allocating.
  void Reset() noexcept;

  bool IsFresh() const noexcept { return fresh_; }
  const ZSampleFifo& GetInput() const noexcept { return input_; }
  const ZSampleFifo& GetOutput() const noexcept { return output_; }

 private:
  friend class ZFFTFilter;

  ZSampleFifo input_;
  ZSampleFifo output_;
  ipp::AlignedArray<float> overlap_;
  // One hop's transform buffer (N floats), kept with the stream so that processing allocates
  // nothing and takes no lock once the state has reached its sizes.
  ipp::AlignedArray<float> work_;
  bool fresh_ = true;
};

class ZFFTFilter {
 public:
  ZFFTFilter();

  // Sets the tap count; taps beyond the old count are zero.
  void SetLength(int32_t taps);
  // The ideal low-pass at cutoffHz for sampleRate, centred in (taps | 1) taps. A
  // hybridFrequency above 0 limits the non-zero part to the Kaiser length of a 180 dB
  // transition as wide as that frequency; window applies the Kaiser window over it.
  void DesignLowPass(double cutoffHz, double sampleRate, int32_t taps, double hybridFrequency,
                     bool window);
  // Multiplies the effective taps around the centre by a Kaiser window of the kernel's
  // attenuation.
  void ApplyWindow();
  // Turns the low-pass into its complement: unit impulse minus the kernel.
  void ToHighPass();
  // N = the smallest power of two at or above 2 taps - 2 (2 at least) and the kernel's
  // spectrum for it.
  void Prepare();
  // Multiplies the prepared spectrum by that of (unit impulse - other's kernel), the impulse
  // at other's centre. Throws ZException when other's kernel is longer than N.
  void MultiplyByComplement(const ZFFTFilter& other);
  // Releases the kernel, the spectrum and the transform.
  void Free();

  // Sizes state for blocks of up to count samples, so that streaming them allocates nothing.
  void Reserve(ZFFTFilterState& state, int32_t count) const;
  // [audio thread] Filters count samples of one channel; out may be in. An unprepared filter
  // passes the samples through.
  void ProcessChannel(ZFFTFilterState& state, const float* in, float* out, int32_t count);

  // The transform size a prepared kernel of taps samples takes.
  static int32_t FFTSizeForTaps(int32_t taps) noexcept;
  int32_t GetLength() const noexcept { return taps_.Size(); }
  int32_t GetEffectiveLength() const noexcept { return effectiveLength_; }
  int32_t GetFFTSize() const noexcept { return fftSize_; }
  const float* GetTaps() const noexcept { return taps_.Data(); }
  float* GetTaps() noexcept { return taps_.Data(); }
  const float* GetSpectrum() const noexcept { return spectrum_.Data(); }
  double GetWindowAttenuation() const noexcept { return window_.GetKaiserAttenuation(); }
  void SetWindowAttenuation(double decibels) noexcept { window_.SetKaiserAttenuation(decibels); }
  float GetGain() const noexcept { return gain_; }
  void SetGain(float gain) noexcept { gain_ = gain; }

 private:
  ipp::AlignedArray<float> taps_;
  int32_t effectiveLength_ = 0;
  ZSignalWindow window_;
  ipp::AlignedArray<float> spectrum_;
  int32_t fftSize_ = 0;
  ZFFT fft_;
  float gain_ = 1.0f;
};
