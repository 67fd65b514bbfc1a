// The product's GUI as a host meets it: one GUI module for every instance of the process, its
// settings file "GPU.xml" read by the next start, and a type registry that knows every creator.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/ZPluginEditorWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiPlatform.h"
#include "gui/ZGuiTypeRegistry.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "product/CustomPlugin.h"
#include "tests/core/ZTempHome.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

// The product's editor window, made by the product for a started product.
ZPluginEditorWindow* EditorWindow(CustomPlugin& product) {
  if (!product.CreateEditor()) return nullptr;
  auto* view = dynamic_cast<ZEmbeddedEditor*>(product.GetPluginWindow());
  return view != nullptr ? dynamic_cast<ZPluginEditorWindow*>(&view->Window()) : nullptr;
}

TEST(ProductGuiModule, EveryInstanceSharesTheOneModuleAndItsStyle) {
  producttest::HeldLibraryModule library;
  const std::unique_ptr<CustomPlugin> first = producttest::StartProduct();
  const std::unique_ptr<CustomPlugin> second = producttest::StartProduct();
  ZPluginEditorWindow* a = EditorWindow(*first);
  ZPluginEditorWindow* b = EditorWindow(*second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(first->GuiModule(), nullptr);
  EXPECT_EQ(first->GuiModule(), second->GuiModule());
  EXPECT_EQ(a->context, first->GuiModule());
  EXPECT_EQ(&first->GuiModule()->Windows(), ZWindows::Instance());
  EXPECT_EQ(a->GetStyle(), b->GetStyle());
  EXPECT_EQ(a->GetStyle(), first->GuiModule()->style);
  first->Uninitialize();
  second->Uninitialize();
}

// Counts the ticks of the process GUI object.
struct TickCounter : ZEventLinks {
  void OnTick(ZGuiTickPayload*) { ++ticks; }
  int32_t ticks = 0;
};

// Two instances' editors open in one host: each host timer ticks its editor, and the one GUI
// object they share ticks once a period, not once per editor.
TEST(ProductGuiModule, TwoOpenEditorsTickTheSharedModuleOnceAPeriod) {
  producttest::HeldLibraryModule library;
  const auto fake = std::make_shared<ZFakeWindowServices>();
  const std::shared_ptr<ZGuiPlatform> platform = std::make_shared<ZGuiPlatform>(fake);
  const std::unique_ptr<CustomPlugin> products[] = {producttest::StartProduct(),
                                                    producttest::StartProduct()};
  std::vector<ZEmbeddedEditor*> editors;
  for (const std::unique_ptr<CustomPlugin>& product : products) {
    ASSERT_NE(EditorWindow(*product), nullptr);
    auto* editor = dynamic_cast<ZEmbeddedEditor*>(product->GetPluginWindow());
    editor->SetPlatformSource([platform] { return platform; });
    ASSERT_TRUE(editor->Open(fake->AddForeignWindow({0, 0, 1199, 799}, 0)));
    editors.push_back(editor);
  }
  ZWindows& gui = products[0]->GuiModule()->Windows();
  TickCounter counter;
  gui.tickEvent.AddListener(&counter, &TickCounter::OnTick);
  for (int32_t period = 1; period <= 3; ++period) {
    fake->Advance(gui.TickPeriod());
    for (ZEmbeddedEditor* editor : editors) editor->Tick();
    EXPECT_EQ(counter.ticks, period);
  }
  // Within the period, neither host's timer ticks it again.
  fake->Advance(gui.TickPeriod() / 2);
  for (ZEmbeddedEditor* editor : editors) editor->Tick();
  EXPECT_EQ(counter.ticks, 3);
  for (ZEmbeddedEditor* editor : editors) editor->Close();
  for (const std::unique_ptr<CustomPlugin>& product : products) product->Uninitialize();
}

// Every element creator and value type of the vocabularies, from the libraries above the core.
TEST(ProductGuiModule, TheRegistryHoldsEveryCreatorOnceTheProductStarts) {
  producttest::HeldLibraryModule library;
  const std::unique_ptr<CustomPlugin> product = producttest::StartProduct();
  ASSERT_NE(product, nullptr);
  const ZGuiTypeRegistry& registry = ZGuiTypeRegistry::Instance();
  EXPECT_EQ(registry.ElementCount(), int32_t(ZGuiTypeRegistry::kElementNames.size()));
  EXPECT_EQ(registry.ElementCount(), 47);
  EXPECT_EQ(registry.ValueCount(), int32_t(ZGuiTypeRegistry::kValueNames.size()));
  EXPECT_EQ(registry.ValueCount(), 30);
  product->Uninitialize();
}

// The settings menu's switches are kept in "GPU.xml", which the next start of the library reads.
TEST(ProductGuiModule, TheMenusSwitchesReachTheNextStart) {
  constexpr int32_t kSleep = 301, kTablet = 303;
  bool tablet = false;
  bool sleep = false;
  {
    producttest::HeldLibraryModule library;
    const std::unique_ptr<CustomPlugin> product = producttest::StartProduct();
    ZPluginEditorWindow* editor = EditorWindow(*product);
    ASSERT_NE(editor, nullptr);
    const ZGuiSettings& settings = product->GuiModule()->Windows().settings;
    editor->RunSettingsMenuEntry(kTablet, {});
    editor->RunSettingsMenuEntry(kSleep, {});
    tablet = settings.tabletMode;
    EXPECT_TRUE(tablet);
    sleep = settings.pluginSleepOnSilence;
    product->Uninitialize();
  }
  EXPECT_EQ(ZWindows::Instance(), nullptr);
  producttest::HeldLibraryModule library;
  const std::unique_ptr<CustomPlugin> product = producttest::StartProduct();
  ASSERT_TRUE(product->PrepareEditor());
  const ZGuiSettings& settings = product->GuiModule()->Windows().settings;
  EXPECT_EQ(settings.tabletMode, tablet);
  EXPECT_EQ(settings.pluginSleepOnSilence, sleep);
  EXPECT_EQ(ZAudioPlugin::IsSleepOnSilenceEnabled(), sleep);
  // Back as the file started, for the suites after this one.
  ZPluginEditorWindow* editor = EditorWindow(*product);
  ASSERT_NE(editor, nullptr);
  editor->RunSettingsMenuEntry(kTablet, {});
  editor->RunSettingsMenuEntry(kSleep, {});
  product->Uninitialize();
}

}  // namespace
