#pragma once
// ZSignalGeneratorHarmonicsGenerator: the "Harmonics generator" window of a signal-generator
// editor: the parameters of the generator's harmonic series and of its post-processor, and the
// sample analyzer, which extracts the harmonics of one period of an audio file the user picks
// (at a position marked on the sample graph) and mixes them in. Every change synthesises the
// generator's spectrum again and tells the editor. Presets: "ZOscillator_HarmonicGenerator".
//
// A stored sample path (from settings or a preset) is only a record: the window shows it as text
// ("StoredFile") while no sample is loaded and never opens it; the user picks the file again.
//
// Threads: [GUI thread] everything.

#include <cstdint>
#include <memory>

#include "gui/ZControl.h"
#include "plugin/presets/ZPresetManager.h"
#include "values/ZChoiceValue.h"
#include "views/graph/ZGraphScale.h"
#include "views/graph/ZPositionMarkerLayer.h"
#include "views/graph/ZSampleGraphLayer.h"
#include "views/shapes/ZGeneratorValueBindings.h"

class ZCaptionControl;
class ZEdit;
class ZGraphEditor;
class ZSignalGenerator;
class ZSignalGeneratorEditor;
struct ZGraphLayerPayload;
struct ZSignalGeneratorEvent;

class ZSignalGeneratorHarmonicsGenerator : public ZControl {
 public:
  static constexpr char kPresetFolder[] = "ZOscillator_HarmonicGenerator";

  ZSignalGeneratorHarmonicsGenerator(ZSignalGenerator& generator, ZSignalGeneratorEditor& editor);
  ~ZSignalGeneratorHarmonicsGenerator() override;

  // A parameter knob: its setting, then the spectrum again (copied back unless the generator's
  // owner renders it), then the generator's event of the setting.
  void OnGeneratorChange(ZControlEventPayload* payload);
  // A new Seed from the shared random generator (2^32 - 1 becomes 0).
  void OnNewSeed(ZClickEventPayload* payload);
  // Averaging, detection mode or the position mark: the sample analysed again.
  void OnAnalysisChange(ZControlEventPayload* payload);
  void OnMarkMoved(ZGraphLayerPayload* payload);
  // Asks for a file ("Analyse audio file"), loads and analyses it; errors go to a box and change
  // nothing.
  void OnLoadFile(ZClickEventPayload* payload);
  // Which analyzer controls show: Sample ratio with a sample or stored sample harmonics; the
  // graphs, the status, Averaging and Detection mode with a sample.
  void UpdateSampleViews();
  // The spectrum from the settings, the owner told, the status and period refreshed, the editor
  // repainted and its OnChange fired.
  void Resynthesize(bool copyBack);

  // Presets: the harmonics settings. A load frees the loaded sample; the stored harmonics stay.
  bool Store(ZXMLItem& node) override;
  bool LoadState(ZXMLItem& node) override;
  void Randomize() override;

  ZSignalGenerator& Generator;
  ZSignalGeneratorEditor& Editor;
  ZSampleGraphLayer SampleLayer;
  ZSampleGraphLayer PeriodLayer;
  ZGraphEditor* SampleGraph = nullptr;
  ZGraphEditor* PeriodGraph = nullptr;
  ZEdit* Log = nullptr;
  ZControl* SampleRatioKnob = nullptr;
  ZControl* AveragingKnob = nullptr;
  ZControl* DetectionModeSwitch = nullptr;
  ZCaptionControl* StoredFileText = nullptr;
  ZPositionMarkerLayer PositionMarker;
  ZGraphScale PercentScale;
  ZPresetManager Presets;

 private:
  void BuildGeneratorPanels();
  void BuildAnalyzer();
  ZControl& AddParameterKnob(ZControl& panel, const char* id, const char* caption, double* field,
                             double min, double max, double defaultValue, int32_t announce,
                             const char* help);
  ZGraphEditor& AddSampleGraph(ZControl& owner, const char* id, const char* caption,
                               const char* help);
  bool HasLoadedSample() const noexcept;
  void OnGeneratorParameters(ZSignalGeneratorEvent* payload);

  ZGeneratorValueBindings bindings_;
  std::unique_ptr<ZDetectionModeValue> detectionMode_;
  int32_t detectionModeCell_ = 0;
};
