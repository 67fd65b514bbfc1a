#pragma once
// ZAutoEqualizerPlugin: the rack's equaliser module ("Eq"): a ten-band equaliser with depth,
// shift, output gain, soft saturation and nonlinear gain (ZAutoEqBandProcessor), and the
// automatic equalisation (ZAutoEqualizerAnalysis), which captures a source and a target spectrum
// from the input or the side-chain and writes bands that move the one towards the other.
//
// The analyser's display and the analysis panel belong to the editor; the module feeds the
// capture while one runs and the editor is open (or the analyser runs while hidden).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "modules/equalizer/ZAutoEqBandProcessor.h"
#include "modules/equalizer/ZAutoEqualizerAnalysis.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

// What a container keeps to run the module on a further signal stream: filter and saturator
// memories of its own, sized for the module's bands.
struct ZAutoEqInstanceState {
  // The band part's update count the memories were checked at; -1 when new.
  int32_t bandRevision = -1;
  ZEqChannelMemories memories;
};

class ZAutoEqualizerPlugin : public ZAudioPlugin {
 public:
  static constexpr int32_t kBandCount = 10;
  static constexpr int32_t kTailPerSection = 1024;

  explicit ZAutoEqualizerPlugin(const ZPluginCreationContext& context);
  ~ZAutoEqualizerPlugin() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  void CreateParameters() override;
  // The band parameters, then the base's entries: the bands lead the host's list.
  void BuildHostParameterList() override;
  // 1024 samples per filter section of the last band update, plus 1024.
  int32_t GetTail() const override;
  // The channel set-up: the band part takes rate and channel count, the analyser the lock.
  void ResetBeforeSetup() override;
  // The re-setup: the analysis takes the rate (tried, never waited for on the audio thread).
  void ResetProcessing() override;
  // [audio thread] The base re-setup, a pending analysis set-up, then a pending band update.
  void PrepareBlock() override;
  // [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // The base items, the bands, "Analyzer13", "AutoEqualizer", the panel and graph attributes
  // and, on loading, the analyses an older state kept at the top level.
  void Store(ZStoreContext& context) override;
  // The bands, "Analyzer13", "AutoEqualizer", the panel and graph attributes.
  void StoreModuleData(const ZStoreContext& context) override;

  // The instance state of a container: its size when memory is null; otherwise built there.
  static size_t CreateInstanceState(void* memory);
  // Sizes the state's memories for the module's channel count. [set-up]
  bool InitInstanceState(ZAutoEqInstanceState& state);
  // [audio thread] One block with the state's memories. Channels the state was not sized for
  // pass through unfiltered.
  int32_t ProcessInstance(ZAutoEqInstanceState& state, float** inputs, float** outputs,
                          int32_t count);

  ZDecibelParameter AnalyzerSlope;
  ZPercentParameter AnalyzerOverlap;
  ZSwitchParameter AnalyzerChannelMode;
  ZDecibelParameter AnalyzerGain;
  ZOnOffParameter PsychoacousticSimulation;
  ZAutoEqBandProcessor BandPart;
  ZAutoEqualizerAnalysis Analysis;
  uint8_t BandsPanelCollapsed = 1;
  uint8_t AnalysisPanelCollapsed = 0;

 private:
  bool AnalyserFeedWanted() const;

  std::atomic<bool> analysisSetupPending_{false};
};
