#include "widgets/dialogs/ZColorSettingsPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "draw/ZColor.h"
#include "io/ZXMLItem.h"
#include "tests/core/ZTempFolder.h"
#include "tests/widgets/dialogs/ZModalScriptFixture.h"
#include "tests/widgets/styles/ZTexturedStyleFixture.h"
#include "widgets/editors/ZColorButton.h"
#include "widgets/editors/ZSelector.h"

namespace {

// Every attribute of an item as text, by key.
std::map<std::string, std::string> Attributes(const ZXMLItem& item) {
  std::map<std::string, std::string> out;
  for (const ZXMLAttributeNode* a = item.Attributes().First(); a != nullptr; a = a->next)
    out[a->key.GetName().ToString().ToUtf8()] = a->value.ToString().ToUtf8();
  return out;
}

// A style file whose five main colours are its own.
std::string StyleFile(const std::string& title, const std::string& colors) {
  std::string root = "<style title=\"" + title + "\"";
  for (int i = 0; i < 5; ++i)
    root += " MainColor" + std::to_string(i) + "=\"" + colors + std::to_string(i) + "0FF\"";
  const std::vector<uint8_t> bytes =
      StyleLibraryBytes(root + ">" + std::string(kTestStyleFonts) + kTestCheckIcons + "</style>");
  return std::string(bytes.begin(), bytes.end());
}

uint32_t FileColor(const std::string& colors, int i) {
  return ZColor::FromHexString(ZString::FromUtf8(colors + std::to_string(i) + "0FF"));
}

class ZColorSettingsPanelTest : public ZModalScriptTest<ZColorSettingsPanel> {
 protected:
  void SetUp() override {
    ZModalScriptTest::SetUp();
    folder.Put("styles/Neon.zstyle", StyleFile("Neon", "1020"));
    folder.Put("styles/Other.zstyle", StyleFile("Other", "A0B0"));
    main = &Window("main", nullptr, {300, 200});
    main->ShowWindow();
    style.folder = folder.Path("styles");
  }
  void TearDown() override {
    panel.reset();
    ZModalScriptTest::TearDown();
  }
  // The style set up by the settings, and its panel.
  ZColorSettingsPanel& Open(const std::map<std::string, std::string>& settings) {
    ZXMLItem item(ZString("StyleConfiguration"));
    for (const auto& [key, value] : settings)
      item.SetAttribute(ZXMLKey(ZString::FromUtf8(key)), ZVariant(ZString::FromUtf8(value)));
    style.ApplySettings(item);
    style.Initialize(module.get());
    panel.reset(static_cast<ZColorSettingsPanel*>(style.CreateSettingsPanel(*main)));
    return *panel;
  }
  std::map<std::string, std::string> Settings() {
    ZXMLItem item(ZString("StyleConfiguration"));
    style.StoreSettings(item);
    return Attributes(item);
  }
  static void Choose(ZColorSettingsPanel& p, const char* name) {
    const auto& names = p.StyleNames();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].ToUtf8() == name) p.StyleList().SetSelection(static_cast<int32_t>(i), false);
    p.ApplyChanges(true, false);
  }

  ZTempFolder folder;
  ZTexturedStyle style;
  ZLoggedControl* main = nullptr;
  std::unique_ptr<ZColorSettingsPanel> panel;
};

