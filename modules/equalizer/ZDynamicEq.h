#pragma once
// ZDynamicEq: the rack's dynamic equaliser ("Dyn Eq", "Dyn Eq Ex"): the embedded equaliser with
// seven bands (per-band dynamics, harmonics, analog character), four module parameters of its
// own (input and output gain, soft saturation, nonlinear gain), and the automatic equalisation,
// driven by four command switches, which fits bands to the difference of two captured spectra.
//
// The module's own code is the glue: parameter creation, processing with the equaliser's own
// channel states or a container's further ones (ProcessState), tail, and stored editor state.
// The analyser display belongs to the editor; the module feeds the analysis capture.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "modules/equalizer/ZDynamicEqAnalysis.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZProcessState.h"
#include "plugin/equalizer/ZEmbeddedEqualizer.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZDynamicEq : public ZAudioPlugin {
 public:
  using AnalysisPart = ZDynamicEqAnalysis;

  static constexpr int32_t kBandCount = 7;
  static constexpr int32_t kTailPerFilter = 1024;

  // The command switches, in creation order.
  enum Command : int32_t {
    kAnalyseSource = 0,
    kAnalyseSourceFromSidechain,
    kAnalyseTarget,
    kEqualize,
    kCommandCount
  };

  // What a container keeps to run the module on a further signal stream: channel states of its
  // own, rebuilt whenever the equaliser rebuilt its band filters.
  struct ProcessState : ZProcessState {
    // The equaliser's rebuild count the states were made for; -1 when none.
    int32_t rebuildCount = -1;
    ZEqChannelStateList states;
  };

  explicit ZDynamicEq(const ZPluginCreationContext& context);
  ~ZDynamicEq() override;
  // The detector windows of the equaliser grow with the rate.
  int64_t RoomGrowthAt(double processingRate) override {
    return Equalizer.DetectorGrowthAt(processingRate);
  }

  // "DynamicEq": a module of its container (no own macro controls or modulators).
  static std::unique_ptr<ZAudioPlugin> CreateDynamicEq(const ZPluginCreationContext& context);
  // "DynamicEqEx": with 64 macro controls and 4 modulator sets of its own.
  static std::unique_ptr<ZAudioPlugin> CreateDynamicEqEx(const ZPluginCreationContext& context);

  void CreateParameters() override;
  // 1024 samples per band filter the last rebuild made active, plus 1024.
  int32_t GetTail() const override;
  // The channel set-up: equaliser and analysis take rate and channel count.
  void ResetBeforeSetup() override;
  // [audio thread] The base re-setup, then a pending equaliser rebuild.
  void PrepareBlock() override;
  // [not the audio thread] The detector-window growth a block asked for, now.
  void RunPendingGrowth() { Equalizer.RunPendingGrowth(); }
  // [audio thread] One block with the equaliser's own channel states; feeds a running capture.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // The base items, the equaliser, "Analyzer13", "AutoEqualizer" and the editor attributes.
  void Store(ZStoreContext& context) override;
  // The equaliser's graph settings, the analyser's, the analysis and the editor attributes.
  void StoreModuleData(const ZStoreContext& context) override;

  // A container's processing state: its size when memory is null; otherwise built there.
  size_t CreateProcessState(void* memory) override;
  // [set-up] Sizes the state's channel states for the equaliser and the channel count.
  bool SetupProcessState(ZProcessState& state) override;
  // [audio thread] One block with the state's channel states. Answers 0.
  int32_t ProcessWithState(ZModulationContext* context, ZProcessState& state, float** inputs,
                           float** outputs, int32_t count) override;

  // The command switch's change (deferred, main thread): acts only when the switch's value
  // differs from the one it last acted on.
  void OnCommand(Command command);

  // Set in every instance: gates the command switches and the stored "AutoEqualizer".
  bool AutoEqualization = false;
  ZEmbeddedEqualizer Equalizer;
  AnalysisPart Analysis;
  std::array<ZOnOffParameter, kCommandCount> Commands;
  std::array<uint8_t, kCommandCount> LastCommandValues{};
  uint8_t BandsPanelCollapsed = 0;
  uint8_t AnalysisPanelCollapsed = 0;
  // Stored as "BandsShapeGraphEnabled".
  uint8_t BandsShapeGraphEnabled = 1;
  int32_t BandCount = kBandCount;

 private:
  void CreateEqualizerParameters();
  void CreateCommandSwitches();
  void OnAnalyseSourceCommand(ZParameterEvent* event);
  void OnAnalyseSourceFromSidechainCommand(ZParameterEvent* event);
  void OnAnalyseTargetCommand(ZParameterEvent* event);
  void OnEqualizeCommand(ZParameterEvent* event);
  void OnEqualizerParameterChanged(ZParameterEvent* event);
  bool EditorShown() const;
  // [audio thread] A running capture hears the side-chain or the main inputs.
  void FeedCapture(float** inputs, int32_t count);
};
