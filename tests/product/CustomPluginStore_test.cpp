#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZBXStreamedSave.h"
#include "io/ZDocumentSettings.h"
#include "hosts/ZHostEntry.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZSurgePress.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/base/ZHostState.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "product/CustomPlugin.h"
#include "product/ZRackSettings.h"
#include "tests/product/ZProductTestDocuments.h"
#include "tests/ZScopedRestore.h"
#include "values/ZValue.h"

namespace {

using producttest::Documented;
using producttest::RackProduct;

std::vector<uint8_t> DocumentBytes(const ZXMLItem& item) {
  ZMemoryStream stream;
  item.SaveZBX(stream, false);
  return {stream.GetData(), stream.GetData() + stream.GetSize()};
}

void StoreInto(CustomPlugin& product, ZXMLItem& item) {
  ZStoreContext context{ZStoreContext::kStoring, &item};
  product.Store(context);
}

void LoadFrom(CustomPlugin& product, ZXMLItem& item) {
  ZStoreContext context{0, &item};
  product.Store(context);
}

std::string Attribute(ZXMLItem& item, const char* key) {
  const ZXMLKey name(key);
  return item.HasAttribute(name) ? item.GetAttribute().ToString().ToUtf8() : "(none)";
}

std::vector<double> RowOf(ZXMLItem& item, const char* name, size_t count) {
  std::vector<double> row(count, -1.0);
  item.FindSubItem(ZString::FromCString(name))
      ->ReadValueBytes(row.data(), static_cast<int64_t>(count * sizeof(double)), true, 0);
  return row;
}


constexpr const char* kTwoStoreModules =
    R"(<plugin><storemodule presets="0">Modular 1</storemodule>)"
    R"(<storemodule id="Second">Modular 2</storemodule></plugin>)";

TEST(CustomPluginStore, AFreshProductStoresOnlyWhatDiffersFromTheLoadDefaults) {
  std::unique_ptr<ZAudioPlugin> created = CreatePlugin(producttest::Context());
  auto& product = dynamic_cast<CustomPlugin&>(*created);
  product.Initialize();
  ZXMLItem state("ZQuadrexsettings");
  StoreInto(product, state);
  for (const char* absent : {"Bypass", "Oversampling", "AB", "PresetFolderA", "PresetFolderBgate"})
    EXPECT_EQ(Attribute(state, absent), "(none)") << absent;
  EXPECT_EQ(Attribute(state, "EditorSize2"), "0,0");
  EXPECT_EQ(Attribute(state, "PresetNameA"), "INIT");
  EXPECT_EQ(Attribute(state, "PresetNameBcab"), "INIT");
  EXPECT_EQ(RowOf(state, "a", 101), RowOf(state, "b", 101));
  EXPECT_TRUE(product.GetSettings().ABInitialised);
  product.Uninitialize();
}

TEST(CustomPluginStore, AStatesUnknownPartsAreNamedInTheLoadReportAndNotSavedAgain) {
  std::unique_ptr<ZAudioPlugin> created = CreatePlugin(producttest::Context());
  auto& product = dynamic_cast<CustomPlugin&>(*created);
  product.Initialize();
  const auto lockedStore = [&product](ZXMLItem& item, uint8_t flags) {
    ZStoreContext context{flags, &item};
    product.StoreLock(context, true, true);
  };
  ZXMLItem own("ZQuadrexsettings");
  lockedStore(own, ZStoreContext::kStoring);
  lockedStore(own, 0);
  ZPluginDialogRequest report;
  EXPECT_FALSE(product.PendingDialogs.TakeNext(report)) << report.text.ToUtf8();

  ZXMLItem newer("ZQuadrexsettings");
  lockedStore(newer, ZStoreContext::kStoring);
  ZXMLItem* module = newer.FirstSubItem();
  while (module != nullptr && module->Attributes().First() == nullptr) module = module->NextSibling();
  ASSERT_NE(module, nullptr);
  const std::string moduleName = module->GetName().ToUtf8();
  newer.SetAttribute(ZXMLKey("FutureKey"), ZVariant(int32_t{3}));
  module->SetAttribute(ZXMLKey("FutureDepth"), ZVariant(0.5));
  newer.AddSubItem(ZString("FutureElement"))->SetAttribute(ZXMLKey("x"), ZVariant(int32_t{1}));
  lockedStore(newer, 0);
  ASSERT_TRUE(product.PendingDialogs.TakeNext(report));
  EXPECT_EQ(report.text.ToUtf8(),
            "The settings hold parts this version does not know: attribute \"FutureKey\", "
            "attribute \"FutureDepth\" of \"" + moduleName +
                "\", element \"FutureElement\". They were not loaded, and a save does not keep "
                "them.");
  ZXMLItem again("ZQuadrexsettings");
  lockedStore(again, ZStoreContext::kStoring);
  EXPECT_EQ(DocumentBytes(again), DocumentBytes(own));
  product.Uninitialize();
}

TEST(CustomPluginStore, AStateLoadsByteIdenticallyIntoAFreshInstance) {
  std::unique_ptr<ZAudioPlugin> first = CreatePlugin(producttest::Context());
  auto& saved = dynamic_cast<CustomPlugin&>(*first);
  saved.Initialize();
  saved.SetBypass(true);
  ZSettingsObject& settings = saved.GetSettings();
  settings.ABIndex = 1;
  settings.ABValues[1][5] = 0.25;
  // The selected row is taken from the multiparameters when the state is stored.
  saved.MultiParameterList[5]->ApplyCompactValue(0.25);
  settings.PresetNamesA[2] = ZString("Tight");
  settings.PresetFoldersB[0] = ZString("Bass/Live");
  saved.EditorWidth = 800;
  saved.EditorHeight = 600;
  ZXMLItem state("ZQuadrexsettings");
  StoreInto(saved, state);
  EXPECT_EQ(Attribute(state, "Bypass"), "1");
  EXPECT_EQ(Attribute(state, "AB"), "1");
  EXPECT_EQ(Attribute(state, "EditorSize2"), "800,600");
  EXPECT_EQ(Attribute(state, "PresetNameAcompressor"), "Tight");
  EXPECT_EQ(Attribute(state, "PresetFolderB"), "Bass/Live");
  // The first store copies the selected row into the other one.
  EXPECT_EQ(RowOf(state, "a", 101)[5], 0.25);

  std::unique_ptr<ZAudioPlugin> second = CreatePlugin(producttest::Context());
  auto& loaded = dynamic_cast<CustomPlugin&>(*second);
  loaded.Initialize();
  LoadFrom(loaded, state);
  EXPECT_TRUE(loaded.Bypass.IsOn());
  EXPECT_TRUE(loaded.GetSettings().BSelected);
  ZXMLItem again("ZQuadrexsettings");
  StoreInto(loaded, again);
  EXPECT_EQ(DocumentBytes(again), DocumentBytes(state));
  saved.Uninitialize();
  loaded.Uninitialize();
}

TEST(CustomPluginStore, TheEditorSizeReadsWithACommaOrASemicolon) {
  const struct {
    const char* text;
    int32_t width, height;
  } cases[] = {
      {"640,480", 640, 480}, {"640;480", 640, 480}, {"0,0", 0, 0},
      {"0,480", 0, 480},     {"wide", 300, 200},    {"640", 300, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Documented product("<plugin/>");
    product->Initialize();
    product->EditorWidth = 300;
    product->EditorHeight = 200;
    ZXMLItem state("ZQuadrexsettings");
    state.SetAttribute(ZXMLKey("EditorSize2"), ZVariant(ZString::FromCString(c.text)));
    LoadFrom(*product, state);
    EXPECT_EQ(product->EditorWidth, c.width);
    EXPECT_EQ(product->EditorHeight, c.height);
    product->Uninitialize();
  }
}

TEST(CustomPluginStore, TheOversamplingExponentLoadsWithinTheConfiguredRange) {
  Documented product("<plugin/>");
  product->Initialize();
  ZSettingsObject& settings = product->GetSettings();
  settings.Oversampling = 2;
  ZXMLItem state("ZQuadrexsettings");
  StoreInto(*product, state);
  EXPECT_EQ(Attribute(state, "Oversampling"), "2");

  state.SetAttribute(ZXMLKey("Oversampling"), ZVariant(int32_t{40}));
  LoadFrom(*product, state);
  EXPECT_EQ(settings.Oversampling, 3);
  EXPECT_EQ(detail::OversamplingFactorOfIndex(product->OversamplingNormal.GetValue().GetIndex()),
            8);
  product->Uninitialize();
}

TEST(ZSettingsObject, TheOversamplingTextIsTheFactor) {
  ZSettingsObject settings;
  settings.Oversampling = 3;
  EXPECT_EQ(settings.GetOversamplingText(), ZString("8"));
  const struct {
    const char* text;
    int32_t exponent;
  } cases[] = {{"1", 0},  {"2", 1},   {"6", 2},    {"8", 3},
               {"16", 3}, {"0.5", 0}, {"none", 0}, {"inf", 3}};
  for (const auto& c : cases) {
    settings.SetOversamplingText(ZString::FromCString(c.text));
    EXPECT_EQ(settings.Oversampling, c.exponent) << c.text;
  }
}

TEST(CustomPluginStore, WithoutPresetFoldersNoFolderIsWrittenOrRead) {
  Documented product(R"(<plugin presetfolders="0"/>)");
  product->Initialize();
  product->GetSettings().PresetFoldersA[0] = ZString("Mine");
  ZXMLItem state("ZQuadrexsettings");
  StoreInto(*product, state);
  EXPECT_EQ(Attribute(state, "PresetFolderA"), "(none)");
  LoadFrom(*product, state);
  EXPECT_EQ(product->GetSettings().PresetFoldersA[0], ZString("Mine"));
  product->Uninitialize();
}

TEST(CustomPluginStore, RowsTheDocumentDoesNotReachTakeTheMultiparameterValues) {
  Documented product(R"(<plugin multi="4" publicmulti="4"/>)");
  product->Initialize();
  for (std::vector<double>& row : product->GetSettings().ABValues) row.assign(4, 9.0);
  ZXMLItem state("ZQuadrexsettings");
  const double stored[3] = {1.0, 2.0, 3.0};
  state.AddSubItem(ZString("a"))->SetValueBytes(stored, sizeof(stored), true);
  LoadFrom(*product, state);
  // The rest come from the multiparameters, at their default value.
  EXPECT_EQ(product->GetSettings().ABValues[0], (std::vector<double>{1.0, 2.0, 3.0, 0.5}));
  EXPECT_EQ(product->GetSettings().ABValues[1], (std::vector<double>(4, 0.5)));
  EXPECT_EQ(state.SubItemCount(), 1) << "the load added to the document it read";
  product->Uninitialize();
}

TEST(CustomPluginStore, ALoadThatFailsPartWayLeavesThePreviousState) {
  Documented product(R"(<plugin multi="4" publicmulti="4"/>)");
  product->Initialize();
  ZXMLItem state("ZQuadrexsettings");
  state.SetAttribute(ZXMLKey("Bypass"), ZVariant(int8_t{1}));
  // A number where the row's bytes belong.
  state.AddSubItem(ZString("a"))->Value() = ZVariant(int32_t{5});
  ZStoreContext context{0, &state};
  EXPECT_THROW(product->StoreLock(context, false, false), ZException);
  EXPECT_FALSE(product->Bypass.IsOn());
  product->Uninitialize();
}

TEST(CustomPluginStore, NamedModulesAreStoredAndPresetsSkipTheHostOnlyOnes) {
  Documented<RackProduct> product(kTwoStoreModules);
  product->Initialize();
  const std::vector<ZStoreModuleEntry>& entries = product->GetSettings().StoreModules;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Id, ZString("Modular 1"));
  EXPECT_FALSE(entries[0].Presets);
  EXPECT_EQ(entries[1].Id, ZString("Second"));
  EXPECT_TRUE(entries[1].Presets);

  ZXMLItem state("ZQuadrexsettings");
  StoreInto(*product, state);
  EXPECT_NE(state.FindSubItem(ZString("Modular 1")), nullptr);
  EXPECT_NE(state.FindSubItem(ZString("Second")), nullptr);

  ZXMLItem preset("ZQuadrexsettings");
  preset.SetFlags(ZXMLItem::kFlagPreset);
  StoreInto(*product, preset);
  EXPECT_EQ(preset.FindSubItem(ZString("Modular 1")), nullptr);
  EXPECT_NE(preset.FindSubItem(ZString("Second")), nullptr);
  product->Uninitialize();
}

TEST(CustomPluginStore, ARackLoadRebuildsTheReferencesIntoTheNewModules) {
  Documented<RackProduct> product(kTwoStoreModules);
  product->Initialize();
  ZXMLItem rack("ZQuadrexsettings");
  ZStoreContext load{0, &rack};
  product->StoreInner(load);

  const std::vector<ZStoreModuleEntry>& entries = product->GetSettings().StoreModules;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Plugin, product->FindModule(ZString("Modular 1")).Plugin.get());
  EXPECT_EQ(entries[1].Plugin, product->FindModule(ZString("Modular 2")).Plugin.get());
  // The module settings are written through the new modules.
  ZXMLItem state("ZQuadrexsettings");
  StoreInto(*product, state);
  EXPECT_NE(state.FindSubItem(ZString("Second")), nullptr);

