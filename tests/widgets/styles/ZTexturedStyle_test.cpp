#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "tests/core/ZTempFolder.h"
#include "tests/gui/ZTestWindow.h"
#include "tests/widgets/styles/ZTexturedStyleFixture.h"

namespace {

// A style file whose root says which file it is.
std::string StyleFile(const std::string& title) {
  const std::vector<uint8_t> bytes = StyleLibraryBytes(
      "<style title=\"" + title + "\" Resize=\"1\">" + std::string(kTestStyleFonts) + kTestCheckIcons + "</style>");
  return std::string(bytes.begin(), bytes.end());
}

std::unique_ptr<ZXMLItem> StyleSettings(const char* style = nullptr, const char* resize = nullptr) {
  auto settings = std::make_unique<ZXMLItem>(ZString("StyleConfiguration"));
  if (style != nullptr) settings->SetAttribute(ZXMLKey("Style"), ZVariant(ZString::FromUtf8(style)));
  if (resize != nullptr) settings->SetAttribute(ZXMLKey("Resize"), ZVariant(ZString::FromUtf8(resize)));
  return settings;
}

std::string LoadedTitle(const ZTexturedStyle& style) {
  return style.GetResources().GetAttributeText(ZXMLKey("title"), ZString()).ToUtf8();
}

class ZStyleFolder : public ZTexturedStyleTest {
 protected:
  // A style file of the folder, named with its extension; "Broken" and "Bad" are damaged.
  void Put(const std::string& file, const std::string& sub = "styles") {
    const std::string title = file.substr(0, file.find('.'));
    folder.Put(sub + "/" + file, title == "Broken" || title == "Bad" ? "not a style" : StyleFile(title));
  }
  std::unique_ptr<ZTexturedStyle> Style(const std::string& sub = "styles") {
    auto style = std::make_unique<ZTexturedStyle>();
    style->folder = folder.Path(sub);
    return style;
  }
  // A native window of the fake window system, whose scale factor the tests set.
  struct ScaledWindow {
    ScaledWindow() {
      system.Initialize();
      system.CreateNativeWindow(window, ZString("Scaled"), false, {0, 0}, window.size, false);
    }
    ~ScaledWindow() { system.DestroyNativeWindow(window); }
    void SetScale(double factor) { window.NativeRecord()->scaleFactor = factor; }
    ZFakeWindowServices fake;
    ZWindowSystem system{fake};
    ZTestWindow window;
  };
  ZTempFolder folder;
};

}  // namespace

TEST_F(ZStyleFolder, TheNamedFileLoadsElseTheFallBacksInTurn) {
  struct Case {
    std::vector<std::string> files;
    const char* asked;
    const char* loaded;  // null: the load fails
  };
  const Case cases[] = {
      {{"Neon.zstyle", "Other.zstyle"}, nullptr, "Neon"},
      {{"Neon.zstyle", "Other.zstyle"}, "", "Neon"},
      {{"Neon.zstyle", "Other.zstyle"}, "Other", "Other"},
      {{"Neon.zstyle", "Other.zstyle"}, "Missing", "Neon"},
      {{"Neon.zstyle", "Broken.zstyle"}, "Broken", "Neon"},
      {{"Other.zstyle", "Alpha.zstyle", "Legacy.zrf"}, "Missing", "Alpha"},
      {{"Legacy.zrf", "Image.png"}, "Missing", "Legacy"},
      {{"Neon.zrf", "Other.zstyle"}, "Missing", "Other"},
      {{"Bad.zstyle"}, "Missing", nullptr},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    const std::string sub = "case" + std::to_string(n++);
    for (const std::string& file : c.files) Put(file, sub);
    std::unique_ptr<ZTexturedStyle> style = Style(sub);
    const std::unique_ptr<ZXMLItem> settings = StyleSettings(c.asked);
    if (c.loaded == nullptr) {
      EXPECT_THROW(style->ApplySettings(*settings), ZException);
      continue;
    }
    style->ApplySettings(*settings);
    EXPECT_EQ(style->name.ToUtf8(), c.loaded) << (c.asked ? c.asked : "(none)");
    EXPECT_EQ(LoadedTitle(*style), c.loaded);
    // The settings keep the name asked for; storing writes the one loaded.
    EXPECT_EQ(style->Settings().GetAttributeText(ZXMLKey("Style"), ZString()).ToUtf8(), c.asked ? c.asked : "");
    ZXMLItem stored(ZString("StyleConfiguration"));
    style->StoreSettings(stored);
    EXPECT_EQ(stored.GetAttributeText(ZXMLKey("Style"), ZString()).ToUtf8(), c.loaded);
  }
}

