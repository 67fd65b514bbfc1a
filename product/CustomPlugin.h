#pragma once
// CustomPlugin: the product. A modular container whose rack, macro controls and options come
// from the two documents built into the program: the configuration, loaded by the constructor,
// and the default rack, loaded by Initialize. Its host state is not the rack: it is the
// product's own keys, the A/B rows of the public multiparameters, the settings of the modules
// the configuration names and the rack's settings that differ from the built-in rack's (Store);
// the whole rack goes through StoreInner.
//
// Threads: everything here runs on the thread that creates, initialises and stores the plug-in,
// under the locks the core's store path holds; only GetOutputCeiling runs on the audio thread.

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "editor/ZEditorPresetActions.h"
#include "editor/presets/ZPluginPresets.h"
#include "io/ZXMLItem.h"
#include "product/ZQuadrex.h"
#include "product/ZRackModuleData.h"
#include "product/ZRackSettings.h"
#include "plugin/audioplugin/ZSettingsObject.h"

class ZWindowsModule;

class CustomPlugin : public ZQuadrex1, public ZEditorPresetActions {
 public:
  // The storing flags of one multiparameter (kept here until the multiparameters carry them).
  static constexpr uint8_t kStorable = 0x01;
  static constexpr uint8_t kStorableInPresets = 0x02;

  // The product from its built-in documents.
  explicit CustomPlugin(const ZPluginCreationContext& context);
  // The product from other documents (any form the document loader reads): the configuration
  // and the rack that Initialize loads. The spans must outlive the product: a stand-in for its
  // loads is made from them.
  CustomPlugin(const ZPluginCreationContext& context, std::span<const uint8_t> configuration,
               std::span<const uint8_t> rack);
  // An editor still open goes first: its controls are bound to the product's parameters.
  ~CustomPlugin() override;

  // The core's initialisation, then the rack and what is derived from it, with parameter-table
  // rebuilds suspended until the end.
  void Initialize() override;
  // The product's own keys, the named modules' settings and the A/B rows (both directions).
  void Store(ZStoreContext& context) override;
  // The whole rack; a load rebuilds the references into it.
  void StoreInner(ZStoreContext& context) override;
  // A load reads its rack element before it takes the locks (the blocks keep running), then
  // loads under them.
  void StoreLock(ZStoreContext& context, bool resetUndo, bool notify) override;
  // The references into the rack go before the rack does.
  void Uninitialize() override;
  // A product from the same documents.
  std::unique_ptr<ZAudioPlugin> CreateStandIn() const override;
  // The core's marks, then exactly the first "publicmulti" multiparameters lead the host list.
  void MoveMultiParametersFirst() override;
  void CreateParameters() override;
  // The container's channel masks, then the "ignoremultiparameters" list.
  void SetupChannelMasks() override;
  // [audio thread] The ceiling parameter's level, else the core's ceiling.
  double GetOutputCeiling() const override;
  // The GUI module's style, made with the first editor of the process, in the configuration's
  // main colours ("color0" to "color3"; a missing one keeps the style's). Without the module or
  // the style's resources a warning box says so, and there is no editor.
  bool PrepareEditor() override;
  // The library's module as the GUI module its editors belong to; null without one.
  ZWindowsModule* GuiModule() const;
  // The editor at the stored editor size (the default size without one), painting the
  // product's background.
  std::unique_ptr<platform::EmbeddedView> CreatePluginWindow(const ZString& name) override;
  // The windows the editor's face opens (EditorWindowNames), drawn off screen
  // (CustomPluginWindowShots.cpp).
  WindowShot WriteEditorWindowScreenshot(const char* path, const char* window) override;
  // The presets window goes with the editor it opened over.
  void DestroyEditorContents() override {
    Presets->DestroyPresetsWindow();
    ZQuadrex1::DestroyEditorContents();
  }
  static constexpr uint32_t kEditorBackground = 0xFF1E2226u;
  // The support address where the configuration names none (its "www" is the one site every
  // link of the editor leads to), and the version the links name.
  static constexpr char kSupportMail[] = "support@quorvane.com";
  static constexpr char kVersionText[] = "1.6";

  // The settings the state keeps outside the rack's element: the multiparameters' values and
  // the product's standard controls (bypass and oversampling), which its keys and its settings
  // document store.
  bool IsKeptOutsideRack(const ZParameter& parameter) const;
  ZRackSettings::Exclusion RackExclusion() const;

  ZSettingsObject& GetSettings() noexcept { return *Settings; }
  // The ".preset" files of the preset scopes, their window and the randomising.
  ZPluginPresets& GetPresets() noexcept { return *Presets; }

