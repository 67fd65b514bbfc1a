#pragma once
// What a plug-in needs of its oversampling filter: set-up for the host rate, factor and mode,
// its latency and tail in host samples, and one state per processed channel. By default the
// DSP subsystem's oversampler serves; with no creator installed a plug-in has no filter, and
// oversampling adds no latency.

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
  // Length of the filter's response in host-rate samples.
  virtual int32_t GetTailLength() const = 0;
  // Keeps count per-channel states, each returned to silence.
  virtual void ResetChannels(int32_t count) = 0;

  // The creator of the process.
  static Creator& Installed() noexcept;
};