  // The modules go with the rack; a store afterwards reaches none of them.
  product->Uninitialize();
  EXPECT_TRUE(entries.empty());
  ZXMLItem after("ZQuadrexsettings");
  StoreInto(*product, after);
  EXPECT_EQ(after.FindSubItem(ZString("Second")), nullptr);
}


// The product options that offer the dynamics modules' curve points and side-chain bands.
constexpr const char* kAutomationOptions =
    R"(<plugin DynamicsAutomateCustomShape="1" DynamicsAutomateEq="1")"
    R"( SurgePressAutomateFollowerEq="1" SurgePressAutomateFollowerTransform="1">)"
    R"(<storemodule>Dynamics 1</storemodule><storemodule>SurgePress 1</storemodule></plugin>)";
constexpr const char* kDynamicsRack =
    R"(<ZQuadrexsettings><Plugins><Plugin X="0" Y="0" Name="Dynamics" FullName="Dynamics 1"/>)"
    R"(<Plugin X="0" Y="1" Name="SurgePress" FullName="SurgePress 1"/></Plugins>)"
    R"(</ZQuadrexsettings>)";

// The host entries of the sets those options add.
std::vector<int32_t> AutomationSetEntries(CustomPlugin& product) {
  std::vector<int32_t> entries;
  for (int32_t i = 0; i < product.GetHostEntryCount(); ++i) {
    const std::string name = product.GetHostParameterName(i, true).ToUtf8();
    // The side-chain bands: the followers' and the dynamics module's own "EQ n" groups.
    const bool followerBand =
        name.find(" - Follower ") != std::string::npos && name.find(" - EQ ") != std::string::npos;
    bool listed = followerBand || name.rfind("Dynamics 1 - EQ ", 0) == 0;
    for (const char* group : {"Custom shape - Point", "transformation - Point", "Transformation - Point"})
      listed = listed || name.find(group) != std::string::npos;
    if (listed) entries.push_back(i);
  }
  return entries;
}