  // --- Preset scopes, A/B comparison and oversampling [GUI thread] (CustomPluginAB.cpp) ---
  // The oversampling factor 2^choice; updateLatency: the editor's selector changed the choice.
  void ApplyOversamplingChoice(bool updateLatency) override;
  // The scope's multiparameters (the public ones for the empty id) get random values, or with
  // variation values at most 0.1 away, as one undo step. "Unknown preset ID." passes on.
  void RandomizeScope(const ZString& id, bool variation) override {
    Presets->RandomizeScope(id, variation);
  }
  // The next (+1) or previous (-1) ".preset" file of the scope.
  void StepPreset(int32_t step, const ZString& id) override { Presets->StepPreset(step, id); }
  ZString GetDataPath(const ZString& suffix, bool shared) const {
    return Presets->GetDataPath(suffix, shared);
  }
  // The main scope's folder in the user's documents.
  ZString PresetsFolder() override { return GetDataPath(ZString(), false); }
  // The public multiparameters' values into the current slot (and into the other one the
  // first time).
  void CaptureABSlot();
  // The storable public multiparameters from the current slot, clamped to their ranges; notify:
  // also announce each one and push it through its links with notification.
  void ApplyABSlot(bool notify);
  void UpdateABButtons() { Settings->SyncABSwitches(); }
  // Capture, the other slot becomes current, apply it.
  void SwitchABSlot() override;
  ZNormalizedValue& ABSelectedValue(uint8_t slot) override {
    return slot == 0 ? Settings->ASelectedValue : Settings->BSelectedValue;
  }
  ZNormalizedValue& OversamplingChoiceValue() override { return Settings->OversamplingChoice; }
  // Capture, then the other slot becomes a copy of the current one (values, preset names and
  // folders); the multiparameters stay as they are.
  void CopyABSlot() override;
  int32_t GetPublicMultiParameterCount() const noexcept { return PublicMultiParameterCount; }

  // Not owned: a parameter of a module in the rack; null when the configuration names none.
  ZParameter* CeilingParameter = nullptr;
  ZModuleOptions ModuleOptions;
  bool ResetOnPreset = false;
  bool ResizableEditor = true;
  // In unscaled units; a size applies only when both are at least 1.
  int32_t EditorWidth = 0;
  int32_t EditorHeight = 0;
  // kStorable | kStorableInPresets per multiparameter.
  std::vector<uint8_t> MultiParameterStoring;

 protected:
  const ZModuleOptions* GetOwnModuleOptions() const override { return &ModuleOptions; }
  // Loads a rack document into the container (the container's state load).
  virtual void LoadRack(ZStoreContext& context);

 private:
  // Names in the load report what a loaded host state holds that a save would not write back.
  void ReportUnknownParts(const ZXMLItem& loaded);
  // The parts of Store; each works in both directions.
  void StoreProductKeys(ZStoreContext& context);
  void StorePresetKeys(ZStoreContext& context);
  void StoreModuleSettings(ZStoreContext& context);
  void StoreABRows(ZStoreContext& context);
  // The rack's settings that differ from the built-in rack's, under "Rack"; after the public
  // controls on a load, so the rack ends as it was saved. Not part of presets.
  void StoreRackSettings(ZStoreContext& context);
  // The data the rack's modules keep beside their parameters that differ from the built-in
  // rack's, under "Modules", ahead of the rack's settings; after them on a load, whose problems
  // go to the load report. Not part of presets.
  void StoreRackModuleData(ZStoreContext& context);
  // The multiparameters' links that differ from the built-in rack's, under "Links", one
  // "MultiParameter" element (with its index) each; a load puts the others back to the built-in
  // rack's. Not part of presets.
  void StoreMultiParameterLinks(ZStoreContext& context);
  // Each multiparameter's links as the built-in rack has them.
  void CaptureBaselineLinks();
  // The multiparameters' values: the public ones travel in the A/B rows, the meters are outputs.
  bool IsMultiParameterValue(const ZParameter& parameter) const;
  // The bypass and oversampling switches.
  bool IsStandardControl(const ZParameter& parameter) const;
  // True for an owner of settings that a load changes before the rack's settings: the product
  // and the modules whose settings the state holds, with their own modules.
  bool IsLoadedBeforeRack(const ZParameterOwner* owner) const;
  // Copies the public multiparameters' values into the selected row (and the other one the
  // first time); gives each row element the buffer did not reach its multiparameter's value;
  // sets the storable public multiparameters from the selected row.
  void FillABRow(std::vector<double>& row, size_t from);
  // ApplyABSlot for a settings document: a preset document sets the multiparameters that take
  // part in presets.
  void ApplyABRow(bool notify, bool presetDocument);
  // StoreModules, the category modules and CeilingParameter from the rack that stands now.
  void RebuildRackReferences();
  void ForgetRackReferences() noexcept;
  void ReadPresetCategories();

  std::unique_ptr<ZSettingsObject> Settings;
  // The product's own presets, which Presets writes into a scope's folder on its first use.
  ZXMLItem FactoryPresets;
  std::unique_ptr<ZPluginPresets> Presets;
  ZRackSettings RackSettings;
  ZRackModuleData RackModuleData;
  // The rack element of the load under way, read before the load took the locks.
  std::unique_ptr<ZRackSettings::Reading> RackReading;
  // The rack's settings before the load under way, which it puts back if it fails part-way.
  ZRackSettings::Aside RackAside;
  // Per multiparameter: its links' element in the built-in rack and that element's bytes.
  std::vector<std::pair<std::unique_ptr<ZXMLItem>, std::vector<uint8_t>>> BaselineLinks;
  std::span<const uint8_t> ConfigurationDocument;
  std::span<const uint8_t> RackDocument;
  int32_t PublicMultiParameterCount = 0;
};

// The product's creation function (hosts/ZHostEntry.h) for the given documents: a ZException
// from the construction is shown in the creation warning and raised again.
std::unique_ptr<ZAudioPlugin> CreateProductPlugin(const ZPluginCreationContext& context,
                                                  std::span<const uint8_t> configuration,
                                                  std::span<const uint8_t> rack);
