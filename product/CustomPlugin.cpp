#include "product/CustomPlugin.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "core/ZException.h"
#include "core/ZLibraryContext.h"
#include "core/ZMemoryStream.h"
#include "core/ZStringArray.h"
#include "core/ZSystemUtilities.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "draw/ZImageCache.h"
#include "editor/ZPluginEditorWindow.h"
#include "editor/presets/ZPresetWindow.h"
#include "editor/help/ZHelpExportRun.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiPlatform.h"
#include "gui/ZGuiSettings.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowsModule.h"
#include "gui/ZStyleSettingsKeys.h"
#include "hosts/ZHostEntry.h"
#include "modulation/ZArp.h"
#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZAnalysisTaps.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "plugin/parameters/ZParameterOwner.h"
#include "product/ZProductArtwork.h"
#include "product/ZProductDocuments.h"
#include "product/ZProductGuiModule.h"
#include "product/ZProductImages.h"
#include "product/ZProductLayouts.h"
#include "values/ZNumericValue.h"
#include "values/ZValue.h"
#include "widgets/dialogs/ZDialogServices.h"
#include "widgets/menus/ZMenuHelpHooks.h"
#include "widgets/styles/ZStyleSettingsPresets.h"

namespace {

constexpr char kEditorResourcesMissingText[] =
    "Could not load the required resources. The software hasn't been installed correctly. "
    "Please reinstall the software and contact our support if that doesn't help.";

void LoadBuiltInDocument(ZXMLItem& item, std::span<const uint8_t> bytes) {
  ZMemoryStream stream;
  // The stream only reads the block.
  stream.Attach(const_cast<uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
  item.LoadFromStream(stream);
}

// The pieces of a comma-separated list, trimmed of blanks and control characters; empty pieces
// are left out.
std::vector<ZString> ReadListPieces(const ZString& text) {
  ZStringArray pieces;
  text.Split(u',', pieces, ZString());
  std::vector<ZString> trimmed;
  for (int32_t i = 0; i < pieces.Count(); ++i) {
    ZString piece = pieces[i];
    piece.TrimLeft();
    piece.TrimRight();
    if (!piece.IsEmpty()) trimmed.push_back(std::move(piece));
  }
  return trimmed;
}

// The comma-separated one-based numbers of a list, each within 1 ... count; anything else
// throws message.
std::vector<int32_t> ReadNumberList(const ZString& text, int32_t count, const ZString& message) {
  std::vector<int32_t> numbers;
  for (const ZString& piece : ReadListPieces(text)) {
    const int64_t number = detail::ReadLeadingInteger(piece);
    if (number < 1 || number > count) throw ZException(ZString(), message, 0);
    numbers.push_back(static_cast<int32_t>(number));
  }
  return numbers;
}

}  // namespace

CustomPlugin::CustomPlugin(const ZPluginCreationContext& context)
    : CustomPlugin(context, kProductConfigurationDocument, kProductDefaultRackDocument) {}

CustomPlugin::CustomPlugin(const ZPluginCreationContext& context,
                           std::span<const uint8_t> configuration, std::span<const uint8_t> rack)
    : ZQuadrex1(context),
      Settings(std::make_unique<ZSettingsObject>()),
      Presets(std::make_unique<ZPluginPresets>(*this, *Settings)),
      ConfigurationDocument(configuration),
      RackDocument(rack) {
  SetNames(ZString("Lowdrift"), ZString());
  // Made before audio runs: the editor's displays are published to the audio thread only here.
  AnalysisDisplays = std::make_unique<ZAnalysisDisplays>();
  Settings->SyncABSwitches();
  LoadBuiltInDocument(Settings->Document, configuration);
  LoadBuiltInDocument(FactoryPresets, kProductFactoryPresetsDocument);
  Presets->FactoryPresets = &FactoryPresets;
  CompleteLayoutFrameCounts(Settings->Document);
  ModuleOptions = ZModuleOptions::Read(*Settings);
  // The options the modules read through the tree's shared settings.
  const std::pair<bool, uint8_t> shared[] = {
      {ModuleOptions.DynamicsAutomateCustomShape, ZSharedSettings::kDynamicsAutomateCustomShape},
      {ModuleOptions.DynamicsAutomateEq, ZSharedSettings::kDynamicsAutomateEq},
      {ModuleOptions.SurgePressAutomateFollowerEq, ZSharedSettings::kSurgePressAutomateFollowerEq},
      {ModuleOptions.SurgePressAutomateFollowerTransform,
       ZSharedSettings::kSurgePressAutomateFollowerTransform}};
  uint8_t& options = GetSharedSettings().ProductOptions;
  for (const auto& [on, bit] : shared)
    options = static_cast<uint8_t>(on ? options | bit : options & ~bit);
}

void CustomPlugin::Initialize() {
  if (IsInitialized()) return;
  ZQuadrex1::Initialize();
  {
    // The rack's modules join the host list in one rebuild, when the load is done.
    ZRebuildGuard suspended(this);
    ZXMLItem rack;
    LoadBuiltInDocument(rack, RackDocument);
    ZStoreContext context{0, &rack};
    LoadRack(context);
    SetBypass(false);
    const int32_t latencyReporting = Settings->ReadInt("latencyreporting", -1);
    if (latencyReporting >= 0) EnableLatencyReporting = latencyReporting != 0 ? 1 : 0;
  }
  // After the rebuild: the ceiling parameter is looked up in the host list.
  RebuildRackReferences();
  ReadPresetCategories();
  CaptureBaselineLinks();
  RackSettings.CaptureBaseline(*this, RackExclusion());
  RackModuleData.CaptureBaseline(*this);
}

void CustomPlugin::LoadRack(ZStoreContext& context) { ZAudioPluginModular::Store(context); }

void CustomPlugin::StoreInner(ZStoreContext& context) {
  if (context.IsStoring()) {
    ZAudioPluginModular::Store(context);
    return;
  }
  // The load replaces the modules that the references point into, also when it fails.
  ForgetRackReferences();
  LoadRack(context);
  // The load emptied the host list, in which the ceiling parameter is looked up.
  RebuildParameters(true);
  RebuildRackReferences();
}

void CustomPlugin::Uninitialize() {
  ForgetRackReferences();
  ZQuadrex1::Uninitialize();
}

void CustomPlugin::ForgetRackReferences() noexcept {
  Settings->StoreModules.clear();
  CeilingParameter = nullptr;
  for (std::vector<ZStoreModuleEntry>& category : Settings->CategoryModules)
    for (ZStoreModuleEntry& entry : category) entry.Plugin = nullptr;
}

void CustomPlugin::RebuildRackReferences() {
  ZSettingsObject& settings = *Settings;
  ForgetRackReferences();
  const ZString storeModule("storemodule");
  std::vector<ZStoreModuleEntry> entries;
  for (ZXMLItem* item = settings.Document.FirstSubItem(); item != nullptr;
       item = item->NextSibling()) {
    if (item->GetName().CompareNoCase(0, storeModule, 0, INT32_MAX) != 0) continue;
    const ZString moduleId = item->GetValue().ToString();
    ZStoreModuleEntry entry;
    entry.Id = item->GetAttributeText(ZXMLKey("id"), moduleId);
    entry.Plugin = FindModule(moduleId).Plugin.get();
    const ZXMLKey presets("presets");
    entry.Presets = !item->HasAttribute(presets) || item->GetAttribute().GetInt() != 0;
    entries.push_back(std::move(entry));
  }
  for (std::vector<ZStoreModuleEntry>& category : settings.CategoryModules)
    for (ZStoreModuleEntry& entry : category) entry.Plugin = FindModule(entry.Id).Plugin.get();

  ZParameter* ceiling = nullptr;
  const ZXMLKey ceilingKey("CeilingParam");
  if (settings.Document.HasAttribute(ceilingKey)) {
    const ZString name = settings.Document.GetAttribute().ToString();
    const int32_t index = FindParameterByName(name);
    if (index < 0) throw ZException(name, ZString("Ceiling parameter has not been found."), 0);
    ceiling = GetParameterEntry(index).GetParameter();
  }
  settings.StoreModules = std::move(entries);
  CeilingParameter = ceiling;
}

void CustomPlugin::ReadPresetCategories() {
  const ZString presetId("presetid");
  const ZString message("Incorrect preset category settings.");
  ZSettingsObject& settings = *Settings;
  for (ZXMLItem* item = settings.Document.FirstSubItem(); item != nullptr;
       item = item->NextSibling()) {
    if (item->GetName().CompareNoCase(0, presetId, 0, INT32_MAX) != 0) continue;
    std::vector<int32_t> indices =
        ReadNumberList(item->GetValue().ToString(), MultiParameterCount, message);
    for (int32_t& index : indices) --index;
    std::vector<ZStoreModuleEntry> modules;
    for (const ZString& id : ReadListPieces(item->GetAttributeText(ZXMLKey("Modules"), ZString())))
      modules.push_back(ZStoreModuleEntry{id, FindModule(id).Plugin.get(), true});
    settings.AddPresetCategory(item->GetRequiredAttribute(ZXMLKey("name")).ToString());
    settings.CategoryMultiParameters.push_back(std::move(indices));
    settings.CategoryModules.push_back(std::move(modules));
  }
}

void CustomPlugin::MoveMultiParametersFirst() {
  ZQuadrex1::MoveMultiParametersFirst();
  for (size_t i = 0; i < MultiParameterList.size(); ++i) {
    ZParameter* value = MultiParameterList[i]->GetValueParameter();
    if (value == nullptr) continue;
    const bool leads = static_cast<int32_t>(i) < PublicMultiParameterCount;
    const uint8_t others = static_cast<uint8_t>(value->GetFlagsA() & ~ZParameterBase::kHostFirst);
    value->SetFlagsA(leads ? static_cast<uint8_t>(others | ZParameterBase::kHostFirst) : others);
  }
}

void CustomPlugin::CreateParameters() {
  ZQuadrex1::CreateParameters();
  MinChannels = 1;
  MaxChannels = 2;
  OptionFlagsK |= kMultiParametersFirst;

  ZSettingsObject& settings = *Settings;
  MultiParameterCount = std::max(settings.ReadInt("multi", 0), 0);
  LFOCount = std::max(settings.ReadInt("mod", 0), 0);
  ControllerCount = std::max(settings.ReadInt("midi", 0), 0);
  ResetOnPreset = settings.ReadInt("resetonpreset", 0) != 0;
  SetBusConfiguration(GetChannelStride(), settings.ReadInt("sidechain", 0) != 0 ? 2 : 1,
                      GetOutputBusCount());

  // The A/B rows and the store read one multiparameter per public slot.
  const int32_t publicCount = settings.ReadInt("publicmulti", 0);
  if (publicCount < 0 || publicCount > MultiParameterCount)
    throw ZException(ZString(), ZString("Incorrect public multiparameters settings."), 0);
  PublicMultiParameterCount = publicCount;
  for (std::vector<double>& row : settings.ABValues)
    row.assign(static_cast<size_t>(publicCount), 0.0);
  const int32_t maxFactor = settings.ReadInt("maxoversampling", 8);
  settings.SetMaxOversampling(
      maxFactor < 2
          ? 0
          : std::min(static_cast<int32_t>(std::floor(std::log2(static_cast<double>(maxFactor)))),
                     ZSettingsObject::kMaxOversamplingExponent));
  ResizableEditor = settings.ReadInt("resizable", 1) != 0;

  const int32_t blockSize = settings.ReadInt("smartinterpolation", 32);
  SharedSettings->MaxLFOBlockSize = blockSize;
  SharedSettings->MaxLFOBlockSizeOffline = blockSize;
}

void CustomPlugin::SetupChannelMasks() {
  ZQuadrex1::SetupChannelMasks();
  ZXMLItem& root = Settings->Document;
  const ZString ignoreList("ignoremultiparameters");
  MultiParameterStoring.assign(static_cast<size_t>(MultiParameterCount),
                               kStorable | kStorableInPresets);
  if (!root.HasSubItem(ignoreList)) return;
  const std::vector<int32_t> ignored =
      ReadNumberList(root.GetSubItem()->GetValue().ToString(), MultiParameterCount,
                     ZString("Incorrect ignore multiparameters settings."));
  for (const int32_t number : ignored) MultiParameterStoring[static_cast<size_t>(number - 1)] = 0;
}

double CustomPlugin::GetOutputCeiling() const {
  if (CeilingParameter == nullptr) return ZQuadrex1::GetOutputCeiling();
  double level = 0.0;
  double second = 0.0;
  CeilingParameter->GetLevel(1, level, second, 1.0);
  return level;
}

std::unique_ptr<ZAudioPlugin> CreateProductPlugin(const ZPluginCreationContext& context,
                                                  std::span<const uint8_t> configuration,
                                                  std::span<const uint8_t> rack) {
  try {
    return std::make_unique<CustomPlugin>(context, configuration, rack);
  } catch (const ZException& e) {
    ZShowPluginCreationError(context.name, e);
    throw;
  }
}

namespace {

// Registered at load, before any entry point starts the library; this file is always linked.
[[maybe_unused]] const bool kProductResourceBlockRegistered = [] {
  ZLibraryContext::RegisterResourceBlock(kProductResourceBlock.data(),
                                         static_cast<uint32_t>(kProductResourceBlock.size()));
  // The library module is the GUI module every instance shares.
  ZProductGuiModule::Install();
  // Every style draws its standard icons and cursors from the product's artwork.
  ZStyle::SetStdImageData(&kProductStdImages);
  // A style's "ColorScheme" is read from the style's colour-scheme presets.
  ZStyle::SetColorSchemeSource(&ZStyleSettingsPresets::SchemeSource());
  // The core creates the product's modulator sets by its modulator count.
  ZAudioPlugin::ZLFO::Install();
  // And its arpeggiator when the configuration asks for one.
  ZArp::Install();
  // A right click on a control with help opens the one-item help menu.
  ZMenuHelpHooks::Install();
  // Questions, errors and preset names are asked in the framework's own boxes, and a preset
  // bar's "Presets" button opens the Presets window.
  ZDialogServices::Install();
  ZPresetWindow::InstallPresetsWindow();
  // "GPU.xml" holds two switches of the engine, which the GUI settings cannot reach.
  ZGuiSettings::SetEngineSwitches([](bool sleepOnSilence, bool saturationAntialiasing) {
    ZAudioPlugin::SetSleepOnSilenceEnabled(sleepOnSilence);
    SetSaturationAntialiasing(saturationAntialiasing);
  });
  return true;
}();

}  // namespace

CustomPlugin::~CustomPlugin() { DestroyPluginWindow(); }

std::unique_ptr<ZAudioPlugin> CreatePlugin(const ZPluginCreationContext& context) {
  return CreateProductPlugin(context, kProductConfigurationDocument, kProductDefaultRackDocument);
}

std::unique_ptr<ZAudioPlugin> CustomPlugin::CreateStandIn() const {
  return std::make_unique<CustomPlugin>(GetCreationContext(), ConfigurationDocument,
                                        RackDocument);
}

ZWindowsModule* CustomPlugin::GuiModule() const {
  return dynamic_cast<ZWindowsModule*>(ZPluginObject::GetModule());
}

bool CustomPlugin::PrepareEditor() {
  ZWindowsModule* module = GuiModule();
  if (module != nullptr && module->style != nullptr) return true;
  ZXMLItem settings{ZString("D")};
  for (int32_t k = 0; k < 4; ++k) {
    char key[] = "color0";
    key[5] = static_cast<char>('0' + k);
    if (const ZXMLAttributeNode* node =
            Settings->Document.Attributes().Find(ZXMLKey(ZString::FromCString(key)))) {
      settings.SetAttribute(ZStyleSettingsKeys::MainColor(k), node->value);
    }
  }
  try {
    // Without the library's module there are no resources either.
    if (module == nullptr) throw ZException(ZString(), ZString(kEditorResourcesMissingText), 0);
    module->PrepareGUI(&settings);
    return true;
  } catch (const ZException&) {
    ShowWarningBox(ZString(kEditorResourcesMissingText));
    return false;
  }
}

std::unique_ptr<platform::EmbeddedView> CustomPlugin::CreatePluginWindow(const ZString& name) {
  // A window of the GUI module: it paints with the module's style, and so does every window it
  // opens; the module's GUI object ticks it.
  ZWindowsModule* module = GuiModule();
  if (module == nullptr || module->RootControl() == nullptr) return nullptr;
  auto window = std::make_unique<ZPluginEditorWindow>(module->RootControl(), name, *this, false);
  window->resizable = ResizableEditor;
  window->bottomColor = kEditorBackground;
  window->configuration = &Settings->Document;
  window->supportMail = ZString(kSupportMail);
  window->productName = GetFullName();
  window->versionText = ZString(kVersionText);
  window->presetActions = this;
  window->presets = &GetPresets();
  RegisterProductImages(GlobalEditorImageStore());
  // The layouts are the configuration's "GUI"n items; a GUI switch builds the other one.
  window->SetBuilder([](ZPluginEditorWindow& built) { built.BuildGUI(static_cast<ZXMLItem*>(nullptr)); });
  window->BuildGUI(static_cast<ZXMLItem*>(nullptr));
  // The face opens at its design size times the scale its style was made for (a 2x desktop's),
  // so that the face fills the window; a size the user chose keeps the face's proportions and
  // is in design pixels too.
  const std::shared_ptr<ZGuiPlatform> gui = ZGuiPlatform::Shared();
  const double scale = gui != nullptr ? gui->System().GetScaleFactor(*window) : 1.0;
  const auto scaled = [scale](ZPoint size) {
    return ZPoint{static_cast<int32_t>(std::lround(size.x * scale)),
                  static_cast<int32_t>(std::lround(size.y * scale))};
  };
  ZEmbeddedEditor::Options options;
  const ZPoint design = scaled(window->DesignSize());
  if (design.x > 0 && design.y > 0) options.size = design;
  if (EditorWidth >= 1 && EditorHeight >= 1) {
    options.size = scaled(window->FitSize({EditorWidth, EditorHeight}));
  }
  // The host may shrink the editor to half its design size, whatever size it opened at.
  const ZPoint full = design.x > 0 && design.y > 0 ? design : options.size;
  options.minimalSize = {std::max(1, full.x / 2), std::max(1, full.y / 2)};
  options.background = kEditorBackground;
  options.resizable = ResizableEditor;
  ZPluginEditorWindow& root = *window;
  auto editor = std::make_unique<ZEmbeddedEditor>(std::move(window), options, [&root] {
    std::shared_ptr<ZGuiPlatform> platform = ZGuiPlatform::Shared();
    if (platform != nullptr) root.ApplyHostSettings(platform->System());
    return platform;
  });
  editor->SetParameterFinder([&root](ZPoint point) { return root.HostParameterAt(point); });
  editor->SetHelpWriter(&ExportEditorHelp);
  editor->SetVariantSelector([&root](int32_t variant) { return root.ShowVariant(variant); });
  return editor;
}
