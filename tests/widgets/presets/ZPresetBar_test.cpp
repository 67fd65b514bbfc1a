#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/ZButtonBase.h"
#include "gui/ZClipboard.h"
#include "gui/ZInputEvent.h"
#include "gui/layouts/ZLineLayout.h"
#include "plugin/presets/ZPresetManager.h"
#include "tests/core/ZTempFolder.h"
#include "tests/gui/ZWindowsFixture.h"
#include "tests/plugin/presets/ZPresetFixtures.h"
#include "widgets/presets/ZPresetBar.h"

namespace {

using presets_test::RecordingTarget;

void ClickBarButton(ZToolButton& button) {
  ZToolButtonPayload payload{nullptr, button.owner, &button};
  button.clickEvent.ExecuteImmediately(&payload);
}

ZToolButton& Named(ZControl& owner, const char* name) {
  for (const auto& button : owner.subObjects)
    if (button->name == ZString::FromUtf8(name)) return *button;
  throw std::runtime_error(name);
}

int32_t toggles = 0;
ZControl* CountToggle(ZPresetManager&, ZControl&, bool) {
  ++toggles;
  return nullptr;
}

class PresetBarTest : public ZWindowsTest {
 protected:
  void SetUp() override {
    ZWindowsTest::SetUp();
    editor = &Window("editor", nullptr, {300, 200});
    editor->ShowWindow();
    Configure(manager, target, "zenvelope");
    ZPresetBar::InstallWindowToggle(&CountToggle);
    toggles = 0;
  }
  void TearDown() override {
    ZPresetBar::InstallWindowToggle(nullptr);
    ZWindowsTest::TearDown();
  }
  void Configure(ZPresetManager& m, RecordingTarget& t, const char* kind) {
    m.SetFolder(&t, ZString::FromUtf8(kind), editor, folder.Path(std::string(kind) + ".presets"));
  }
  // The buttons' names in the order the caption bar shows them.
  static std::vector<std::string> CaptionOrder(ZControl& owner, ZControl& row) {
    new ZLineLayout(row, 0);
    ZToolButton::CreateFrameButtons(owner, row);
    std::vector<std::string> names;
    for (ZControl* child : row.children)
      for (const auto& button : owner.subObjects)
        if (button->frameButton == child) names.push_back(button->name.ToUtf8());
    return names;
  }

