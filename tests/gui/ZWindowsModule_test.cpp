#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZModule.h"
#include "core/ZPath.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "io/ZXMLItem.h"
#include "platform/WarningBox.h"
#include "tests/core/ZTempHome.h"
#include "tests/gui/ZStyleFixture.h"

namespace {

std::string StyleName(const ZStyle& style) { return style.name.ToUtf8(); }

// A layout pass whose window needs `base` pixels at scale 1 and `neonFactor` of that in the
// "Neon" style; it records the style each relayout saw.
class ZFitHooks : public ZLayoutHooks {
 public:
  void UpdateLayout(ZControl& window) override { Measure(window); }
  void RequestRelayout(ZControl& window) override {
    const ZStyle& style = *window.GetStyle();
    seen.push_back(StyleName(style) == "Neon" ? "Neon" : std::to_string(style.Scale()).substr(0, 3));
    pumping.push_back(ZWindowSystem::MessagePumping().load());
    Measure(window);
  }
  void Refresh(ZControl&) override { ++refreshes; }
  void PrepareStyleChange(ZControl&) override { ++prepared; }

  void Measure(ZControl& window) const {
    const ZStyle& style = *window.GetStyle();
    const double factor = style.Scale() * (StyleName(style) == "Neon" ? neonFactor : 1.0);
    window.minimalSize = {int32_t(std::lround(base.x * factor)),
                          int32_t(std::lround(base.y * factor))};
  }

  ZPoint base{800, 500};
  double neonFactor = 1.0;
  std::vector<std::string> seen;
  std::vector<int32_t> pumping;
  int32_t refreshes = 0;
  int32_t prepared = 0;
};

std::unique_ptr<ZXMLItem> ModuleSettings(double resize, const char* styleName = nullptr) {
  auto settings = std::make_unique<ZXMLItem>(ZString("StyleConfiguration"));
  settings->SetAttribute(ZXMLKey("Resize"), ZVariant(resize));
  if (styleName != nullptr) {
    settings->SetAttribute(ZXMLKey("Style"), ZVariant(ZString::FromUtf8(styleName)));
  }
  return settings;
}

class ZWindowsModuleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    modules.clear();
    for (const ZString& path : written) std::remove(path.ToUtf8().c_str());
  }

  // A module of that name with its GUI up on the scripted window system.
  ZWindowsModule& Module(const char* moduleName, const ZXMLItem* configuration = nullptr) {
    auto module = std::make_unique<ZWindowsModule>();
    module->SetModuleName(ZString::FromUtf8(moduleName));
    module->Windows().styleFactory = [] { return TestStyle(); };
    if (hooks == nullptr) {
      auto owned = std::make_unique<ZFitHooks>();
      hooks = owned.get();
      module->Windows().layoutHooks = std::move(owned);
    }
    written.push_back(module->GetStyleSettingsPath(true));
    written.push_back(module->GetStyleSettingsPath(false));
    module->InitializeGUI(configuration, nullptr, &system);
    modules.push_back(std::move(module));
    return *modules.back();
  }

  void Write(const ZString& path, const ZXMLItem& settings) {
    ZXMLItem document{ZString("StyleConfiguration")};
    document.CopyAttributes(settings);
    document.SaveTextToFile(path, false);
  }

  // A window of the module, on a 1920 x 1040 work area.
  std::unique_ptr<ZControl> Window(ZWindowsModule& module) {
    return std::make_unique<ZControl>(module.RootControl(), ZString("Editor"));
  }

  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZFitHooks* hooks = nullptr;
  std::vector<std::unique_ptr<ZWindowsModule>> modules;
  std::vector<ZString> written;
};

}  // namespace

TEST_F(ZWindowsModuleTest, ModulesShareTheGuiObjectAndARootControl) {
  ZWindowsModule& a = Module("ModA");
  ZWindowsModule& b = Module("ModB");
  EXPECT_EQ(&a.Windows(), &b.Windows());
  EXPECT_EQ(ZWindows::Instance(), &a.Windows());
  EXPECT_EQ(a.Windows().ModuleCount(), 2);
  ASSERT_NE(a.RootControl(), nullptr);
  EXPECT_TRUE(a.RootControl()->HasFlag(ZControlFlag::CreatesWindows));
  EXPECT_EQ(a.RootControl()->context, &a);
  // A window made under the root paints with the module's style.
  std::unique_ptr<ZControl> window = Window(a);
  EXPECT_TRUE(window->IsTopLevel());
  EXPECT_EQ(window->GetStyle(), a.style);
  window.reset();
  modules.pop_back();
  EXPECT_EQ(a.Windows().ModuleCount(), 1);
  a.CloseZWindows();
  a.CloseZWindows();
  EXPECT_EQ(a.RootControl(), nullptr);
  EXPECT_EQ(a.style, nullptr);
  modules.clear();
  EXPECT_EQ(ZWindows::Instance(), nullptr);
}

