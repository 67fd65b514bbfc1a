#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hosts/aax/ZAAXDescription.h"
#include "hosts/aax/ZAAXEntry.h"
#include "hosts/aax/ZAudioPluginAAXAdapter.h"
#include "platform/WarningBox.h"
#include "tests/core/ZTempHome.h"
#include "tests/hosts/ZGainTestPlugin.h"
#include "tests/hosts/ZTestBundle.h"

namespace {

using namespace platform::aax;

// The host's side of an instance: it owns the effect-parameters object a creation returns.
std::unique_ptr<AAX_CEffectParameters> Adopt(void* created) {
  return std::unique_ptr<AAX_CEffectParameters>(static_cast<AAX_CEffectParameters*>(created));
}

TEST(ZAAXEntry, EachCreationMakesAnAdapterWithItsOwnPlugin) {
  const auto first = Adopt(ZAAXDispatchCreateInstance("Lowdrift", ""));
  const auto second = Adopt(ZAAXCreateEffectParameters());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto* firstAdapter = dynamic_cast<ZAudioPluginAAXAdapter*>(first.get());
  auto* secondAdapter = dynamic_cast<ZAudioPluginAAXAdapter*>(second.get());
  ASSERT_NE(firstAdapter, nullptr);
  ASSERT_NE(secondAdapter, nullptr);
  EXPECT_NE(&firstAdapter->GetAudioPlugin(), &secondAdapter->GetAudioPlugin());
  EXPECT_NE(dynamic_cast<ZGainTestPlugin*>(&firstAdapter->GetAudioPlugin()), nullptr);
  EXPECT_EQ(firstAdapter->GetPluginFormat().ToUtf8(), "AAX");
  EXPECT_EQ(firstAdapter->HostText(0).ToUtf8(), "ProTools");
}

TEST(ZAAXEntry, AFailedCreationGivesNoInstance) {
  std::vector<std::string> shown;
  const auto previous = platform::SetWarningBoxPresenter(
      [&](const std::string& text) { shown.push_back(text); });
  EXPECT_EQ(ZAAXDispatchCreateInstance("Lowdrift", ZGainTestPlugin::kFailingSecondText), nullptr);
  platform::SetWarningBoxPresenter(previous);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Could not create plugin Lowdrift."), std::string::npos);
}

TEST(ZAAXEntry, ThePluginInformationComesFromATemporaryPlugin) {
  ZAAXPluginInformation information;
  information.maximumChannels = -1;
  ZAAXDispatchGetPluginInformation("Lowdrift", "", &information);
  EXPECT_EQ(information.inputBuses, 1);
  EXPECT_EQ(information.outputBuses, 1);
  EXPECT_EQ(information.minimumChannels, 1);
  EXPECT_EQ(information.maximumChannels, 2);
  EXPECT_EQ(information.receivesMIDI, 1);
  EXPECT_EQ(information.sendsMIDI, 1);
  ZAAXDispatchGetPluginInformation("Lowdrift", "", nullptr);
}

TEST(ZAAXEntry, TheDescriptionRegistersTheProceduresAndTheProductsConfigurations) {
  Collection collection;
  ASSERT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
  const EffectDescriptor& effect = *collection.Effects().at(0).descriptor;
  EXPECT_EQ(effect.FindProcPtr(AAX_eProcPtrID_Create_EffectParameters),
            &ZAAXCreateEffectParameters);
  EXPECT_EQ(effect.FindProcPtr(AAX_eProcPtrID_Create_EffectGUI), &ZAAXCreateEffectGUI);
  // The test plug-in takes one or two channels.
  ASSERT_EQ(effect.Components().size(), 3u);
  EXPECT_EQ(effect.Components()[0]->ProcessProcs().at(0).process, &ZAAXProcessCallback);
  EXPECT_NE(effect.Components()[0]->FindField(5), nullptr);
  EXPECT_EQ(GetEffectDescriptions(nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST(ZAAXEntry, TheLibraryExportsTheAAXEntryPoints) {
  void* library = dlopen(ZTestBundleLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : {"GetEffectDescriptions", "ZAAXProcessCallback",
                           "ZAAXDispatchCreateInstance", "ZAAXDispatchGetPluginInformation",
                           "ZAAXCreateEffectParameters", "ZAAXDispatchCreateGUI",
                           "ZAAXCreateEffectGUI"}) {
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  }
  EXPECT_EQ(dlsym(library, "ZAAXDescribeEffects"), nullptr);
  dlclose(library);
}

}  // namespace
