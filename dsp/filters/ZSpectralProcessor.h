#pragma once
// ZSpectralProcessor: the short-time Fourier engine of several channels, input groups and
// outputs. Every input channel is cut into complementary-Hann-windowed frames a hop apart and
// transformed; ProcessSpectra turns the spectra of all input channels into spectra of all output
// channels; those are transformed back and overlap-added into the outputs. The FFT runs without
// 1/N and the frames are scaled by (hop / N) / window sum (window energy with the synthesis
// window), so that with a hook that copies its spectra the output is the input delayed by the
// frame size, for overlaps of 1/2, 3/4 and 7/8.
//
// Pointer tables are indexed channel + channelStride * group (inputs) and channel +
// channelStride * output (outputs); entries of channels at or beyond the channel count are null.
//
// Owners set the size, overlap and layout, call Allocate, then RunFrames per block; nothing is
// allocated there. Single-threaded: the owner serialises everything on its processing thread.

#include <cstdint>
#include <vector>

#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZFrame.h"
#include "dsp/filters/ZSignalWindow.h"
#include "platform/ipp/IppMemory.h"

class ZSpectralProcessor : public ZFrame {
 public:
  ZSpectralProcessor() = default;
  virtual ~ZSpectralProcessor() = default;
  ZSpectralProcessor(const ZSpectralProcessor&) = delete;
  ZSpectralProcessor& operator=(const ZSpectralProcessor&) = delete;

  // Frame size N, 0 or a power of two (else ZException "Invalid FFT size.", nothing changed);
  // applies at the next Allocate.
  void SetFrameSize(int32_t size);
  // Channels per group, table stride per group (raised to at least channels), input groups and
  // outputs per channel; applies at the next Allocate.
  void SetLayout(int32_t channels, int32_t channelStride, int32_t inputGroups, int32_t outputs);
  // Weight each output frame with the window again.
  void SetSynthesisWindow(bool on) noexcept { synthesisWindow_ = on; }

  // Recomputes keep and the ratios, rebuilds the window when the size changed and sizes every
  // frame, accumulator, spectrum and table; everything starts cleared.
  virtual void Allocate();
  // Back to the start of the stream: read position 0, fill = keep, frames and accumulators
  // zeroed.
  virtual void ClearFrames();

  // [audio thread] Streams `samples` samples of every input channel and writes as many of every
  // output channel. outputs may be null (analysis only); null channel pointers read as silence
  // and are not written.
  void RunFrames(const float* const* inputs, float* const* outputs, int32_t samples);

  int32_t GetChannels() const noexcept { return channels_; }
  int32_t GetChannelStride() const noexcept { return channelStride_; }
  int32_t GetInputGroups() const noexcept { return inputGroups_; }
  int32_t GetOutputs() const noexcept { return outputs_; }

 protected:
  // Turns the input spectra (Perm form, `size` floats each, table as the inputs) into the output
  // spectra (table as the outputs). The base leaves the output spectra as they are.
  virtual void ProcessSpectra(float* const* /*inputSpectra*/, float* const* /*outputSpectra*/,
                              int32_t /*size*/) {}

 private:
  // Transforms the complete input frames, runs the hook and adds the outputs' frames into their
  // accumulators.
  void ProcessFrame(bool synthesise);
  // Points every table entry of a channel below channels_ at its own `length` floats of storage.
  void BuildTable(std::vector<float*>& table, ipp::AlignedArray<float>& storage, int32_t groups,
                  int32_t length);

  int32_t readOffset_ = 0;
  int32_t fill_ = 0;
  ZFFT fft_;
  ZSignalWindow window_;
  bool synthesisWindow_ = false;
  ipp::AlignedArray<float> frameStorage_;
  std::vector<float*> inputFrames_;
  ipp::AlignedArray<float> accumulatorStorage_;
  std::vector<float*> outputAccumulators_;
  ipp::AlignedArray<float> inputSpectrumStorage_;
  std::vector<float*> inputSpectra_;
  ipp::AlignedArray<float> outputSpectrumStorage_;
  std::vector<float*> outputSpectra_;
  int32_t channels_ = 0;
  int32_t channelStride_ = 0;
  int32_t inputGroups_ = 1;
  int32_t outputs_ = 1;
};
