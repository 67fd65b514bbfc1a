#include "hosts/ZHostEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ZModule.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "tests/core/ZTempHome.h"
#include "tests/core/ZWarningBoxes.h"
#include "tests/hosts/ZGainTestPlugin.h"
#include "tests/hosts/ZTestBundle.h"

namespace {

// The least adapter: it owns the plug-in through the interface base.
class ZPlainAdapter : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

std::unique_ptr<ZPlainAdapter> Create(const char* secondText) {
  std::unique_ptr<ZPlainAdapter> adapter;
  const bool made = ZDispatchCreateInstance(
      "Lowdrift", secondText, "Test Plugin main", [&](std::unique_ptr<ZAudioPlugin> plugin) {
        adapter = std::make_unique<ZPlainAdapter>();
        adapter->AttachPlugin(std::move(plugin), ZString("VST3"));
      });
  EXPECT_EQ(made, adapter != nullptr);
  return adapter;
}

TEST(ZHostEntry, MakesTheModuleThenAnInitialisedPluginOwnedByItsAdapter) {
  auto first = Create("");
  auto second = Create("");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first->GetPlugin(), second->GetPlugin());
  ZModule* module = ZModuleRegistry::Find(ZString("Lowdrift"));
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(first->GetPlugin()->GetModule(), module);
  EXPECT_EQ(module->GetRefCount(), 2) << "each attached plug-in holds one";
  auto* plugin = static_cast<ZGainTestPlugin*>(first->GetPlugin());
  EXPECT_TRUE(plugin->IsInitialized());
  EXPECT_EQ(*plugin->GetPluginFormat(), ZString("VST3"));
  first.reset();
  EXPECT_EQ(module->GetRefCount(), 1);
}

TEST(ZHostEntry, AFailingPluginShowsOneWarningAndMakesNoAdapter) {
  ZWarningBoxes boxes;
  bool built = false;
  EXPECT_FALSE(ZDispatchCreateInstance("Lowdrift", ZGainTestPlugin::kFailingSecondText, "main",
                                       [&](std::unique_ptr<ZAudioPlugin>) { built = true; }));
  EXPECT_FALSE(built);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{
                             "Could not create plugin Lowdrift.\n\nError: the test asked for a "
                             "failure"});
}

TEST(ZHostEntry, AnAdapterThatThrowsFailsQuietlyAndFreesThePlugin) {
  ZWarningBoxes boxes;
  EXPECT_FALSE(ZDispatchCreateInstance("Lowdrift", "", "main", [](std::unique_ptr<ZAudioPlugin>) {
    throw std::runtime_error("no adapter");
  }));
  EXPECT_TRUE(boxes.shown.empty());
}

// The library built around the test plug-in, as a host finds it.
class ZPluginLibrary : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(library_.Handle(), nullptr) << dlerror(); }
  void* Symbol(const char* name) const { return library_.Symbol<void>(name); }

  ZLoadedLibrary library_;
};

TEST_F(ZPluginLibrary, ExportsTheEntryPointsAndNothingElse) {
  for (const char* name : {"InitDll", "ExitDll", "ModuleExit"}) {
    SCOPED_TRACE(name);
    auto* entry = reinterpret_cast<bool (*)()>(Symbol(name));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry());
  }
  auto* moduleEntry = reinterpret_cast<bool (*)(void*)>(Symbol("ModuleEntry"));
  ASSERT_NE(moduleEntry, nullptr);
  EXPECT_TRUE(moduleEntry(library_.Handle()));
  // The creation function and the framework stay inside the library.
  EXPECT_EQ(Symbol("_Z12CreatePluginRK22ZPluginCreationContext"), nullptr);
  EXPECT_EQ(Symbol("_Z13ZModuleAddRefRK7ZString"), nullptr);
}

TEST_F(ZPluginLibrary, IsAlsoLaidOutAsAPlainLibrary) {
  EXPECT_TRUE(std::filesystem::exists(ZTestVST2LibraryPath()));
}

}  // namespace