TEST_F(ZWindowsModuleTest, OnlyTheExclusiveWindowTakesInputWhileOneIsNamed) {
  ZWindowsModule& module = Module("ModA");
  std::unique_ptr<ZControl> editor = Window(module);
  std::unique_ptr<ZControl> dialog = Window(module);
  EXPECT_TRUE(editor->IsInputAllowed());
  module.exclusiveWindow = dialog.get();
  EXPECT_FALSE(editor->IsInputAllowed());
  EXPECT_TRUE(dialog->IsInputAllowed());
  module.exclusiveWindow = nullptr;
  EXPECT_TRUE(editor->IsInputAllowed());
}

TEST_F(ZWindowsModuleTest, EqualConfigurationsShareAStyleUntilOneShrinksIt) {
  const auto configuration = ModuleSettings(1.4, "Product");
  ZWindowsModule& a = Module("ShareA", configuration.get());
  ZWindowsModule& b = Module("ShareB", configuration.get());
  ASSERT_NE(a.style, nullptr);
  EXPECT_EQ(a.style, b.style);
  EXPECT_EQ(a.style->referenceCount.load(), 2);
  EXPECT_EQ(a.Windows().Styles().size(), 1u);
  const auto other = ModuleSettings(1.2, "Product");
  ZWindowsModule& c = Module("ShareC", other.get());
  EXPECT_NE(c.style, a.style);

  ZStyle* shared = a.style;
  std::unique_ptr<ZControl> window = Window(b);
  hooks->base = {1800, 900};  // 2520 wide at 1.4: two steps down to 1.0 fit
  EXPECT_TRUE(b.EnsureWindowFitsTheScreen(*window, false, 0, 0));
  EXPECT_NE(b.style, shared);
  EXPECT_EQ(a.style, shared);
  EXPECT_EQ(shared->referenceCount.load(), 1);
  EXPECT_EQ(b.style->referenceCount.load(), 1);
  EXPECT_DOUBLE_EQ(shared->Scale(), 1.4);
  EXPECT_NEAR(b.style->Scale(), 1.0, 1e-9);
  EXPECT_EQ(StyleName(*b.style), "Product");
  EXPECT_EQ(a.Windows().Styles().size(), 3u);
  window.reset();
}

TEST_F(ZWindowsModuleTest, AWindowTooLargeShrinksTheStyleInSteps) {
  struct Case {
    const char* name;
    double resize;
    int32_t baseWidth;  // at scale 1
    uint32_t dpi;
    double neonFactor;
    bool fits;
    std::vector<std::string> seen;
  };
  const std::vector<Case> cases = {
      {"1.0 at scale 1", 1.0, 4000, 96, 0.4, true, {"Neon"}},
      {"2.0 at scale 1", 2.0, 4000, 96, 0.1, true, {"1.8", "1.6", "1.4", "1.2", "1.0", "Neon"}},
      {"0.05 reads as 1", 0.05, 3000, 96, 0.5, true, {"Neon"}},
      {"2.0 at scale 1.5", 2.0, 4000, 144, 0.1, true,
       {"1.8", "1.6", "1.4", "1.2", "1.0", "0.8", "0.6", "Neon"}},
      {"Neon too large", 1.0, 4000, 96, 1.0, false, {"Neon"}},
  };
  int32_t index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.SetMonitors({{{0, 0, 1919, 1079}, {0, 0, 1919, 1039}, c.dpi}});
    const auto configuration = ModuleSettings(c.resize);
    const std::string name = "Fit" + std::to_string(index++);
    ZWindowsModule& module = Module(name.c_str(), configuration.get());
    hooks->seen.clear();
    hooks->pumping.clear();
    hooks->base = {c.baseWidth, 400};
    hooks->neonFactor = c.neonFactor;
    std::unique_ptr<ZControl> window = Window(module);
    EXPECT_EQ(module.EnsureWindowFitsTheScreen(*window, true, 0, 50), c.fits);
    EXPECT_EQ(hooks->seen, c.seen);
    // The window's own relayout follows the style update, with pumping back on.
    for (int32_t pumping : hooks->pumping) EXPECT_EQ(pumping, 1);
    EXPECT_EQ(ZWindowSystem::MessagePumping().load(), 1);
    if (c.fits) {
      ZXMLItem saved;
      saved.LoadFromFile(module.GetStyleSettingsPath(true));
      EXPECT_EQ(saved.GetName().ToUtf8(), "StyleConfiguration");
      EXPECT_EQ(saved.GetAttributeText(ZXMLKey("Style"), ZString()).ToUtf8(), "Neon");
    } else {
      EXPECT_FALSE(FileExists(module.GetStyleSettingsPath(true)));
    }
    window.reset();
    modules.clear();
    hooks = nullptr;
  }
}

