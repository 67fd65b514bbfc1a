#include "product/CustomPlugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "hosts/ZHostEntry.h"
#include "modules/bases/ZAutoLevel.h"
#include "platform/WarningBox.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

using producttest::Documented;

std::vector<std::string> Texts(const std::vector<ZString>& texts) {
  std::vector<std::string> out;
  for (const ZString& text : texts) out.push_back(text.ToUtf8());
  return out;
}

std::string ErrorOf(CustomPlugin& product) {
  try {
    product.Initialize();
  } catch (const ZException& e) {
    return e.GetMessage().ToUtf8();
  }
  return "no error";
}

TEST(CustomPlugin, TheBuiltInConfigurationMakesTheBassProcessor) {
  std::unique_ptr<ZAudioPlugin> created = CreatePlugin(producttest::Context());
  auto* product = dynamic_cast<CustomPlugin*>(created.get());
  ASSERT_NE(product, nullptr);
  product->Initialize();

  EXPECT_EQ(product->GetDisplayName(), ZString("Lowdrift"));
  EXPECT_EQ(product->GetHostName(), ZString("Lowdrift"));
  EXPECT_EQ(product->MultiParameterCount, 104);
  EXPECT_EQ(product->GetPublicMultiParameterCount(), 101);
  EXPECT_EQ(product->LFOCount, 1);
  EXPECT_EQ(product->ControllerCount, 0);
  EXPECT_EQ(product->GetInputBusCount(), 1);
  EXPECT_EQ(Texts(product->InputNames), std::vector<std::string>{"Input"});
  EXPECT_EQ(product->MinChannels, 1);
  EXPECT_EQ(product->MaxChannels, 2);
  EXPECT_EQ(product->LineCount, 6);
  EXPECT_NE(product->ContainerFlags & ZAudioPluginModuleHost::kMetersEnabled, 0);
  EXPECT_NE(product->OptionFlagsK & ZAudioPlugin::kMultiParametersFirst, 0);
  EXPECT_TRUE(product->ResizableEditor);
  EXPECT_EQ(product->CeilingParameter, nullptr);
  EXPECT_EQ(product->GetOutputCeiling(), -1.0);

  const ZSettingsObject& settings = product->GetSettings();
  EXPECT_EQ(settings.MaxOversampling, 0) << "\"maxoversampling\" 0: no oversampling";
  EXPECT_EQ(settings.ABValues[0].size(), 101u);
  EXPECT_EQ(settings.ABValues[1].size(), 101u);
  EXPECT_TRUE(settings.ASelected);
  EXPECT_FALSE(settings.BSelected);
  EXPECT_EQ(Texts(settings.CategoryNames),
            (std::vector<std::string>{"", "gate", "compressor", "sub", "leveller", "modulation",
                                      "autowah", "amp", "EQ", "cab"}));
  ASSERT_EQ(settings.CategoryMultiParameters.size(), 9u);
  EXPECT_EQ(settings.CategoryMultiParameters[0], (std::vector<int32_t>{12, 13, 14, 15, 16}));
  EXPECT_EQ(settings.CategoryMultiParameters[3], (std::vector<int32_t>{18, 19}));
  EXPECT_EQ(settings.CategoryMultiParameters[6].size(), 34u);
  EXPECT_EQ(settings.CategoryMultiParameters[7].front(), 90);
  EXPECT_EQ(settings.CategoryMultiParameters[7].back(), 100);
  EXPECT_EQ(Texts(settings.PresetNamesB), std::vector<std::string>(10, "INIT"));
  EXPECT_EQ(product->ModuleOptions.ModularExMods, 1);
  EXPECT_EQ(product->ModuleOptions.ModularExMPs, 0);

  // The default rack leads with the automatic input level, whose settings go into the host
  // state but not into presets.
  ASSERT_NE(product->Grid[0][0], nullptr);
  EXPECT_EQ(product->Grid[0][0]->Id.ToUtf8(), "AutoLevel");
  EXPECT_TRUE(product->Grid[0][0]->Renamed);
  EXPECT_NE(dynamic_cast<ZAutoLevel*>(product->Grid[0][0]->Plugin.get()), nullptr);
  ASSERT_EQ(settings.StoreModules.size(), 2u);
  EXPECT_EQ(settings.StoreModules[0].Id.ToUtf8(), "AutoLevel");
  EXPECT_EQ(settings.StoreModules[0].Plugin, product->Grid[0][0]->Plugin.get());
  EXPECT_FALSE(settings.StoreModules[0].Presets);
  product->Uninitialize();
}