TEST_F(ZColorSettingsPanelTest, CancelAfterStyleSizeAndColourChangesRestoresTheOpeningSettings) {
  ZColorSettingsPanel& p = Open({{"Style", "Other"}, {"Resize", "1.2"}, {"MainColor1", "33445566"}});
  const auto opening = Settings();
  ASSERT_EQ(opening.at("Style"), "Other");
  EXPECT_EQ(p.titleText.ToUtf8(), "Style configuration");
  EXPECT_EQ(p.GetStyle(), &style);
  std::map<std::string, std::string> changed;
  Script({[&](ZColorSettingsPanel& shown) {
    Choose(shown, "Neon");
    shown.SizeValue().SetIndex(9);
    shown.ApplyChanges(false, false);
    shown.ColorButton(2).SetColorValue(0xFF123456u);
    shown.ApplyChanges(false, false);
    changed = Settings();
    shown.Cancel();
  }});
  EXPECT_EQ(p.ShowModal(), ZBaseStyleConfiguration::kCancelled);
  EXPECT_EQ(changed.at("Style"), "Neon");
  EXPECT_EQ(changed.at("Resize"), "2.5");
  EXPECT_EQ(changed.at("MainColor2"), "123456FF");
  EXPECT_EQ(Settings(), opening);
  EXPECT_TRUE(p.Applied());
}

TEST_F(ZColorSettingsPanelTest, ChoosingAStyleTakesItsOwnColoursAndItsPresetFolder) {
  ZColorSettingsPanel& p = Open({{"Style", "Other"}, {"MainColor0", "01020304"}});
  EXPECT_EQ(p.GetPresets().GetBaseName().ToUtf8(), "StyleSettings_Other");
  EXPECT_EQ(p.MainColors()[0], 0x04010203u);
  EXPECT_EQ(p.ColorButton(0).GetColorValue(), 0x04010203u);
  Choose(p, "Neon");
  EXPECT_EQ(style.name.ToUtf8(), "Neon");
  EXPECT_EQ(p.GetPresets().GetBaseName().ToUtf8(), "StyleSettings_Neon");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(style.StoredMainColors()[size_t(i)], FileColor("1020", i)) << i;
    EXPECT_EQ(p.ColorButton(i).GetColorValue(), FileColor("1020", i)) << i;
  }
}

TEST_F(ZColorSettingsPanelTest, TheSizeSelectorShowsTheFirstItemAtLeastTheSizeAndTheNearestBeyond) {
  struct Case {
    const char* resize;
    const char* shown;
  } cases[] = {{"1.0", "100%"}, {"0.6", "60%"}, {"0.61", "80%"}, {"3.0", "300%"},
               {"3.01", "300%"}, {"3.5", "300%"}, {"2.5", "250%"}};
  for (const Case& c : cases) {
    ZColorSettingsPanel& p = Open({{"Style", "Neon"}, {"Resize", c.resize}});
    const int32_t item = p.SizeSelector().GetSelection();
    EXPECT_EQ(p.SizeSelector().Items().at(size_t(item)).caption.GetText().ToUtf8(), c.shown) << c.resize;
    // Any later change keeps the size shown.
    p.ApplyChanges(false, false);
    EXPECT_EQ(style.Scale() * 100.0, ZColorSettingsPanel::kSizePercents[size_t(item)]) << c.resize;
  }
}

TEST_F(ZColorSettingsPanelTest, TheStyleListHasTheWholeSquareRootOfTheStylesAsColumnsOneToFour) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2},
                                               {9, 3}, {15, 3}, {16, 4}, {30, 4}};
  for (const auto& [styles, columns] : cases)
    EXPECT_EQ(ZColorSettingsPanel::StyleColumnsFor(styles), columns) << styles;
  ZColorSettingsPanel& p = Open({{"Style", "Other"}});
  EXPECT_EQ(p.StyleList().columns, 1);
  EXPECT_EQ(p.StyleList().GetSelection(), 1);
  EXPECT_EQ(p.StyleList().Items().size(), 2u);
}

