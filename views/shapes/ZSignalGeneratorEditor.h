#pragma once
// ZSignalGeneratorEditor: the control that edits one signal generator, in the generator's two
// modes: normal (a Shape knob over the sixteen basic shapes, the custom-shape, step and smooth
// knobs and the waveform viewer) and harmonics (a harmonic count with the Magnitudes and Phases
// bar graphs). The signal type menu picks a basic shape from drawn icons.
//
// The editor's values keep cells of their own: every edit writes the setting into the
// generator's stored settings under the generator's lock, then applies it (the owner renders,
// or copy back and render), repaints and fires the editor's OnChange. Anything that changes the
// generator elsewhere refreshes the editor (RefreshFromGenerator).
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>
#include <memory>

#include "draw/ZAlphaMask.h"
#include "gui/ZControl.h"
#include "values/ZNumericValue.h"
#include "values/ZNumericValueKinds.h"
#include "views/shapes/ZHarmonicsLayer.h"

class ZBitmap;
class ZButton;
class ZGraphEditor;
class ZKnob;
class ZMenu;
class ZPanel;
class ZSignalGenerator;
class ZSignalGeneratorAdvancedSettings;
class ZSignalGeneratorHarmonicsGenerator;
class ZSignalGeneratorShapeValue;
class ZSignalGeneratorShapeWindow;
class ZSignalGeneratorStepSequencer;
class ZSignalGeneratorViewer;
class ZSideLayout;
class ZValueButton;
struct ZHelpExportPayload;
struct ZPresetManagerEvent;
struct ZSignalGeneratorEvent;

class ZSignalGeneratorEditor : public ZControl {
 public:
  static constexpr int32_t kShapeCount = 16;
  // The basic shapes the sin, tri, rect and saw buttons select.
  static constexpr int32_t kSineShape = 5;
  static constexpr int32_t kTriangleShape = 1;
  static constexpr int32_t kRectangleShape = 11;
  static constexpr int32_t kSawShape = 13;
  // Command ids of the signal type menu above this mean no choice.
  static constexpr uint32_t kLastShapeCommand = 99;
  // Icon area of the menu items, in style units.
  static constexpr int32_t kIconWidth = 60;
  static constexpr int32_t kIconHeight = 40;
  // Build flag: the Custom, Step and Advanced panels and the Smooth knob go straight into the
  // "Trackers" row.
  static constexpr int32_t kFlatTrackers = 1;

  // An editor of a generator of its own.
  ZSignalGeneratorEditor(ZControl* parent, const ZString& id);
  // An editor of an outside generator (not owned; it outlives the editor); null makes one.
  ZSignalGeneratorEditor(ZControl* parent, const ZString& id, ZSignalGenerator* generator);
  ~ZSignalGeneratorEditor() override;

  // Creates the children under this control (parent names the editor's place; unused here).
  void Build(ZControl* parent, int32_t flags);

  // --- Handlers ---
  void OnModeButton(ZControlEventPayload* payload);
  void OnConvert(ZClickEventPayload* payload);
  void OnShapeButton(ZClickEventPayload* payload);
  void OnKnobChanged(ZControlEventPayload* payload);
  void OnHarmonicCountChanged(ZControlEventPayload* payload);
  void OnMagnitudeEdited(ZBarEditEvent* payload) { OnHarmonicsEdited(0, payload); }
  void OnPhaseEdited(ZBarEditEvent* payload) { OnHarmonicsEdited(1, payload); }
  // A bar of the magnitudes (array 0) or phases (1) was edited.
  void OnHarmonicsEdited(int32_t array, ZBarEditEvent* payload);
  // An edit in a sub-window or the viewer: the owner is told (at most one refresh waits) when
  // it renders the generator, else copy back and render; then a repaint and OnChange.
  void OnSubWindowChange(ZControlEventPayload* payload);
  // The sub-windows (ZSignalGeneratorSubWindows.cpp). The advanced settings window is kept and
  // shown or hidden; the step sequencer and the custom-shape windows are built anew on opening
  // and deleted on closing.
  void OnAdvancedSettings(ZClickEventPayload* payload);
  void OnHarmonicsGenerator(ZClickEventPayload* payload);
  void OnStepSequencer(ZClickEventPayload* payload);
  void OnEditCustomShape(ZClickEventPayload* payload);
  // The HTML help export of each window, from a temporary one: an open window stays as it is.
  void OnExportAdvancedSettingsHelp(ZHelpExportPayload* payload);
  void OnExportHarmonicsGeneratorHelp(ZHelpExportPayload* payload);
  void OnExportStepSequencerHelp(ZHelpExportPayload* payload);
  void OnExportCustomShapeHelp(ZHelpExportPayload* payload);
  // New harmonic parameters (a tenth of a full change with Ctrl), a new spectrum, the owner told.
  void OnRandomize(ZClickEventPayload* payload);
  void OnGeneratorChanged(ZSignalGeneratorEvent* payload);
  void OnShapeMenuRequest(ZClickEventPayload* payload);
  void OnShapeMenuChoice(ZControlEventPayload* payload);
  // The generator's presets (ZSignalGeneratorPresets.cpp): the preset bar on the editor and the
  // "Presets" and "Randomize" buttons of the Advanced panel and of the harmonics side.
  void OnPresetLoaded(ZPresetManagerEvent* payload);
  void OnPresetsButton(ZClickEventPayload* payload);
  void OnRandomizeButton(ZClickEventPayload* payload);

