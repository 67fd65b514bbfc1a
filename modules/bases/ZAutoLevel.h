#pragma once
// ZAutoLevel: the automatic level module. It follows the input's peak sample by sample and lowers
// its own "Output" whenever the output would exceed "Requested level"; it never raises the gain
// by itself, so after one loud passage the level is set. The learned gain lives only in "Output",
// so a stored state keeps it. Samples that are not finite or beyond +60 dBFS are a fault
// upstream, not a level to learn: the analysis skips them.
//
// Threads: processing writes both copies of "Output" (atomics) and raises a flag; the GUI
// thread's update pass fires Output's listeners and posts its notification, so no listener and
// no event lock ever run on the audio thread. "Reset" runs on the thread that changes it.

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZLevelParameter.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZAutoLevel : public ZAudioPlugin {
 public:
  explicit ZAutoLevel(const ZPluginCreationContext& context);
  ~ZAutoLevel() override;

  // The registry's factory: the instance is flagged as a module of its container.
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  int32_t GetTail() const override { return 0; }
  void CreateParameters() override;
  // [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // [GUI thread] Delivers the changes of "Output" that processing made.
  void ProcessUpdate() override;
  // A loaded "Requested level" that is not a positive level would silence the module for good:
  // it takes its default, and the load report says so.
  void Store(ZStoreContext& context) override;

  ZDecibelParameter Output;
  ZLevelParameter RequestedLevel;
  ZOnOffParameter EnableAnalysis;
  ZOnOffParameter Reset;
  ZOnOffParameter SilenceDuringAnalysis;

 private:
  void OnReset(ZParameterEvent* event);
  // Analysis on and Output back to its top; the caller holds the second lock.
  void ApplyReset();
  // Writes both copies of Output and marks both changed; true when the main copy moved.
  bool WriteOutput(double decibels);
  // [audio thread] Lowers Output so that a sample of this level leaves at requested; the gain.
  float LearnFrom(float level, float requested);
  // [audio thread] Samples [offset, offset + n) of every channel times gain (0: silence).
  void ApplyGain(float** inputs, float** outputs, int32_t offset, int32_t n, float gain) const;

  uint8_t previousReset_ = 0;
  // [audio thread] The last gain learned and the Output it set: the exact ratio stays in force
  // while Output holds it, also below Output's range.
  double learnedDecibels_ = std::numeric_limits<double>::quiet_NaN();
  float learnedGain_ = 1.0f;
  // Set by processing when it lowered Output; taken by ProcessUpdate.
  std::atomic<bool> outputMoved_{false};
  // A reset that found the second lock busy (a host switch on the audio thread); taken by
  // ProcessUpdate.
  std::atomic<bool> resetPending_{false};
};