  ZTempFolder folder;
  ZLoggedControl* editor = nullptr;
  RecordingTarget target;
  ZPresetManager manager;
};

TEST_F(PresetBarTest, TheBarsButtonsFollowTheirOrderKeysAndTheLastEndsTheGroup) {
  ZPresetBar::CreateCopyPasteButtons(manager, *editor);
  ZPresetsToolButton& presets = ZPresetBar::CreatePresetButtons(manager, *editor, 0, false, true, true);
  EXPECT_EQ(manager.PresetsButton, &presets);
  EXPECT_FALSE(manager.ShowName);
  EXPECT_EQ(manager.BarButtons.size(), 6u);
  ZLoggedControl& row = Control("row");
  EXPECT_EQ(CaptionOrder(*editor, row),
            (std::vector<std::string>{"Presets", "Previous", "Next", "Random", "Copy", "Paste"}));
  for (const char* name : {"Random", "Paste"})
    EXPECT_NE(Named(*editor, name).options2 & ZToolButton::kSpacerFollows, 0) << name;
  for (const char* name : {"Presets", "Next", "Copy"})
    EXPECT_EQ(Named(*editor, name).options2 & ZToolButton::kSpacerFollows, 0) << name;
  EXPECT_EQ(Named(*editor, "Copy").order, Named(*editor, "Paste").order);
}

TEST_F(PresetBarTest, SaveAndCreateFollowRandomOnlyInPresetDesignModeWithNames) {
  struct Mode {
    bool design;
    int32_t nameFlag;
    std::vector<std::string> order;
  };
  const std::vector<std::string> plain{"Presets", "Previous", "Next", "Random"};
  const std::vector<std::string> design{"Presets", "Previous", "Next", "Random", "Save", "Create"};
  for (const Mode& mode : {Mode{false, 1, plain}, Mode{true, 0, plain}, Mode{true, 1, design}}) {
    ZLoggedControl& owner = Control("owner");
    ZPresetManager::PresetDesignMode = mode.design;
    ZPresetBar::CreatePresetButtons(manager, owner, mode.nameFlag, false, true, true);
    ZPresetManager::PresetDesignMode = false;
    ZLoggedControl& row = Control("row");
    EXPECT_EQ(CaptionOrder(owner, row), mode.order);
    EXPECT_NE(Named(owner, mode.order.back().c_str()).options2 & ZToolButton::kSpacerFollows, 0);
    if (mode.design && mode.nameFlag > 0) {
      // Create stores the settings under a made-up name and makes it current; Save replaces it.
      target.Value = 4;
      ClickBarButton(Named(owner, "Create"));
      ZXMLItem& made = *manager.GetDatabase().FirstSubItem();
      const std::string name = made.GetAttributeText(ZXMLKey("name"), ZString()).ToUtf8();
      EXPECT_EQ(manager.GetIdentity().Name.ToUtf8(), name);
      EXPECT_NE(name.find(' '), std::string::npos);
      target.Value = 6;
      ClickBarButton(Named(owner, "Save"));
      ZXMLItem expanded;
      ZPresetManager::ExpandPreset(*manager.GetDatabase().FirstSubItem(), expanded);
      EXPECT_EQ(presets_test::Attr(*expanded.FindSubItem(ZString("state")), "v"), "6");
      EXPECT_EQ(presets_test::Attr(expanded, "name"), name);
      EXPECT_EQ(manager.GetDatabase().SubItemCount(), 1);
    }
    controls.pop_back();
    controls.pop_back();
  }
}

TEST_F(PresetBarTest, ThePresetsButtonOpensTheWindowOrWithCtrlLoadsARandomPreset) {
  ZPresetsToolButton& presets = ZPresetBar::CreatePresetButtons(manager, *editor, 1, false, true, true);
  EXPECT_EQ(presets.caption.GetText().ToUtf8(), "Presets");
  ClickBarButton(presets);
  EXPECT_EQ(toggles, 1);

  ZXMLItem& root = manager.GetDatabase();
  ZXMLItem* preset = root.AddSubItem(ZString("preset"));
  preset->SetAttribute(ZXMLKey("name"), ZVariant(ZString("Deep")));
  preset->AddSubItem(ZString("state"))->SetAttribute(ZXMLKey("v"), ZVariant(int32_t{3}));
  manager.SavePresets();
  manager.HoldPresetsWindow(ZPresetManager::WindowHolder(new ZControl(module->RootControl(), ZString("held")),
                                                         +[](ZControl* control) { delete control; }));
  fake.SetModifierState(ZInputEvent::kCtrl);
  ClickBarButton(presets);
  fake.SetModifierState(0);
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(manager.GetPresetsWindow(), nullptr);  // a load through the bar closes the window
  EXPECT_EQ(target.Value, 3);
  EXPECT_EQ(presets.caption.GetText().ToUtf8(), "Deep");

  // Without a target the Presets button does nothing.
  manager.SetFolder(nullptr, ZString("zenvelope"), editor, folder.Path("zenvelope.presets"));
  ClickBarButton(presets);
  EXPECT_EQ(toggles, 1);
}

TEST_F(PresetBarTest, CopyAndPasteRoundTripBothFormsAndAnotherKindIsRefused) {
  ZPresetBar::CreateCopyPasteButtons(manager, *editor);
  int32_t loaded = 0;
  struct Heard : ZEventLinks {
    int32_t* count;
    void On(ZPresetManagerEvent*) { ++*count; }
  } heard;
  heard.count = &loaded;
  manager.PresetLoaded.AddListener(&heard, &Heard::On);
  manager.GetIdentity().Set(ZString("kept"), ZString("kept"));

  for (const bool alt : {false, true}) {
    target.Value = alt ? 8 : 7;
    fake.SetModifierState(alt ? ZInputEvent::kAlt : 0);
    ClickBarButton(Named(*editor, "Copy"));
    fake.SetModifierState(0);
    const std::string text = ZClipboard::PasteText().ToUtf8();
    if (alt) {
      EXPECT_NE(text.find("<zenvelope"), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.substr(0, 1), "$");
    }
    target.Value = 0;
    ClickBarButton(Named(*editor, "Paste"));
    EXPECT_EQ(target.Value, alt ? 8 : 7);
  }
  EXPECT_EQ(loaded, 2);
  EXPECT_EQ(manager.GetIdentity().Name.ToUtf8(), "kept");

  ZPresetManager other;
  RecordingTarget otherTarget;
  Configure(other, otherTarget, "ztuner");
  EXPECT_FALSE(ZPresetBar::ClipboardPaste(other, editor));
  EXPECT_EQ(otherTarget.Loads, 0);

  for (const char* text : {"", "not a document", "$AAAA", "<other/>", "<zenvelope"}) {
    ZClipboard::CopyText(ZString::FromUtf8(text));
    target.Value = 5;
    EXPECT_FALSE(ZPresetBar::ClipboardPaste(manager, editor)) << text;
    EXPECT_EQ(target.Value, 5) << text;
  }
}

TEST_F(PresetBarTest, TheRandomizersButtonFollowsThePasteAndMixesSettingsFromThePresets) {
  ZToolButton& random = ZPresetBar::CreateRandomButton(manager, *editor, true);
  ZPresetsToolButton& presets = ZPresetBar::CreatePresetButtons(manager, *editor, 1, false, false, true);
  ZPresetBar::CreateCopyPasteButtons(manager, *editor);
  EXPECT_EQ(manager.BarButtons.front(), &random);
  EXPECT_EQ(random.caption.GetText().ToUtf8(), "Random");
  EXPECT_EQ(random.caption.Get().TextFlags, ZPresetBar::kRandomizerTextFlags);
  EXPECT_NE(random.options2 & ZToolButton::kSpacerFollows, 0);
  ZLoggedControl& row = Control("row");
  EXPECT_EQ(CaptionOrder(*editor, row),
            (std::vector<std::string>{"Presets", "Previous", "Next", "Copy", "Paste", "Random"}));
  ZLoggedControl& other = Control("other");
  const ZCaption& icon = ZPresetBar::CreateRandomButton(manager, other, false).caption.Get();
  EXPECT_EQ(icon.Kind, ZCaption::kStdIcon);
  EXPECT_EQ(icon.ImageNumber, ZPresetBar::kRandomIcon);

  // Two presets, no randomizer folder: one loads, the other mixes in, the current preset goes.
  for (const int32_t v : {3, 4}) {
    ZXMLItem* preset = manager.GetDatabase().AddSubItem(ZString("preset"));
    preset->SetAttribute(ZXMLKey("name"), ZVariant(ZString::FromInteger(v, 10, 0, u'0')));
    preset->AddSubItem(ZString("state"))->SetAttribute(ZXMLKey("v"), ZVariant(v));
  }
  manager.SavePresets();
  manager.GetIdentity().Set(ZString("Deep"), ZString("Deep"));
  ZPresetBar::UpdatePresetButton(manager);
  ClickBarButton(random);
  EXPECT_EQ(target.Loads, 1);
  EXPECT_TRUE(target.Value == 3 || target.Value == 4) << target.Value;
  EXPECT_TRUE(manager.GetIdentity().Name.IsEmpty());
  EXPECT_EQ(presets.caption.GetText().ToUtf8(), "Presets");
}

TEST_F(PresetBarTest, AnUnconfiguredManagerCopiesNothingAndShowsItsButtonsDisabled) {
  ZPresetManager idle;
  ZPresetBar::CreateCopyPasteButtons(idle, *editor);
  EXPECT_EQ(Named(*editor, "Copy").options & ZToolButton::kEnabled, 0);
  ZClipboard::CopyText(ZString("before"));
  EXPECT_FALSE(ZPresetBar::ClipboardCopy(idle, editor));
  EXPECT_EQ(ZClipboard::PasteText().ToUtf8(), "before");
}

TEST_F(PresetBarTest, DestroyingTheOwnerLeavesTheManagerWithoutButtons) {
  {
    ZLoggedControl& owner = Control("owner");
    ZPresetBar::CreatePresetButtons(manager, owner, 1, false, true, true);
    ZPresetBar::CreateCopyPasteButtons(manager, owner);
    controls.pop_back();
  }
  EXPECT_EQ(manager.PresetsButton, nullptr);
  EXPECT_TRUE(manager.BarButtons.empty());
  manager.GetIdentity().Set(ZString("x"), ZString("x"));
  ZPresetBar::UpdatePresetButton(manager);
}

}  // namespace