TEST(CustomPluginStore, TheOfferedCurvePointsAndSideChainBandsComeBackWithTheState) {
  Documented saved(kAutomationOptions, kDynamicsRack);
  saved->Initialize();
  const std::vector<int32_t> entries = AutomationSetEntries(*saved);
  // Two modules: a custom shape and six side-chain bands; four followers with two curves each
  // and six bands each.
  ASSERT_EQ(entries.size(), size_t{128 + 6 * 7 + 4 * 2 * 128 + 4 * 6 * 7});
  // The custom shape and the side-chain equalisers are on: the shape is the user's and the
  // bands are part of the state.
  auto& dynamics = static_cast<ZDynamics&>(saved->FindModule(ZString("Dynamics 1")).GetModule());
  dynamics.EnabledCustomShape = true;
  dynamics.Processor.SideChain.EqEnabled = true;
  auto& press = static_cast<ZSurgePress&>(saved->FindModule(ZString("SurgePress 1")).GetModule());
  // The product stores only the followers and transformations that are on.
  for (int32_t k = 0; k < ZSurgePress::kFollowers; ++k) {
    press.Followers[k].Panel.SetOn(true);
    press.FollowerSideChain(k).EqEnabled = true;
    for (const bool input : {false, true}) press.TransformationEnabled(k, input).store(1);
  }
  // Every set moved: the first points' coordinates and every band's gain.
  for (const int32_t entry : entries) {
    ZParameter* parameter = saved->GetHostEntryParameter(entry);
    const std::string name = saved->GetHostParameterName(entry, true).ToUtf8();
    if (name.find("Point 1 Y") != std::string::npos || name.find("Point 2 Y") != std::string::npos ||
        name.find(" - Gain ") != std::string::npos) {
      parameter->SetNormalized(0.25);
      parameter->Changed(0.25);
    }
  }
  ZXMLItem state("ZQuadrexsettings");
  StoreInto(*saved, state);

  Documented loaded(kAutomationOptions, kDynamicsRack);
  loaded->Initialize();
  LoadFrom(*loaded, state);
  ASSERT_EQ(AutomationSetEntries(*loaded), entries);
  for (const int32_t entry : entries)
    EXPECT_NEAR(loaded->GetHostEntryParameter(entry)->GetNormalized(),
                saved->GetHostEntryParameter(entry)->GetNormalized(), 1e-6)
        << saved->GetHostParameterName(entry, true).ToUtf8();
  saved->Uninitialize();
  loaded->Uninitialize();
}