TEST_F(ZStyleFolder, WithoutAnyStyleFileTheLoadSaysSo) {
  folder.MakeFolder("styles");
  folder.Put("styles/readme.txt", "none here");
  std::unique_ptr<ZTexturedStyle> style = Style();
  try {
    style->ApplySettings(*StyleSettings("Neon"));
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "No styles are available. Please reinstall the software.");
    EXPECT_EQ(e.GetCode(), 0);
  }
}

TEST_F(ZStyleFolder, APipeOrADeviceAsAStyleIsPassedOverAtOnce) {
  Put("Neon.zstyle");
  ASSERT_EQ(::mkfifo(folder.Native("styles/Pipe.zstyle").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder.Native("styles/Zero.zstyle"));
  for (const char* asked : {"Pipe", "Zero"}) {
    std::unique_ptr<ZTexturedStyle> style = Style();
    style->ApplySettings(*StyleSettings(asked));
    EXPECT_EQ(style->name.ToUtf8(), "Neon") << asked;
  }
  // A folder with nothing else: the open says why.
  folder.MakeFolder("pipes");
  ASSERT_EQ(::mkfifo(folder.Native("pipes/A.zstyle").c_str(), 0600), 0);
  std::unique_ptr<ZTexturedStyle> style = Style("pipes");
  try {
    style->ApplySettings(*StyleSettings("A"));
    FAIL();
  } catch (const ZException& e) {
    EXPECT_NE(e.GetMessage().ToUtf8().find("Error: \"Not a regular file\""), std::string::npos)
        << e.GetMessage().ToUtf8();
  }
}

TEST_F(ZStyleFolder, NamesThatLeaveTheFolderLoadNeon) {
  Put("Neon.zstyle");
  folder.Put("Outside.zstyle", StyleFile("Outside"));
  folder.Put("styles/sub/Inner.zstyle", StyleFile("Inner"));
  folder.Put("styles/.Hidden.zstyle", StyleFile("Hidden"));
  for (const char* name : {"../Outside", "sub/Inner", ".Hidden", "..", "sub\\Inner", "Ne\x01on"}) {
    std::unique_ptr<ZTexturedStyle> style = Style();
    style->ApplySettings(*StyleSettings(name));
    EXPECT_EQ(LoadedTitle(*style), "Neon") << name;
  }
}

TEST_F(ZStyleFolder, SettingsCompareTheStyleNameWithoutCaseOrAccents) {
  Put("Neon.zstyle");
  Put("Other.zstyle");
  std::unique_ptr<ZTexturedStyle> style = Style();
  style->ApplySettings(*StyleSettings("Other", "1.5"));
  EXPECT_TRUE(style->HasSameSettings(*StyleSettings("other", "1.5")));
  EXPECT_TRUE(style->HasSameSettings(*StyleSettings("ÓTHER", "1.5")));
  EXPECT_FALSE(style->HasSameSettings(*StyleSettings("Another", "1.5")));
  EXPECT_FALSE(style->HasSameSettings(*StyleSettings("other", "2")));
  // A missing file loaded Neon: the settings that asked for it do not describe it.
  std::unique_ptr<ZTexturedStyle> fallen = Style();
  fallen->ApplySettings(*StyleSettings("Missing"));
  EXPECT_FALSE(fallen->HasSameSettings(*StyleSettings("Missing")));
  EXPECT_TRUE(fallen->HasSameSettings(*StyleSettings("neon")));
}

TEST_F(ZStyleFolder, AHandedOverLibraryIgnoresSettings) {
  Put("Neon.zstyle");
  std::unique_ptr<ZTexturedStyle> style = Style();
  style->SetResources(StyleLibrary(std::string("<style title=\"given\">") + kTestStyleFonts + kTestCheckIcons + "</style>"));
  style->ApplySettings(*StyleSettings("Neon", "2"));
  EXPECT_EQ(LoadedTitle(*style), "given");
  EXPECT_TRUE(style->name.IsEmpty());
  EXPECT_TRUE(style->Settings().Attributes().Count() == 0);

  ZStyleInfo info;
  style->GetInfo(info);
  EXPECT_EQ(info.className.ToUtf8(), "ZTexturedStyle");
  EXPECT_EQ(info.description.ToUtf8(), "Universal textured style using XML definition");
  EXPECT_EQ(info.version, 1);
  std::unique_ptr<ZStyleInterface> fresh = style->CreateInstance();
  auto* textured = dynamic_cast<ZTexturedStyle*>(fresh.get());
  ASSERT_NE(textured, nullptr);
  EXPECT_FALSE(textured->HasResources());
}

TEST_F(ZStyleFolder, EachWindowScaleGetsOneZoomedCopyUntilTheDescriptionIsReadAgain) {
  Put("Neon.zstyle");
  ScaledWindow scaled;
  const ZTestWindow& window = scaled.window;
  std::unique_ptr<ZTexturedStyle> loaded = Style();
  loaded->ApplySettings(*StyleSettings("Neon", "1.5"));
  loaded->Initialize(nullptr);
  std::unique_ptr<ZTexturedStyle> given = Style();
  given->SetResources(StyleLibrary(std::string("<style Resize=\"1.5\">") + kTestStyleFonts + kTestCheckIcons + "</style>"));
  given->Initialize(nullptr);

  for (ZTexturedStyle* style : {loaded.get(), given.get()}) {
    const ZXMLItem& item = style->ResourcesGiven() ? static_cast<const ZXMLItem&>(style->GetResources())
                                                   : style->Settings();
    const ZString resizeBefore = item.GetAttributeText(ZXMLKey("Resize"), ZString("-"));
    EXPECT_EQ(resizeBefore.ToUtf8(), "1.5");
    scaled.SetScale(style->ScaleFactor() + 1e-11);
    EXPECT_EQ(&style->ForWindow(window), style);
    for (const double factor : {1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
      scaled.SetScale(factor);
      ZStyle& copy = style->ForWindow(window);
      ASSERT_NE(&copy, style) << factor;
      EXPECT_EQ(&style->GetStyleForWindow(window), &copy);
      EXPECT_DOUBLE_EQ(copy.ZoomX(), 1.5 * factor);
      EXPECT_DOUBLE_EQ(static_cast<ZTexturedStyle&>(copy).ScaleFactor(), factor);
      EXPECT_EQ(item.GetAttributeText(ZXMLKey("Resize"), ZString("-")), resizeBefore);
    }
    EXPECT_EQ(style->CopyCount(), 6);
    EXPECT_DOUBLE_EQ(style->ZoomX(), 1.5);
    style->Initialize(nullptr);
    EXPECT_EQ(style->CopyCount(), 0);
  }
}

TEST_F(ZStyleFolder, ACopyThatCannotBeMadeLeavesTheStyleItself) {
  Put("Neon.zstyle");
  ScaledWindow scaled;
  std::unique_ptr<ZTexturedStyle> style = Style();
  style->ApplySettings(*StyleSettings("Neon"));
  style->Initialize(nullptr);
  std::filesystem::remove(folder.Native("styles/Neon.zstyle"));
  scaled.SetScale(2.0);
  EXPECT_EQ(&style->ForWindow(scaled.window), style.get());
  EXPECT_EQ(style->CopyCount(), 0);
}

TEST_F(ZStyleFolder, CopiesFollowEveryScaleTheWindowSystemReports) {
  Put("Neon.zstyle");
  ZFakeWindowServices fake;
  fake.SetMonitors({{{0, 0, 1919, 1079}, {0, 0, 1919, 1079}, 192}});
  ZWindowSystem system{fake};
  system.Initialize();
  ZTestWindow window;
  system.CreateNativeWindow(window, ZString("W"), false, {}, {10, 10}, false);
  std::unique_ptr<ZTexturedStyle> style = Style();
  style->ApplySettings(*StyleSettings("Neon"));
  style->Initialize(nullptr);
  const auto copyScale = [&] {
    return static_cast<ZTexturedStyle&>(style->ForWindow(window)).ScaleFactor();
  };
  system.RefreshScaleFactor(window);  // the monitor's
  EXPECT_DOUBLE_EQ(copyScale(), 2.0);
  fake.Get(system.GetNativeHandle(window)).dpi = 72;  // the window's own
  system.RefreshScaleFactor(window);
  EXPECT_DOUBLE_EQ(copyScale(), 0.75);
  fake.Get(system.GetNativeHandle(window)).dpi = 120;
  system.RefreshScaleFactor(window);
  EXPECT_DOUBLE_EQ(copyScale(), 1.25);
  fake.Get(system.GetNativeHandle(window)).dpi = 96;
  system.RefreshScaleFactor(window);
  EXPECT_EQ(&style->ForWindow(window), style.get());
  EXPECT_EQ(style->CopyCount(), 3);
  system.DestroyNativeWindow(window);
}
