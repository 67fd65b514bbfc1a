#pragma once
// What a plug-in needs of its oversampling filter: set-up for the host rate, factor and mode,
// its latency and tail in host samples, and one state per processed channel that raises a
// host-rate block to the processing rate and brings the processed block back. By default the
// DSP subsystem's oversampler serves; with no creator installed a plug-in has no filter, and
// oversampling adds no latency.
//
// Channel states are numbered bus-major: bus b, channel k is b x (processed channels) + k.

#include <cstdint>
#include <memory>

class ZPluginOversamplingFilter {
 public:
  using Creator = std::unique_ptr<ZPluginOversamplingFilter> (*)();

  ZPluginOversamplingFilter() = default;
  ZPluginOversamplingFilter(const ZPluginOversamplingFilter&) = delete;
  ZPluginOversamplingFilter& operator=(const ZPluginOversamplingFilter&) = delete;
  virtual ~ZPluginOversamplingFilter() = default;

  virtual void Setup(double sampleRate, int32_t factor, bool highQuality) = 0;
  // Added delay in host-rate samples.
  virtual int32_t GetLatency() const = 0;
  // The delay a Setup with these would add, in host-rate samples, figured without designing:
  // the memory budget asks it before the set-up.
  virtual int32_t LatencyAt(double sampleRate, int32_t factor, bool highQuality) const = 0;
  // Length of the filter's response in host-rate samples.
  virtual int32_t GetTailLength() const = 0;
  // Keeps count per-channel states, each returned to silence.
  virtual void ResetChannels(int32_t count) = 0;
  // Sizes every state for host blocks of up to count samples. Longer blocks still work: the
  // state then grows on the audio thread.
  virtual void Reserve(int32_t count) = 0;

  // [audio thread] Raises count host samples of input (silence for null) into the state's
  // input buffer and clears its output buffer; both then hold factor x count samples.
  virtual void Upsample(int32_t channel, const float* input, int32_t count) = 0;
  // [audio thread] Clears the state's output buffer only, for a plug-in without inputs.
  virtual void PrepareSilentChannel(int32_t channel, int32_t count) = 0;
  // [audio thread] Brings factor x count samples of the state's output buffer back to count
  // host samples in output, overwriting it.
  virtual void Downsample(int32_t channel, float* output, int32_t count) = 0;
  virtual float* GetInputBuffer(int32_t channel) = 0;
  virtual float* GetOutputBuffer(int32_t channel) = 0;
  virtual int32_t GetChannelCount() const = 0;

  // The creator of the process.
  static Creator& Installed() noexcept;
};