// A state's rack element holds the settings whose stored form left the built-in rack's, and
// only those, whether stored forms are ZBX or XML text: continuous settings of the modules'
// equaliser bands (which govern no other setting) moved, one moved and put back.
TEST(CustomPluginStore, TheRackElementHoldsTheSettingsMovedAwayFromTheBuiltInRack) {
  for (const bool text : {false, true}) {
    SCOPED_TRACE(text);
    ZDocumentSettings::SetZBXDisabled(text);
    const ZScopedRestore forms([] { ZDocumentSettings::SetZBXDisabled(false); });
    const std::unique_ptr<CustomPlugin> product = producttest::StartProduct();
    ZXMLItem untouched("ZQuadrexsettings");
    StoreInto(*product, untouched);
    EXPECT_EQ(untouched.FindSubItem(ZString("Rack")), nullptr);

    const auto modulated = ZRackSettings::ModulatorTargets(*product);
    std::map<std::string, int32_t> names;
    for (int32_t i = 0; i < product->GetParameterEntryCount(); ++i)
      ++names[product->GetHostParameterName(i, true).ToUtf8()];
    std::set<std::string> moved;
    ZParameter* putBack = nullptr;
    const int32_t entries = product->GetParameterEntryCount();
    for (int32_t i = product->GetHostParameterCount(), n = 0; i < entries; ++i) {
      ZParameter* parameter = product->GetParameterEntry(i).GetParameter();
      const std::string name = product->GetHostParameterName(i, true).ToUtf8();
      if (!ZRackSettings::IsSetting(*parameter) || product->IsKeptOutsideRack(*parameter) ||
          modulated.count(parameter) != 0 || parameter->GetStepCount() != 0 || names[name] != 1 ||
          name.find(" - EQ ") == std::string::npos || n++ % 13 != 0)
        continue;
      const double before = parameter->GetNormalized();
      parameter->SetNormalized(before < 0.5 ? 0.67 : 0.33);
      parameter->NotifyChanged(false, true, false);
      if (putBack == nullptr) {
        putBack = parameter;
        parameter->SetNormalized(before);
        parameter->NotifyChanged(false, true, false);
        continue;
      }
      moved.insert(name);
    }
    ASSERT_GT(moved.size(), 20u);

    ZXMLItem state("ZQuadrexsettings");
    StoreInto(*product, state);
    const ZXMLItem* rack = state.FindSubItem(ZString("Rack"));
    ASSERT_NE(rack, nullptr);
    std::set<std::string> stored;
    int32_t positions = 0;
    for (const ZXMLItem* setting = rack->FirstSubItem(); setting != nullptr;
         setting = setting->NextSibling()) {
      stored.insert(setting->GetAttributeText(ZXMLKey("Id"), ZString()).ToUtf8());
      const ZXMLItem* value = setting->FindSubItem(ZString("Value"));
      ASSERT_NE(value, nullptr);
      positions += value->Attributes().Find(ZXMLKey("~Position")) != nullptr ? 1 : 0;
    }
    std::vector<std::string> extra, missing;
    std::set_difference(stored.begin(), stored.end(), moved.begin(), moved.end(),
                        std::back_inserter(extra));
    std::set_difference(moved.begin(), moved.end(), stored.begin(), stored.end(),
                        std::back_inserter(missing));
    EXPECT_EQ(extra, std::vector<std::string>());
    EXPECT_EQ(missing, std::vector<std::string>());
    // Both kinds of stored form are among them: a position standing in, and a form of its own.
    EXPECT_GT(positions, 0);
    EXPECT_LT(positions, rack->SubItemCount());
    product->Uninitialize();
  }
}

