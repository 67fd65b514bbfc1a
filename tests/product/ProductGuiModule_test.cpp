// The product's GUI as a host meets it: one GUI module for every instance of the process, its
// settings file "GPU.xml" read by the next start, and a type registry that knows every creator.

#include <gtest/gtest.h>

#include <memory>

#include "editor/ZPluginEditorWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiTypeRegistry.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"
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