  // Labels the harmonic axis 0 .. count at positions i / count.
  void UpdateHarmonicScale();
  // The editor's values, knobs and mode from the generator, then a repaint.
  void RefreshFromGenerator();
  // The mode buttons, panels and the convert button after the generator's mode.
  void SyncMode();
  // The re-render rule: the owner renders when it renders the generator, else copy back and
  // render here.
  void ApplyGenerator();

  // --- Control operations ---
  void ApplyStyle() override;
  // The editor's refresh: RefreshFromGenerator.
  void InvalidateArea(const ZRect& area) override;
  // The own help text followed by the "F_SignalGenerator" fragment as "info".
  void StoreHelp(ZXMLItem& node) override;
  // The generator's defaults (Sine), then custom-shape depth 0.25, step depth 0.25 and
  // smoothness 0.5.
  void ResetToDefaults() override;
  // The HTML help export's harmonics section: converts the shape (the harmonics stay), exports
  // the harmonics panel, then goes back to the normal mode.
  void ExportHelp(ZHelpExportContext& record) override;
  // The base state, then the generator in the sub-node "value" (not for a top-level window
  // that keeps no state of its contents).
  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;

  // --- Parts ---
  ZSignalGenerator& Generator() const noexcept { return *generator_; }
  ZSignalGeneratorViewer& Viewer() const noexcept { return *viewer_; }
  ZKnob& ShapeKnob() const noexcept { return *knobs_[0]; }
  ZKnob& CustomKnob() const noexcept { return *knobs_[1]; }
  ZKnob& StepKnob() const noexcept { return *knobs_[2]; }
  ZKnob& SmoothKnob() const noexcept { return *knobs_[3]; }
  ZSignalGeneratorShapeValue& ShapeValue() const noexcept { return *shapeValue_; }
  ZPercentValue& CustomDepthValue() const noexcept { return *depthValues_[0]; }
  ZPercentValue& StepDepthValue() const noexcept { return *depthValues_[1]; }
  ZPercentValue& SmoothValue() const noexcept { return *depthValues_[2]; }
  ZIntValue& HarmonicCountValue() const noexcept { return *countValue_; }
  ZPanel& NormalPanel() const noexcept { return *normalPanel_; }
  ZPanel& HarmonicsPanel() const noexcept { return *harmonicsPanel_; }
  ZButton& NormalButton() const noexcept { return *normalButton_; }
  ZButton& HarmonicsButton() const noexcept { return *harmonicsButton_; }
  ZButton& ConvertButton() const noexcept { return *convertButton_; }
  ZGraphEditor& MagnitudeGraph() const noexcept { return *magnitudeGraph_; }
  ZGraphEditor& PhaseGraph() const noexcept { return *phaseGraph_; }
  ZHarmonicsLayerPair& HarmonicLayers() noexcept { return layers_; }
  ZMenu* ShapeMenu() const noexcept { return shapeMenu_.get(); }
  // The menu icon of a basic shape, null until the menu was first opened.
  const ZBitmap* ShapeIcon(int32_t index) const noexcept;
  // Icons drawn so far.
  int32_t IconDraws() const noexcept { return iconDraws_; }
  ZSignalGeneratorAdvancedSettings* AdvancedSettingsWindow() const noexcept {
    return advancedSettingsWindow_.get();
  }
  ZSignalGeneratorHarmonicsGenerator* HarmonicsWindow() const noexcept { return harmonicsWindow_.get(); }
  ZSignalGeneratorStepSequencer* StepSequencerWindow() const noexcept { return stepSequencerWindow_.get(); }
  ZSignalGeneratorShapeWindow* CustomShapeWindow() const noexcept { return customShapeWindow_.get(); }
  // A window counts as shown with a positive size while it and its ancestors are visible.
  static bool IsWindowShown(const ZControl* window) noexcept;