// A host's save writes the rack element while it is built: the bytes stay those of the whole
// document written after the store.
TEST(CustomPluginStore, AHostSaveGivesTheBytesOfItsWholeDocument) {
  const std::unique_ptr<CustomPlugin> product = producttest::StartProduct();
  // Oversampling stays: at its highest factors the instance outgrows a test's memory.
  for (int32_t i = product->GetHostParameterCount(), n = 0; i < product->GetParameterEntryCount();
       ++i) {
    ZParameter* parameter = product->GetParameterEntry(i).GetParameter();
    if (!ZRackSettings::IsSetting(*parameter) || product->IsKeptOutsideRack(*parameter) ||
        parameter->GetName(false).FindNoCase(ZString("oversampling"), 0) >= 0 || n++ % 3 != 0)
      continue;
    parameter->SetNormalized(parameter->GetNormalized() < 0.5 ? 0.67 : 0.33);
    parameter->NotifyChanged(false, true, false);
  }
  const ZHostState::StoreFunction store = [&product](ZStoreContext& context) {
    product->StoreLock(context, true, true);
  };
  ZMemoryStream saved;
  ZHostState::Save(saved, product->GetHostName(), store);

  ZXMLItem whole(ZHostState::MakeRootName(product->GetHostName()));
  ZStoreContext context{ZStoreContext::kStoring, &whole};
  store(context);
  const ZXMLItem* rack = whole.FindSubItem(ZString("Rack"));
  ASSERT_NE(rack, nullptr);
  // More settings than one run of them, and a document of several compressed pieces.
  EXPECT_GT(rack->SubItemCount(), 1024);
  ZMemoryStream expected;
  whole.SaveZBX(expected, true);
  EXPECT_GT(expected.GetSize(), 8192);
  ASSERT_EQ(saved.GetSize(), expected.GetSize());
  EXPECT_EQ(std::memcmp(saved.GetData(), expected.GetData(), static_cast<size_t>(saved.GetSize())), 0);

  // The host's save falls back to the whole document when the stream refuses: this store must be
  // the one streamed.
  ZMemoryStream streamedBytes;
  {
    ZXMLItem root(ZHostState::MakeRootName(product->GetHostName()));
    ZBXStreamedSave streamed(streamedBytes);
    ZStoreContext streaming{ZStoreContext::kStoring, &root};
    streaming.streamedSave = &streamed;
    store(streaming);
    ASSERT_TRUE(streamed.Finish(root));
  }
  ASSERT_EQ(streamedBytes.GetSize(), expected.GetSize());
  EXPECT_EQ(std::memcmp(streamedBytes.GetData(), expected.GetData(),
                        static_cast<size_t>(expected.GetSize())),
            0);
  product->Uninitialize();
}

}  // namespace