TEST_F(ZColorSettingsPanelTest, ALoadedSchemeSetsStoredAndShownColoursAndTheReapplyInverts) {
  ZColorSettingsPanel& p = Open({{"Style", "Neon"}, {"InvertColors", "1"}});
  ZXMLItem scheme(ZString("preset"));
  scheme.SetAttribute(ZXMLKey("MainColor0"), ZVariant(ZString("203040FF")));
  scheme.SetAttribute(ZXMLKey("InvertColors"), ZVariant(int8_t{1}));
  ZStyleSettingsPresets& presets = p.GetPresets();
  ASSERT_TRUE(presets.LoadState(scheme));
  EXPECT_EQ(style.StoredMainColors()[0], 0xFF203040u);
  EXPECT_EQ(style.MainColors()[0], 0xFF203040u);
  EXPECT_TRUE(style.EnableUpperCase());  // absent: 1
  // Through the manager: the window re-applies the style, the inversion with it.
  ASSERT_TRUE(presets.LoadPreset(scheme, nullptr));
  EXPECT_EQ(style.StoredMainColors()[0], 0xFF203040u);
  EXPECT_NE(style.MainColors()[0], 0xFF203040u);
  EXPECT_EQ(p.MainColors()[0], 0xFF203040u);
  EXPECT_TRUE(p.InvertColors());
}

TEST_F(ZColorSettingsPanelTest, AnEmptySchemesCaptionIsFiveDefaultSwatches) {
  ZStyleSettingsPresets presets;
  EXPECT_EQ(presets.GetBaseName().ToUtf8(), "StyleSettings");
  ZXMLItem empty(ZString("preset"));
  ZCaptionRef caption;
  ASSERT_TRUE(presets.GetPresetCaption(empty, caption));
  const auto* strip = static_cast<const ZBitmap*>(caption.Get().Image);
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(strip->Width(), 120);
  ASSERT_EQ(strip->Height(), 24);
  std::array<uint32_t, 5> defaults{};
  ZStyle::ReadMainColors(empty, defaults);
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 120; ++x)
      ASSERT_EQ(strip->Pixels()[x + y * 120], defaults[size_t(x / 24)]) << x << "," << y;
  const ZStyleSettingsPresets::Scheme scheme = ZStyleSettingsPresets::ReadScheme(empty);
  EXPECT_FALSE(scheme.invertColors);
  EXPECT_TRUE(scheme.enableUpperCase);
}

// A window whose content follows the style's zoom, as the preset list's rows do.
class ZZoomedWindow : public ZControl {
 public:
  using ZControl::ZControl;
  ZPoint GetMinimalClientSize() override {
    ZStyle* s = GetPaintStyle();
    return s != nullptr ? ZPoint{s->ScaleX(200), s->ScaleY(150)} : ZPoint{200, 150};
  }
};

TEST_F(ZColorSettingsPanelTest, AnOpenPresetsWindowNeverShrinksWhenTheStyleGetsSmaller) {
  ZColorSettingsPanel& p = Open({{"Style", "Neon"}, {"Resize", "2"}});
  auto presets = std::make_unique<ZZoomedWindow>(module->RootControl(), ZString("Presets"));
  presets->InitAsWindow(&p, ZString("Presets"), false, {0, 0}, {0, 0}, false);
  presets->SetOwnStyle(&style);
  for (ZControlFlag flag : {ZControlFlag::AutoSize, ZControlFlag::WidthFollowsMinimum,
                            ZControlFlag::HeightFollowsMinimum})
    presets->SetFlag(flag, true);
  presets->ShowWindow();
  const ZPoint large = presets->size;
  ASSERT_GE(large.x, 400);
  ZZoomedWindow& shown = *presets;
  p.GetPresets().HoldPresetsWindow(
      ZPresetManager::WindowHolder(presets.release(), [](ZControl* window) { delete window; }));
  p.SizeValue().SetIndex(0);
  p.ApplyChanges(false, false);
  EXPECT_EQ(style.Scale(), 0.6);
  EXPECT_EQ(shown.size, large);
  p.GetPresets().DeletePresetsWindow();
}

TEST_F(ZColorSettingsPanelTest, TheStylesFailureReachesTheCaller) {
  ZColorSettingsPanel& p = Open({{"Style", "Neon"}});
  std::filesystem::remove_all(folder.Native("styles"));
  EXPECT_THROW(Choose(p, "Other"), ZException);
}

}  // namespace