  // Draws the icon of one period of a table (8192 points) into a new bitmap of width | 1 by
  // height | 1 in colour.
  static std::unique_ptr<ZBitmap> DrawShapeIcon(const float* table, int32_t width, int32_t height,
                                                uint32_t color);

 private:
  // Deletes the menu and the children, which point at the values and layers.
  void DestroyChildren() noexcept;
  void BuildModeButtons();
  void BuildNormalPanel(int32_t flags);
  void BuildHarmonicsPanel();
  // The custom "edit", step "edit" and "Advanced" buttons under their panels.
  void BuildSubWindowButtons(ZPanel& custom, ZPanel& step, ZPanel& advanced);
  // The harmonics side's "Generator" and "Random" buttons.
  void BuildHarmonicsButtons(ZPanel& side);
  // The preset bar, with the editor as the generator's preset editor control.
  void BuildPresetBar();
  // A "Presets" and "Randomize" pair in the layout.
  void AddPresetButtonPair(ZControl& owner, ZSideLayout& layout);
  // Undoes BuildPresetBar's hold on the generator's preset manager.
  void ReleasePresetManager() noexcept;
  // The windows go before the generator they edit.
  void DestroySubWindows() noexcept;
  ZGraphEditor* BuildHarmonicGraph(ZControl& owner, ZHarmonicsLayer& layer, const char* name,
                                   const char* label, const char* help);
  void AttachParameters();
  // Writes the editor's values into the generator's stored settings.
  void StoreValues();
  void OpenShapeMenu();
  void ChooseShape(double shape);
  // Fires the generator's event, applies, repaints and fires the editor's OnChange.
  void FinishEdit(int32_t shapeEvent);

  // Destroyed in the reverse order: the menu (in the destructor), the children, the layers,
  // the values, the generator, the masks, the icons.
  std::array<std::unique_ptr<ZBitmap>, kShapeCount> shapeIcons_;
  std::array<ZAlphaMask, 4> masks_;
  std::unique_ptr<ZSignalGenerator> ownedGenerator_;
  ZSignalGenerator* generator_;
  std::unique_ptr<ZSignalGeneratorShapeValue> shapeValue_;
  std::array<std::unique_ptr<ZPercentValue>, 3> depthValues_;
  std::unique_ptr<ZIntValue> countValue_;
  ZHarmonicsLayerPair layers_;
  int32_t iconDraws_ = 0;

  // Children: the control tree owns them.
  ZPanel* normalPanel_ = nullptr;
  ZPanel* harmonicsPanel_ = nullptr;
  ZButton* normalButton_ = nullptr;
  ZButton* harmonicsButton_ = nullptr;
  ZButton* convertButton_ = nullptr;
  ZSignalGeneratorViewer* viewer_ = nullptr;
  std::array<ZKnob*, 4> knobs_{};
  ZValueButton* countButton_ = nullptr;
  ZGraphEditor* magnitudeGraph_ = nullptr;
  ZGraphEditor* phaseGraph_ = nullptr;

  // Last: destroyed first.
  std::unique_ptr<ZMenu> shapeMenu_;
  std::unique_ptr<ZSignalGeneratorAdvancedSettings> advancedSettingsWindow_;
  std::unique_ptr<ZSignalGeneratorHarmonicsGenerator> harmonicsWindow_;
  std::unique_ptr<ZSignalGeneratorStepSequencer> stepSequencerWindow_;
  std::unique_ptr<ZSignalGeneratorShapeWindow> customShapeWindow_;
};
