#pragma once
// A plug-in that embeds an equaliser, as the modules do: attached with a band count, set up for
// a rate and channel count, and run block by block with the update a module makes before each.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "dsp/eq/EqDynamicsDisplay.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/equalizer/ZEmbeddedEqualizer.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace eqtest {

using Channels = std::vector<std::vector<float>>;

class HostPlugin : public ZAudioPlugin {
 public:
  HostPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("EqHost"), ZString()}) {
    ControllerCount = 0;
  }
};

// Keeps the last value per row.
class RecordingDisplay : public EqDynamicsDisplay {
 public:
  void SetValue(int32_t row, double value) override { values[static_cast<size_t>(row)] = value; }
  void SetSecondValue(int32_t row, double value) override {
    second[static_cast<size_t>(row)] = value;
  }
  void SetSampleRate(double rate) override { sampleRate = rate; }
  void Refresh() override {}

  double values[2] = {-1.0, -1.0};
  double second[2] = {-1.0, -1.0};
  double sampleRate = 0.0;
};

struct EqualizerRig {
  explicit EqualizerRig(int32_t bands, double rate = 48000.0, int32_t channels = 2)
      : sampleRate(rate), channelCount(channels) {
    eq.Attach(&host, bands);
  }
  void SetUp() { eq.Setup(channelCount, sampleRate); }
  // Names a parameter as a module's creator would.
  void Name(ZSimpleParameter& parameter, const char* key) {
    parameter.SetKey(ZString::FromCString(key));
  }
  template <class P>
  void SetValue(P& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.ApplyNow();
  }
  // One block in place (side = in), with the update a module makes first.
  void Run(Channels& audio, int32_t block = 512) {
    const auto length = static_cast<int32_t>(audio[0].size());
    std::vector<float*> pointers(audio.size());
    for (int32_t start = 0; start < length; start += block) {
      const int32_t n = std::min(block, length - start);
      for (size_t c = 0; c < audio.size(); ++c) pointers[c] = audio[c].data() + start;
      if (eq.UpdatePending.exchange(false)) eq.Update();
      eq.Process(pointers.data(), pointers.data(), pointers.data(), n,
                 static_cast<int32_t>(audio.size()), nullptr);
    }
  }
  // Only the given bands enabled, each at (log10 Hz, dB, type).
  void DisableAll() {
    for (int32_t i = 0; i < eq.BandCount(); ++i) eq.Band(i).Enabled = false;
  }
  EqShape& Enable(int32_t index, double frequency, double gain, int32_t type) {
    EqShape& band = eq.Band(index);
    band.Enabled = true;
    band.X = std::log10(frequency);
    band.Y = gain;
    band.Type = type;
    band.CommitApplied();
    eq.UpdatePending = true;
    return band;
  }

  HostPlugin host;
  ZEmbeddedEqualizer eq;
  double sampleRate;
  int32_t channelCount;
};

inline std::vector<float> Sine(double frequency, double rate, int32_t count, double amplitude) {
  std::vector<float> x(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    x[static_cast<size_t>(i)] =
        static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / rate));
  return x;
}

inline double Rms(const float* x, int32_t count) {
  double sum = 0.0;
  for (int32_t i = 0; i < count; ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / count);
}

}  // namespace eqtest