TEST_F(ZWindowsModuleTest, AFittingWindowLeavesStyleAndFileAlone) {
  const auto configuration = ModuleSettings(1.4, "Product");
  ZWindowsModule& module = Module("FitsAlready", configuration.get());
  ZStyle* style = module.style;
  hooks->base = {1000, 600};
  std::unique_ptr<ZControl> window = Window(module);
  EXPECT_TRUE(module.EnsureWindowFitsTheScreen(*window, true, 0, 50));
  EXPECT_EQ(module.style, style);
  EXPECT_DOUBLE_EQ(style->Scale(), 1.4);
  EXPECT_TRUE(hooks->seen.empty());
  EXPECT_FALSE(FileExists(module.GetStyleSettingsPath(true)));
  EXPECT_FALSE(FileExists(module.GetStyleSettingsPath(false)));
}

TEST_F(ZWindowsModuleTest, StyleSettingsComeFromTheOwnFileOrTheSharedOneWithTheConfiguration) {
  ZWindowsModule& module = Module("Files");
  const ZString own = module.GetStyleSettingsPath(true);
  const ZString shared = module.GetStyleSettingsPath(false);
  EXPECT_NE(own, shared);
  EXPECT_EQ(PathFileName(own).ToUtf8(), "StyleSettingsV13.cfg");
  const auto configuration = ModuleSettings(1.6, "Product");

  // No file: the configuration alone.
  module.CreateStyle(configuration.get());
  EXPECT_DOUBLE_EQ(module.style->Scale(), 1.6);
  // Only the shared file: read, and the configuration overrides it.
  const auto sharedSettings = ModuleSettings(1.2, "Shared");
  sharedSettings->SetAttribute(ZXMLKey("MainColor0"), ZVariant(ZString("102030")));
  Write(shared, *sharedSettings);
  ZXMLItem read;
  EXPECT_TRUE(module.LoadStyleSettings(read));
  module.CreateStyle(configuration.get());
  EXPECT_DOUBLE_EQ(module.style->Scale(), 1.6);
  EXPECT_EQ(StyleName(*module.style), "Product");
  ZXMLItem stored;
  module.StoreStyleConfiguration(stored);
  EXPECT_EQ(stored.GetName().ToUtf8(), "StyleConfiguration");
  EXPECT_EQ(stored.GetAttributeText(ZXMLKey("MainColor0"), ZString()).ToUtf8(), "102030FF");
  // The own file wins, and the configuration is not laid over it.
  Write(own, *ModuleSettings(1.2, "Own"));
  EXPECT_FALSE(module.LoadStyleSettings(read));
  module.CreateStyle(configuration.get());
  EXPECT_DOUBLE_EQ(module.style->Scale(), 1.2);
  EXPECT_EQ(StyleName(*module.style), "Own");
  // Without the own-file flag the shared file is read as it is.
  module.ownStyleSettingsFile = false;
  EXPECT_FALSE(module.LoadStyleSettings(read));
  module.CreateStyle(configuration.get());
  EXPECT_EQ(StyleName(*module.style), "Shared");
  // Saving by the flag writes the shared file; 1 the own one.
  module.style->ApplySettings(*ModuleSettings(1.8, "Saved"));
  module.SaveStyleSettings(-1);
  ZXMLItem back;
  back.LoadFromFile(shared);
  EXPECT_DOUBLE_EQ(back.GetRequiredAttribute(ZXMLKey("Resize")).GetDouble(), 1.8);
  module.SaveStyleSettings(1);
  back.LoadFromFile(own);
  EXPECT_EQ(back.GetAttributeText(ZXMLKey("Style"), ZString()).ToUtf8(), "Saved");
  // An unreadable file falls back to the configuration.
  std::FILE* file = std::fopen(shared.ToUtf8().c_str(), "wb");
  std::fputs("<StyleConfiguration Resize=", file);
  std::fclose(file);
  module.CreateStyle(configuration.get());
  EXPECT_DOUBLE_EQ(module.style->Scale(), 1.6);
}