TEST(CustomPlugin, TheConfigurationSetsCountsBusesAndLimits) {
  struct Case {
    const char* configuration;
    int32_t multi, mod, midi, publicMulti, inputs, maxOversampling, blockSize;
    bool resizable;
  };
  const Case cases[] = {
      {"<plugin/>", 0, 0, 0, 0, 1, 3, 32, true},
      {R"(<plugin multi="4" publicmulti="4" mod="2" midi="3" sidechain="1" maxoversampling="16"
                  resizable="0" smartinterpolation="64"/>)",
       4, 2, 3, 4, 2, 4, 64, false},
      {R"(<plugin multi="4" maxoversampling="5"/>)", 4, 0, 0, 0, 1, 2, 32, true},
      {R"(<plugin maxoversampling="1"/>)", 0, 0, 0, 0, 1, 0, 32, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configuration);
    Documented product(c.configuration);
    product->Initialize();
    EXPECT_EQ(product->MultiParameterCount, c.multi);
    EXPECT_EQ(product->LFOCount, c.mod);
    EXPECT_EQ(product->ControllerCount, c.midi);
    EXPECT_EQ(product->GetPublicMultiParameterCount(), c.publicMulti);
    EXPECT_EQ(product->GetInputBusCount(), c.inputs);
    EXPECT_EQ(product->InputNames.size(), static_cast<size_t>(c.inputs));
    EXPECT_EQ(product->GetSettings().MaxOversampling, c.maxOversampling);
    EXPECT_EQ(product->ResizableEditor, c.resizable);
    EXPECT_EQ(product->GetSettings().ABValues[0].size(), static_cast<size_t>(c.publicMulti));
    product->Uninitialize();
    // The rack load that follows reads the block size of its own document.
    Documented created(c.configuration);
    created->CreateParameters();
    EXPECT_EQ(created->GetSharedSettings().MaxLFOBlockSize, c.blockSize);
    EXPECT_EQ(created->GetSharedSettings().MaxLFOBlockSizeOffline, c.blockSize);
  }
}

TEST(CustomPlugin, TheIgnoreListClearsBothStoringFlags) {
  constexpr uint8_t kBoth = CustomPlugin::kStorable | CustomPlugin::kStorableInPresets;
  const struct {
    const char* list;
    std::vector<uint8_t> storing;
  } cases[] = {
      {"2,3", {kBoth, 0, 0, kBoth}},
      {"2x", {kBoth, 0, kBoth, kBoth}},
      {"4,-", {kBoth, kBoth, kBoth, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    Documented product(std::string(R"(<plugin multi="4"><ignoremultiparameters>)") + c.list +
                       "</ignoremultiparameters></plugin>");
    const std::string error = ErrorOf(*product);
    if (std::string(c.list) == "4,-") {
      // "-" has no digits: 0, which names no multiparameter.
      EXPECT_EQ(error, "Incorrect ignore multiparameters settings.");
      continue;
    }
    EXPECT_EQ(error, "no error");
    EXPECT_EQ(product->MultiParameterStoring, c.storing);
  }
}

TEST(CustomPlugin, ABadConfigurationFailsTheInitializationWithItsMessage) {
  const struct {
    const char* configuration;
    const char* error;
  } cases[] = {
      {R"(<plugin multi="4" publicmulti="5"/>)", "Incorrect public multiparameters settings."},
      {R"(<plugin multi="4" publicmulti="-1"/>)", "Incorrect public multiparameters settings."},
      {R"(<plugin multi="4"><ignoremultiparameters>0</ignoremultiparameters></plugin>)",
       "Incorrect ignore multiparameters settings."},
      {R"(<plugin multi="4"><ignoremultiparameters>5</ignoremultiparameters></plugin>)",
       "Incorrect ignore multiparameters settings."},
      {R"(<plugin><storemodule>AutoLevel</storemodule></plugin>)",
       "Module with id AutoLevel has not been found."},
      {R"(<plugin CeilingParam="Limiter 1 - Ceiling"/>)", "Ceiling parameter has not been found."},
      {R"(<plugin multi="4"><presetid name="gate">4,5</presetid></plugin>)",
       "Incorrect preset category settings."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configuration);
    Documented product(c.configuration);
    EXPECT_EQ(ErrorOf(*product), c.error);
  }
}

TEST(CustomPlugin, ACeilingParameterGivesTheOutputCeilingThroughItsLevelQuery) {
  Documented product(R"(<plugin CeilingParam="Bypass"/>)");
  product->Initialize();
  EXPECT_EQ(product->CeilingParameter, &product->Bypass);
  // A switch answers the level query with 0: the ceiling mutes the output.
  EXPECT_EQ(product->GetOutputCeiling(), 0.0);
  product->Uninitialize();
}

TEST(CustomPlugin, AFailedCreationShowsOneWarningAndRaisesTheSameError) {
  std::vector<std::string> boxes;
  const auto previous = platform::SetWarningBoxPresenter(
      [&boxes](const std::string& text) { boxes.push_back(text); });
  const std::string configuration = "<plugin";
  try {
    CreateProductPlugin(producttest::Context(), producttest::Bytes(configuration),
                        producttest::Bytes(configuration));
    ADD_FAILURE() << "a product was made from a broken configuration";
  } catch (const ZException& e) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Could not create plugin Lowdrift.\n\nError: ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find(e.GetMessage().ToUtf8()), std::string::npos);
  }
  platform::SetWarningBoxPresenter(previous);
}

