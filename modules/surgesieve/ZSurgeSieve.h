#pragma once
// ZSurgeSieve: the rack's programmable filter. Its filter is a program compiled from a text in
// the processing-algorithm language and run on every channel with four control streams
// (frequency, Q, character, drive). Alone, two LFOs, two envelope followers and MIDI notes move
// those controls; embedded in a container that runs it once per signal path, the container's
// modulation does. Around the program sit an input gain, a saturation stage, an output gain, a
// clamp at +20 dB and a dry/wet mix.
//
// Threads and locks. The program is replaced only while the processing lock and the second
// (plug-in) lock are both held exclusively, so a block (which only tries the processing lock)
// and the response graph (which holds the second lock shared) never see a half-built program.
// The channel set-up already holds both locks and rebuilds through RebuildAlgorithmLocked; a new
// text or Complexity takes them in that order (OnAlgorithmChanged). Records of other signal paths
// that the module prepared are re-prepared by every rebuild, so no block allocates.

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "modules/surgesieve/VisualizerShapeGraph.h"
#include "modules/surgesieve/ZSurgeSieveFollowerSection.h"
#include "modules/surgesieve/ZSurgeSieveLFOSection.h"
#include "modules/surgesieve/ZSurgeSieveParameters.h"
#include "modules/surgesieve/ZSurgeSieveState.h"
#include "plugin/algorithm/ZAlgorithmNode.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZSurgeSieve : public ZAudioPlugin {
 public:
  // The plug-in flag of an instance that a container drives per signal path.
  static constexpr uint8_t kEmbeddedChild = 0x80;
  static constexpr int32_t kSections = 2;
  // Coefficient update intervals of the "Quality" items.
  static constexpr int32_t kQualityIntervals[6] = {256, 64, 16, 8, 4, 1};

  explicit ZSurgeSieve(const ZPluginCreationContext& context);
  ~ZSurgeSieve() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  // The parameters of the context the embedded-child flag decides (ZSurgeSieveParameterSetup).
  void CreateParameters() override;
  // The parameters, then (unless embedded) "FollowMIDI", the LFOs' "Shape" and "MIDIReset"
  // elements, the analyser's "Analyzer13" (a load without it keeps the analyser's settings) and
  // "CollapsedAnalyzerPanel".
  void Store(ZStoreContext& context) override;
  // What Store keeps beside the parameters.
  void StoreModuleData(const ZStoreContext& context) override;
  // Channel set-up, under both locks: the sections (unless embedded) and the program.
  void ResetBeforeSetup() override;
  // Re-setup: the sections read their switches, widths, times and delays (unless embedded).
  void ResetProcessing() override;
  // [audio thread] A pending re-setup, then the per-block analysis of the modulated parameters.
  void PrepareBlock() override;
  // [audio thread] The module's own chain: gains, LFOs, followers, the program, saturation,
  // clamp, dry/wet.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // [GUI thread] A followed note's frequency that found the global event lock busy, the base
  // pass, then each LFO's position to its shape display.
  void ProcessUpdate() override;
  // [audio thread] MIDI follow: a qualifying note-on sets the frequency to the note's pitch.
  // It never waits on the global event lock: while another thread holds it, only the processing
  // side moves, and the value with its notification follows at the next update pass.
  void ProcessNote(ZMIDINoteEvent* event) override;

  // Records for a container's signal paths.
  size_t CreateProcessState(void* memory) override;
  // Prepares the record and keeps it prepared across rebuilds. Always true.
  bool SetupProcessState(ZProcessState& state) override;
  // [audio thread] One signal path with its own record and modulation context. Answers 0.
  int32_t ProcessWithState(ZModulationContext* context, ZProcessState& state, float** inputs,
                           float** outputs, int32_t count) override;
  // A record stops being re-prepared (its destructor calls this).
  void ForgetProcessState(ZSurgeSieveState* state) noexcept;

  // Compiles the text under the processing lock and the second lock, then the status.
  void OnAlgorithmChanged(ZParameterEvent* event);
  // Takes the second lock, then RebuildAlgorithmLocked.
  void RebuildAlgorithm();
  // The caller holds both locks: compiles the current text with Complexity; a refused text
  // leaves no program and its message in the status text. Raises the revision and re-prepares
  // the records.
  void RebuildAlgorithmLocked();
  // "Status: <cgreen>Ok", or "Status: <cred>" and the compiler's message with its markup
  // characters escaped.
  ZString GetStatusMarkup() const;

  bool IsEmbedded() const noexcept { return (GetPluginFlags() & kEmbeddedChild) != 0; }
  ZAlgorithmNode* GetProgram() const noexcept { return program_.get(); }
  // [under the second lock] A share of the program, which outlives a rebuild that replaces it.
  std::shared_ptr<ZAlgorithmNode> ShareProgram() const noexcept { return program_; }
  int32_t GetProgramRevision() const noexcept { return revision_; }
  ZString GetStatusText() const;
  const ZSurgeSieveState& GetOwnState() const noexcept { return ownState_; }
  int32_t GetUpdateInterval() const;

  // MIDI follow settings, stored under "FollowMIDI".
  struct FollowMIDISettings {
    bool Enabled = false;
    bool NoteOnOnlyFirst = false;
    double MinVelocity = 0.0;
    double MaxVelocity = 1.0;
    int32_t Channel = 0;
    int32_t MinNote = 0;
    int32_t MaxNote = 127;
  };
  FollowMIDISettings FollowMIDI;
  bool CollapsedAnalyzerPanel = false;

  // --- Parameters, in construction order ---
  ZPercentParameter DryWet;
  ZDecibelParameter InputGain;
  ZDecibelParameter OutputGain;
  ZPercentParameter Saturation;
  ZTabStateParameter FilterTab;
  ZPresetSelectorParameter FilterEnable;
  ZNameOnlyParameter FilterSource;
  ZLnFrequencyParameter Frequency;
  ZOctaveFrequencyParameter OctaveFrequency;
  ZPercentParameter Q;
  ZPercentParameter Character;
  ZPercentParameter Drive;
  ZSwitchParameter PitchMode;
  ZPercentParameter PitchTracking;
  std::array<VisualizerShapeGraph, 2> ResponseGraphs;
  // The input and output spectra, fed at the end of each own block while a view runs it
  // (never in an embedded child); stored under "Analyzer13".
  ZSpectrumAnalyzer Analyzer;
  ZPresetSelectorParameter AlgorithmPanel;
  ZSwitchParameter Quality;
  ZIntParameter Complexity;
  ZAlgorithmParameter Algorithm;
  std::array<ZSurgeSieveLFOSection, kSections> LFOs;
  std::array<ZSurgeSieveFollowerSection, kSections> Followers;
  ZSignedParameter FollowMIDIOffset;

  // [not the audio thread] Grows the followers' storage that an audio block found too small and
  // applies their times, as the timer's next tick would.
  void RunPendingGrowth() {
    followerGrowth_.RunPending();
    programGrowth_.RunPending();
  }

 private:
  // Pitch mode's index as the number the plug-in core's voice frequency reads.
  class PitchModeNumber : public ZSimpleParameter {
   public:
    explicit PitchModeNumber(const ZSwitchParameter& mode) : mode_(mode) {}
    double GetProcessingNumber() const override { return mode_.GetValue().GetIndex(); }

   private:
    const ZSwitchParameter& mode_;
  };

  void OnComplexityChanged(ZParameterEvent* event);
  // The chain over count samples, count at most the scratch length.
  void ProcessPiece(float** inputs, float** outputs, int32_t count);
  // Fills the four control ramps and remembers their ends.
  void FillControlRamps(int32_t count);
  // The control streams of channel c into the record's signals.
  void BuildChannelStreams(int32_t c, int32_t count, ZAlgorithmChannel& record);
  // In place on samples [offset, offset + count) of the first channels outputs: the saturation
  // stage from start by step per sample.
  static void Saturate(std::vector<ZShaperAntialiasState>& states, float* const* outputs,
                       int32_t channels, int32_t offset, int32_t count, double start,
                       double step);
  void ProcessPath(ZModulationContext* context, ZSurgeSieveState& state, float** inputs,
                   float** outputs, int32_t count);
  void StoreFollowMIDI(const ZStoreContext& context);
  int32_t MaxBlock() const;
  // [not the audio thread] The room the program's own record asked for inside blocks, with the
  // processing lock tried; false when it is busy.
  bool GrowProgramState();

  PitchModeNumber pitchModeNumber_{PitchMode};
  std::shared_ptr<ZAlgorithmNode> program_;
  int32_t revision_ = 0;
  ZString status_;
  // The normalized frequency of a followed note that waits for the update pass; NaN for none.
  std::atomic<double> followedFrequency_{std::numeric_limits<double>::quiet_NaN()};
  ZSurgeSieveState ownState_;
  std::vector<ZSurgeSieveState*> pathStates_;
  // Ten arrays of the longest block: the ramps, the modulated streams, exp of the frequency.
  std::vector<float> scratch_;
  int32_t scratchLength_ = 0;
  std::array<bool, ZSurgeSieveSection::kControls> modulated_{};
  std::array<std::array<float, ZSurgeSieveSection::kControls>, 2 * kSections> depths_{};
  ZDeferredRedesign followerGrowth_{*this,
                                    [this](uint32_t) { return ZResetFollowersLocked(*this); }};
  ZDeferredRedesign programGrowth_{*this, [this](uint32_t) { return GrowProgramState(); }};
};