TEST_F(ZWindowsModuleTest, AFailedStartIsShownAndLeavesNoGui) {
  std::string shown;
  platform::WarningBoxPresenter previous =
      platform::SetWarningBoxPresenter([&](const std::string& text) { shown = text; });
  auto module = std::make_unique<ZWindowsModule>();
  module->Windows().styleFactory = []() -> std::unique_ptr<ZStyle> {
    throw ZException(ZString(), "No face.", 0);
  };
  try {
    module->InitializeGUI(nullptr, nullptr, &system);
    ADD_FAILURE() << "the start went through";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "No face.");
  }
  platform::SetWarningBoxPresenter(previous);
  EXPECT_EQ(shown, "Could not initialize the GUI subsystem.\n\nError: No face.");
  EXPECT_EQ(module->RootControl(), nullptr);
  EXPECT_EQ(module->style, nullptr);
  EXPECT_TRUE(module->Windows().Styles().empty());

  // A given style is registered and attached as it is.
  module->Windows().styleFactory = [] { return TestStyle(); };
  auto* given = new ZStyle;
  module->InitializeGUI(nullptr, given, &system);
  EXPECT_EQ(module->style, given);
  EXPECT_EQ(given->referenceCount.load(), 1);
  EXPECT_EQ(given->attachedModule, module.get());
}

TEST_F(ZWindowsModuleTest, StyleChangesRelayTheirWindowsOutAndRefreshTheOthers) {
  ZWindowsModule& a = Module("UpdA", nullptr);
  const auto other = ModuleSettings(2.0);
  ZWindowsModule& b = Module("UpdB", other.get());
  ASSERT_NE(a.style, b.style);
  std::unique_ptr<ZControl> mine = Window(a);
  std::unique_ptr<ZControl> theirs = Window(b);
  for (ZControl* w : {mine.get(), theirs.get()}) {
    system.CreateNativeWindow(*w, ZString("W"), false, {0, 0}, {100, 100}, false);
  }
  a.Windows().UpdateStyle(a.style);
  EXPECT_EQ(hooks->seen.size(), 1u);
  EXPECT_EQ(hooks->refreshes, 1);
  EXPECT_EQ(hooks->pumping, std::vector<int32_t>{0});
  EXPECT_EQ(ZWindowSystem::MessagePumping().load(), 1);
  // Unsharing prepares the windows that paint with the style, even when it is not shared.
  EXPECT_EQ(a.Windows().UnshareStyle(a.style), a.style);
  EXPECT_EQ(hooks->prepared, 1);
  // Visibility and quitting after the last window hid.
  EXPECT_FALSE(a.Windows().IsAnyWindowVisible());
  system.ShowNormal(*mine);
  system.ProcessPendingMessages();
  EXPECT_TRUE(a.Windows().IsAnyWindowVisible());
  a.Windows().quitWhenLastWindowHides = true;
  size_t pending = fake.PendingCount();
  a.Windows().OnWindowHidden();
  EXPECT_EQ(fake.PendingCount(), pending);
  system.Hide(*mine);
  pending = fake.PendingCount();
  a.Windows().OnWindowHidden();
  EXPECT_EQ(fake.PendingCount(), pending + 1);
  for (ZControl* w : {mine.get(), theirs.get()}) system.DestroyNativeWindow(*w);
}

// A GUI module still registered when the process ends goes with the module registry at unload,
// after the GUI library's own statics: its release must find its GUI object, not a freed one.
TEST(ZWindowsModuleDeathTest, AModuleHeldAtExitReleasesItsGuiObjectCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ZModuleRegistry::SetFactory([] { return std::make_unique<ZWindowsModule>(); });
        ZModuleRegistry::GetOrCreate(ZString("held at exit"));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