TEST(CustomPlugin, NestedModularTypesMakeTheContainerOfTheirKind) {
  Documented product(R"(<plugin ModularExMods="3" ModularExMPs="5"/>)");
  product->Initialize();
  const struct {
    const char* type;
    int32_t lines;
    bool plain;
  } cases[] = {
      {"Modular", 6, true},
      {"Modular16", 16, true},
      {"Modular32", 32, true},
      {"ModularEx", 6, false},
  };
  int32_t stage = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const ZModuleTypeEntry* type = product->FindModuleType(ZString::FromCString(c.type));
    ASSERT_NE(type, nullptr);
    auto& record = product->CreateModule({0, stage++}, *type);
    auto* nested = dynamic_cast<ZQuadrex*>(record.Plugin.get());
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(dynamic_cast<ZQuadrexSideChain*>(record.Plugin.get()), nullptr);
    EXPECT_EQ(nested->LineCount, c.lines);
    EXPECT_EQ(nested->IsModulationDisabled(), c.plain);
    // Nested, the counts are the product's "ModularExMods" and "ModularExMPs"; a plain
    // container creates nothing by them.
    EXPECT_EQ(nested->LFOCount, 3);
    EXPECT_EQ(nested->MultiParameterCount, 5);
    EXPECT_EQ(Texts(nested->InputNames), (std::vector<std::string>{"Input", "Sidechain"}));
  }
  product->Uninitialize();
}

TEST(CustomPlugin, InsideASideChainContainerAModularIsASideChainContainer) {
  ZQuadrexSideChain outer(producttest::Context(), 6);
  outer.Initialize();
  EXPECT_EQ(Texts(outer.InputNames), (std::vector<std::string>{"Input", "Side-chain"}));
  EXPECT_EQ(outer.GetInputBusCount(), 2);
  auto& record = outer.CreateModule({1, 2}, *outer.FindModuleType(ZString("Modular")));
  auto* nested = dynamic_cast<ZQuadrexSideChain*>(record.Plugin.get());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->GetInputBusCount(), 2);
  EXPECT_EQ(Texts(nested->InputNames), (std::vector<std::string>{"Input", "Side-chain"}));
  outer.Uninitialize();
}

TEST(CustomPlugin, AQuadrexWithOneInputBusNamesOneInput) {
  ZQuadrex single(producttest::Context(), 6);
  single.SetBusConfiguration(single.GetChannelStride(), 1, 1);
  single.Initialize();
  EXPECT_EQ(Texts(single.InputNames), std::vector<std::string>{"Input"});
  single.Uninitialize();
}

}  // namespace
