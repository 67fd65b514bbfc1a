#pragma once
// ZSignalGeneratorAdvancedSettings: the "Advanced settings" window of a signal-generator editor:
// the generator's global switches, its custom sample, the shape transformations, seven added
// harmonics, the post-processing stage and the two transformation envelopes. Its presets
// ("ZOscillator_AdvancedSettings") hold the generator's operations.
//
// Knobs and value buttons keep cells of their own: an edit writes them into the generator's
// stored settings under the generator's lock, then passes the change on (the window's OnChange,
// which the owning editor applies, and the generator's value event of the setting). Switches,
// the Fundamental and the envelopes render by themselves (copy back and render).
//
// Threads: [GUI thread] everything.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/ZControl.h"
#include "plugin/presets/ZPresetManager.h"
#include "values/ZNumericValue.h"
#include "views/shapes/ZGeneratorValueBindings.h"

class ZButton;
class ZCheckBox;
class ZEnvelopeEditor;
class ZPanel;
class ZSignalGenerator;
class ZSignalGeneratorEditor;
struct ZSignalGeneratorEvent;

class ZSignalGeneratorAdvancedSettings : public ZControl {
 public:
  static constexpr char kPresetFolder[] = "ZOscillator_AdvancedSettings";

  // A top-level window owned by the editor's window; the editor listens to its OnChange.
  ZSignalGeneratorAdvancedSettings(ZSignalGenerator& generator, ZSignalGeneratorEditor& editor);
  ~ZSignalGeneratorAdvancedSettings() override;

  // Copy back and render.
  void OnSettingChange(ZControlEventPayload* payload);
  // Asks for a file ("AudioFileAnalysis") and makes it the custom sample; errors go to a box.
  void OnLoadSample(ZClickEventPayload* payload);
  void OnClearSample(ZClickEventPayload* payload);
  // The level (even user value 2i) or phase (2i + 1) of added harmonic i: the generator's
  // transformation-harmonic event of that kind, with index i.
  void OnHarmonicChange(ZControlEventPayload* payload);

  // Presets: the generator's operations.
  bool Store(ZXMLItem& node) override;
  bool LoadState(ZXMLItem& node) override;

  ZSignalGenerator& Generator;
  ZEnvelopeEditor* ShapeTransformEditor = nullptr;
  ZEnvelopeEditor* AmplitudeTransformEditor = nullptr;
  // Enabled only while the generator holds a custom sample: Depth and Clear sample.
  std::vector<ZControl*> SampleControls;
  ZPresetManager Presets;

 private:
  // How a value's edit goes on: the Fundamental renders here; the harmonics report their index.
  enum ValueKind : int32_t { kForward, kApply, kHarmonic };
  // A check box or switch and the flag it sets.
  struct Flag {
    ZControl* control = nullptr;
    bool* field = nullptr;
    int32_t announce = -1;
    bool forward = false;
  };

  void BuildSettings(ZControl& column);
  void BuildCustomSample(ZControl& column);
  void BuildShape(ZControl& column);
  void BuildHarmonics(ZControl& column);
  void BuildPostProcessing(ZControl& column);
  void BuildTransformations();
  ZControl& AddBoundKnob(ZControl& panel, const char* id, const char* caption,
                         std::unique_ptr<ZNumericValue> value, double* field, double origin,
                         double defaultValue, int32_t announce);
  ZControl& AddSwitch(ZControl& parent, const char* id, const ZCaptionRef& caption, bool* field,
                      bool forward);
  void OnValueChanged(ZControlEventPayload* payload);
  void OnFlagChanged(ZControlEventPayload* payload);
  void OnShowPositionChanged(ZControlEventPayload* payload);
  void OnEnvelopeChanged(ZControlEventPayload* payload);
  void OnGeneratorParameters(ZSignalGeneratorEvent* payload);
  void Announce(int32_t event);
  // The settings again, the sample controls' state, a repaint and OnChange.
  void FinishSampleChange();
  void EnableSampleControls();

  ZGeneratorValueBindings bindings_;
  std::vector<Flag> flags_;
};
