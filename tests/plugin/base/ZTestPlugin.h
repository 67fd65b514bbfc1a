#pragma once
// A small plug-in and a fake host interface built on the plug-in base, for the base's tests.

#include <atomic>
#include <memory>
#include <vector>

#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZParameterSetup.h"

// Processes by doubling every input channel into its output, so a processed block is told apart
// from a passed-through one.
class ZTestPlugin : public ZAudioPluginBase {
 public:
  explicit ZTestPlugin(int32_t latency = 0)
      : ZAudioPluginBase({nullptr, "Test Plugin", "Tools"}), latency_(latency) {
    ZParameter::SetupSimple(gain, this, "Gain", {}, {});
    ZParameter::Setup(band, this, "Band 1", "Band1", {}, false, true);
    ZParameter::SetupSimple(threshold, this, "Threshold", {}, {});
    ZParameter::SetupSimple(hidden, this, "Hidden", {}, {});
    hidden.SetFlagsA(static_cast<uint8_t>(hidden.GetFlagsA() & ~kHostAutomatable));
    ZParameter::SetupSimple(release, this, "Release", {}, {});
  }

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    ++processed;
    for (int32_t c = 0; c < GetChannelCount(); ++c) {
      const float* in = inputs[c];
      float* out = outputs[c];
      for (int32_t i = 0; i < count; ++i) out[i] = 2.0f * in[i];
    }
    seenPosition = GetTransport().Position;
  }
  int32_t GetLatency() const override { return latency_; }
  void SetLatency(int32_t latency) { latency_ = latency; }

  ZNumberParameter gain{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  ZPresetSelectorParameter band;
  ZNumberParameter threshold{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  ZNumberParameter hidden{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  ZNumberParameter release{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  int processed = 0;
  double seenPosition = 0.0;

 private:
  int32_t latency_;
};

struct ZAutomationCall {
  int32_t index;
  double value;
};

class ZFakeHost : public ZAudioPluginInterface {
 public:
  ~ZFakeHost() override { Stop(); }
  // The tests tick by hand; ticks of the running timer pass only when a test lets them.
  void OnTimer() override {
    if (liveTimer.load() || !IsTimerThread()) ZAudioPluginInterface::OnTimer();
  }
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t index, double value) override {
    automated.push_back({index, value});
  }
  void EndEdit(int32_t index) override { ended.push_back(index); }
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
  void ReportLatency(int32_t samples) override {
    ZAudioPluginInterface::ReportLatency(samples);
    reports.push_back(samples);
  }
  void UpdateParameterNames() override { ++nameUpdates; }

  std::vector<ZAutomationCall> automated;
  std::vector<int32_t> reports;
  std::vector<int32_t> ended;
  int nameUpdates = 0;
  std::atomic<bool> liveTimer{false};
};
