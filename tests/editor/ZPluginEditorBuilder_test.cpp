#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "core/ZMemoryStream.h"
#include "core/ZVariant.h"
#include "draw/ZBitmap.h"
#include "draw/ZImageCache.h"
#include "draw/ZZIMGWriter.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "editor/ZEditorAnalyzer.h"
#include "editor/ZPluginEditorWindow.h"
#include "editor/presets/ZPluginPresetButton.h"
#include "gui/ZControlFlags.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAnalysisTaps.h"
#include "plugin/base/ZParameterMouseEvent.h"
#include "tests/core/ZTempHome.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"
#include "values/ZValue.h"
#include "views/analysis/ZTuner.h"
#include "views/graph/ZGraphEditor.h"
#include "values/ZCaptionChoiceValue.h"
#include "widgets/skin/ZSkinValueBox.h"
#include "widgets/skin/ZSkinKnob.h"
#include "widgets/skin/ZSkinMenu.h"
#include "widgets/skin/ZSkinMeter.h"
#include "widgets/skin/ZSkinOrderControl.h"
#include "widgets/skin/ZSkinSelector.h"
#include "widgets/skin/ZSkinSetArea.h"
#include "widgets/skin/ZSkinSlider.h"
#include "widgets/skin/ZSkinText.h"
#include "widgets/skin/ZSkinXYPad.h"

namespace {

using Keys = std::vector<std::pair<const char*, const char*>>;

// An editor window over a plug-in of 104 multiparameters, with the images "plugin" (200 x 100)
// and "back" (400 x 100) and the description's root at hand.
class EditorBuilderTest : public ::testing::Test {
 protected:
  EditorBuilderTest() : plugin(104) {
    plugin.Start();
    Image("plugin", 200, 100);
    Image("back", 400, 100);
    window.images.cache = &cache;
    StoreGuiIndex(0);
  }
  void Image(const char* name, int32_t width, int32_t height) {
    ZBitmap bitmap(ZSize{width, height});
    bitmap.Fill(0xFF204060u);
    ZMemoryStream out;
    ZZIMGWriter::Write(bitmap, out, 0, 0, 95);
    blocks.emplace_back(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
    cache.RegisterImage(ZString::FromCString(name), blocks.back().data(),
                        int32_t(blocks.back().size()));
  }
  void StoreGuiIndex(int32_t index) {
    ZXMLItem global;
    plugin.LoadGlobalConfiguration(global, false);
    global.SetAttribute(ZXMLKey("GUI"), ZVariant(index));
    plugin.SaveGlobalConfiguration(global);
  }
  static void Set(ZXMLItem& item, const Keys& keys) {
    for (const auto& [key, text] : keys) {
      item.SetAttribute(ZXMLKey(key), ZVariant(ZString::FromCString(text)));
    }
  }
  static ZXMLItem& Control(ZXMLItem& parent, const Keys& keys) {
    ZXMLItem& element = *parent.AddSubItem(ZString("control"));
    Set(element, keys);
    return element;
  }
  std::string BuildError(ZXMLItem& description) {
    try {
      window.BuildGUI(&description);
    } catch (const ZException& e) {
      return e.GetMessage().ToUtf8();
    }
    return "";
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ZControl* child : window.children) names.push_back(child->id.ToUtf8());
    return names;
  }

  ZMultiParameterRig plugin;
  ZImageCache cache;
  std::list<std::string> blocks;
  ZPluginEditorWindow window{nullptr, ZString("Lowdrift"), plugin, false};
  ZXMLItem root{ZString("plugin")};
};

TEST_F(EditorBuilderTest, TheStoredIndexModuloTheCountChoosesTheVariantOrTheRoot) {
  StoreGuiIndex(5);
  Set(root, {{"GUICount", "3"}});
  Control(root, {{"type", "text"}, {"target", "root"}, {"size", "5,5"}});
  ZXMLItem& second = *root.AddSubItem(ZString("GUI2"));
  Control(second, {{"type", "text"}, {"target", "two"}, {"size", "5,5"}});
  ASSERT_EQ(BuildError(root), "");
  EXPECT_EQ(window.guiIndex, 2);
  EXPECT_EQ(Names(), std::vector<std::string>{"two"});

  ZXMLItem bare{ZString("plugin")};
  Set(bare, {{"GUICount", "3"}});
  Control(bare, {{"type", "text"}, {"target", "root"}, {"size", "5,5"}});
  while (!window.children.empty()) delete window.children.back();
  window.placements.clear();
  ASSERT_EQ(BuildError(bare), "");
  EXPECT_EQ(Names(), std::vector<std::string>{"root"});

  // No variants to cycle through reads as one.
  ZXMLItem none{ZString("plugin")};
  Set(none, {{"GUICount", "0"}});
  EXPECT_EQ(BuildError(none), "");
  EXPECT_EQ(window.guiIndex, 0);
}

TEST_F(EditorBuilderTest, TheMainImageIsTheBackgroundOrPluginAndMustExist) {
  ASSERT_EQ(BuildError(root), "");
  ASSERT_EQ(window.mainImage.Count(), 1);
  EXPECT_EQ(window.mainImage.Get(0)->Width(), 200);
  Set(root, {{"Background", "back"}, {"BottomStretch", "7"}, {"Height", "90"},
             {"BottomColor", "112233FF"}, {"AllowEnlarging", "0"}, {"AllowCentering", "1"},
             {"ResizingBorderSize", "4"}});
  ASSERT_EQ(BuildError(root), "");
  EXPECT_EQ(window.mainImage.Get(0)->Width(), 400);
  EXPECT_EQ(window.bottomStretch, 7);
  EXPECT_EQ(window.descriptionHeight, 90);
  EXPECT_EQ(window.bottomColor, 0xFF112233u);
  EXPECT_FALSE(window.allowEnlarging);
  EXPECT_TRUE(window.allowCentering);
  EXPECT_EQ(window.resizingBorder, 4);
  Set(root, {{"Background", "missing"}});
  EXPECT_EQ(BuildError(root), "Main image is not available.");
}

TEST_F(EditorBuilderTest, PositionsAndSizesMakeTheDesignRectangles) {
  Control(root, {{"type", "text"}, {"target", "a"}, {"pos", "10;20"}, {"size", "30,40"}});
  Control(root, {{"type", "text"}, {"target", "b"}, {"pos", "10"}, {"size", "5;6"}});
  // Without "size" the knob keeps its own: the frame width and height of its strip.
  Image("knob", 24, 48);
  Control(root, {{"target", "1"}, {"pos", "1,2"}, {"image", "knob"}});
  // Out-of-range numbers are held to the design limits.
  Control(root, {{"type", "text"}, {"target", "c"}, {"pos", "-99999999,99999999"}, {"size", "-5,99999999"}});
  ASSERT_EQ(BuildError(root), "");
  ASSERT_EQ(window.placements.size(), 4u);
  const auto rect = [&](size_t i) {
    const ZEditorPlacement& r = window.placements[i].rect;
    return std::vector<int32_t>{r.x1, r.y1, r.x2, r.y2};
  };
  EXPECT_EQ(rect(0), (std::vector<int32_t>{10, 20, 39, 59}));
  EXPECT_EQ(rect(1), (std::vector<int32_t>{10, 0, 14, 5}));
  EXPECT_EQ(rect(2), (std::vector<int32_t>{1, 2, 24, 25}));
  EXPECT_EQ(rect(3), (std::vector<int32_t>{-32767, 32767, -32768, 65533}));
}

TEST_F(EditorBuilderTest, BadTargetsAndTypesFailWithTheirMessagesOrCreateNothing) {
  const struct {
    Keys keys;
    std::string error;
    std::vector<std::string> names;
  } cases[] = {
      {{{"target", "-3"}, {"size", "5,5"}},
       "Error loading control -3 of type .\n\nError: Control attached to multiparameter -4 by "
       "specifying '-3' (mp count is 104).",
       {}},
      {{{"target", "105"}, {"type", "slider"}, {"size", "5,5"}},
       "Error loading control 105 of type slider.\n\nError: Control attached to multiparameter "
       "104 by specifying '105' (mp count is 104).",
       {}},
      {{{"type", "switch"}, {"pos", "3,4"}},
       "Error loading control  of type switch.\n\nError: Control at position 3,4 has no target.",
       {}},
      {{{"target", "3x"}, {"size", "5,5"}}, "", {"3x"}},
      {{{"type", "text"}, {"size", "5,5"}}, "", {""}},
      {{{"type", "text"}, {"target", "999"}, {"size", "5,5"}}, "", {"999"}},
      {{{"type", "wobble"}, {"target", "4"}, {"size", "5,5"}}, "", {}},
  };
  for (const auto& c : cases) {
    while (!window.children.empty()) delete window.children.back();
    window.placements.clear();
    ZXMLItem description{ZString("plugin")};
    Control(description, c.keys);
    EXPECT_EQ(BuildError(description), c.error) << c.error;
    EXPECT_EQ(Names(), c.names) << c.error;
    EXPECT_EQ(window.placements.size(), c.names.size()) << c.error;
  }
  // The unbound text has no multiparameter: no parameter is found under it.
  EXPECT_EQ(window.HostParameterAt({1, 1}), -1);
}

TEST_F(EditorBuilderTest, ALockLinksItsListToTheFirstOnesFlag) {
  ZXMLItem& lock = Control(root, {{"type", "lock"}, {"target", "3,5,6"}, {"size", "20,40"}});
  ASSERT_EQ(BuildError(root), "");
  EXPECT_EQ(lock.GetAttributeText(ZXMLKey("count"), ZString()).ToUtf8(), "2");
  for (const int32_t n : {3, 5, 6}) EXPECT_EQ(plugin.MP(n - 1).LockSource, &plugin.MP(2).LockState) << n;
  EXPECT_EQ(plugin.MP(3).LockSource, nullptr);
  auto* button = dynamic_cast<ZSkinSelector*>(window.children[0]);
  ASSERT_NE(button, nullptr);
  button->GetValue()->SetNormalized(1.0);
  EXPECT_EQ(plugin.MP(2).LockState.load(), 1);
  EXPECT_TRUE(plugin.MP(2).EditorControls.empty());  // the lock has no multiparameter

  for (const auto& [list, shown] : {std::pair{"3,0", "0"}, std::pair{"x", "x"}, std::pair{"105,3", "105"}}) {
    ZXMLItem bad{ZString("plugin")};
    Control(bad, {{"type", "lock"}, {"target", list}, {"size", "5,5"}});
    EXPECT_EQ(BuildError(bad), std::string("Error loading control ") + list +
                                   " of type lock.\n\nError: Invalid lock multiparameter number " +
                                   shown + ".");
  }
}

TEST_F(EditorBuilderTest, SortIndexKeepsItsLowEightBitsAndSortsTheControls) {
  Control(root, {{"type", "text"}, {"target", "plain"}, {"size", "5,5"}});
  Control(root, {{"type", "text"}, {"target", "wrapped"}, {"size", "5,5"}, {"sortindex", "300"}});
  Control(root, {{"type", "text"}, {"target", "first"}, {"size", "5,5"}, {"sortindex", "-1"}});
  Control(root, {{"type", "text"}, {"target", "static"}, {"size", "5,5"}, {"static", "1"}});
  ASSERT_EQ(BuildError(root), "");
  EXPECT_EQ(Names(), (std::vector<std::string>{"first", "plain", "static", "wrapped"}));
  EXPECT_EQ(window.children[3]->sortKey, 44);
  EXPECT_FALSE(window.children[2]->HasFlag(ZControlFlag::HitTestable));
  EXPECT_TRUE(window.children[1]->HasFlag(ZControlFlag::HitTestable));
}

TEST_F(EditorBuilderTest, BuiltControlsAreBoundToTheirMultiparameters) {
  Image("knob", 24, 48);
  Control(root, {{"target", "1"}, {"pos", "0,0"}, {"image", "knob"}});
  Control(root, {{"type", "slider"}, {"target", "2"}, {"pos", "30,0"}, {"size", "20,40"}});
  Control(root, {{"type", "switch"}, {"target", "3"}, {"pos", "60,0"}, {"size", "20,20"}});
  Control(root, {{"target", "4"}, {"pos", "90,0"}, {"size", "20,20"}, {"followprevctrl", "1"}});
  Control(root, {{"type", "set"}, {"target", "5"}, {"pos", "120,0"}, {"size", "10,10"}, {"ratio", "0.75"},
                 {"value", "x"}});
  ASSERT_EQ(BuildError(root), "");
  ASSERT_EQ(window.children.size(), 5u);
  for (int32_t i = 0; i < 4; ++i) {
    ZMultiParameter& mp = plugin.MP(i);
    ASSERT_EQ(mp.EditorControls.size(), 1u) << i;
    auto* control = dynamic_cast<ZValueControl*>(window.children[size_t(i)]);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetValue(), mp.Value.GetValueObject()) << i;
  }
  auto* follower = dynamic_cast<ZSkinKnob*>(window.children[3]);
  EXPECT_EQ(follower->leader, window.children[2]);
  EXPECT_EQ(dynamic_cast<ZSkinKnob*>(window.children[2])->follower, follower);
  // The set area follows its multiparameter's state and sets its fixed position.
  auto* area = dynamic_cast<ZSkinSetArea*>(window.children[4]);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(plugin.MP(4).EditorControls.size(), 1u);
  double position = 0.0;
  EXPECT_TRUE(area->TargetPosition(position));
  EXPECT_DOUBLE_EQ(position, 0.75);
  // A slider leads the knob after it too, and repaints it with itself.
  ZXMLItem sliderFirst{ZString("plugin")};
  Control(sliderFirst, {{"type", "slider"}, {"target", "6"}, {"size", "20,40"}});
  Control(sliderFirst, {{"target", "7"}, {"size", "20,20"}, {"followprevctrl", "1"}});
  ZPluginEditorWindow second{nullptr, ZString("Second"), plugin, false};
  second.images.cache = &cache;
  second.BuildGUI(&sliderFirst);
  ASSERT_EQ(second.children.size(), 2u);
  EXPECT_EQ(dynamic_cast<ZSkinSlider*>(second.children[0])->follower, second.children[1]);
  // The first knob has no leader to follow.
  EXPECT_EQ(dynamic_cast<ZSkinKnob*>(window.children[0])->leader, nullptr);
  // A units box shows its multiparameter's value parameter's text over its value, and leads a
  // knob too.
  ZXMLItem unitsFirst{ZString("plugin")};
  Control(unitsFirst, {{"type", "units"}, {"target", "8"}, {"size", "30,12"}});
  Control(unitsFirst, {{"target", "9"}, {"size", "20,20"}, {"followprevctrl", "1"}});
  ZPluginEditorWindow third{nullptr, ZString("Third"), plugin, false};
  third.images.cache = &cache;
  third.BuildGUI(&unitsFirst);
  ASSERT_EQ(third.children.size(), 2u);
  auto* units = dynamic_cast<ZSkinValueBox*>(third.children[0]);
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units->GetValue(), plugin.MP(7).GetValueParameter()->GetValueObject());
  EXPECT_EQ(plugin.MP(7).EditorControls.size(), 1u);
  EXPECT_EQ(dynamic_cast<ZSkinKnob*>(third.children[1])->leader, units);
}

TEST_F(EditorBuilderTest, AMeterShowsItsDisplayInItsColoursAndNeedsASize) {
  // Targets count from 1: "4" is multiparameter 3.
  plugin.MP(3).GUIEditorMode2 = ZMultiParameter::kEditorModeMeterDown;
  Control(root, {{"type", "meter"}, {"target", "4"}, {"pos", "5,6"}, {"size", "8;30"},
                 {"color1", "FF000080"}, {"color2", "00FF00"}, {"linesize", "3"}});
  Control(root, {{"type", "meter"}, {"target", "5"}, {"size", "30,8"}, {"linesize", "99999"}});
  ZEvent<ZParameterEvent>& changed = plugin.MP(4).GetValueParameter()->OnChangePosted;
  const int32_t listeners = changed.ListenerCount();
  ASSERT_EQ(BuildError(root), "");
  ASSERT_EQ(window.children.size(), 2u);
  auto* down = dynamic_cast<ZSkinMeter*>(window.children[0]);
  auto* up = dynamic_cast<ZSkinMeter*>(window.children[1]);
  ASSERT_NE(down, nullptr);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(&down->Display(), &plugin.MP(3).DownwardMeter);
  EXPECT_EQ(plugin.MP(3).DownwardMeter.colors[0], 0x80FF0000u);
  EXPECT_EQ(plugin.MP(3).DownwardMeter.colors[1], 0xFF00FF00u);
  EXPECT_EQ(down->cellSize, 3);
  EXPECT_EQ(down->ValueButton(), nullptr);
  const ZEditorPlacement& placed = window.placements[0].rect;
  EXPECT_EQ(std::vector<int32_t>({placed.x1, placed.y1, placed.x2, placed.y2}),
            std::vector<int32_t>({5, 6, 12, 35}));
  // Without colours both zones are opaque black; the line size is held to the design limit.
  EXPECT_EQ(&up->Display(), &plugin.MP(4).UpwardMeter);
  EXPECT_EQ(plugin.MP(4).UpwardMeter.colors[0], 0xFF000000u);
  EXPECT_EQ(plugin.MP(4).UpwardMeter.colors[1], 0xFF000000u);
  EXPECT_EQ(up->cellSize, 32767);
  // The meter is one of its multiparameter's controls and repaints on a change.
  ASSERT_EQ(plugin.MP(4).EditorControls.size(), 1u);
  EXPECT_EQ(changed.ListenerCount(), listeners + 1);

  ZXMLItem unsized{ZString("plugin")};
  Control(unsized, {{"type", "meter"}, {"target", "6"}});
  ZPluginEditorWindow second{nullptr, ZString("Second"), plugin, false};
  second.images.cache = &cache;
  try {
    second.BuildGUI(&unsized);
    ADD_FAILURE() << "a meter without a size was built";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(),
              "Error loading control 6 of type meter.\n\nError: Could not find required "
              "attribute (size).");
  }
  EXPECT_TRUE(second.children.empty());
}

TEST_F(EditorBuilderTest, AMenuListsTheStepsOrBanksAndItsChoiceSetsTheMultiparameter) {
  ZMultiParameter& steps = plugin.MP(7);
  steps.StepCount.GetValue().Set(5);
  ZMultiParameterRig::Move(steps, 0.5);
  ZMultiParameter& banks = plugin.MP(8);
  banks.Mode = ZMultiParameter::kModeBanks;
  banks.BankCount = 3;
  banks.BankName = {ZString(), ZString("~<b>Mid</b>"), ZString("Low")};
  ZMultiParameter& numbered = plugin.MP(9);
  numbered.Mode = ZMultiParameter::kModeBanks;
  numbered.BankCount = 2;
  numbered.ValueMode = ZMultiParameter::kValueBankNumber;
  for (const char* target : {"8", "8", "9", "10"}) {
    Control(root, {{"type", "menu"}, {"target", target}, {"size", "40,12"}});
  }
  ASSERT_EQ(BuildError(root), "");
  ASSERT_EQ(window.children.size(), 4u);
  const auto menuValue = [this](size_t i) {
    auto* menu = dynamic_cast<ZSkinMenu*>(window.children[i]);
    return menu != nullptr ? dynamic_cast<ZCaptionChoiceValue*>(menu->GetValue()) : nullptr;
  };
  const auto texts = [&](size_t i) {
    std::vector<std::string> out;
    for (const ZCaptionRef& caption : menuValue(i)->GetCaptions()) out.push_back(caption.GetText().ToUtf8());
    return out;
  };
  ASSERT_NE(menuValue(0), nullptr);
  // Both menus of one multiparameter show its one list value.
  EXPECT_EQ(menuValue(1), menuValue(0));
  std::vector<std::string> stepTexts;
  for (int32_t i = 0; i < 5; ++i) stepTexts.push_back(steps.ValueToText(i / 4.0).ToUtf8());
  EXPECT_EQ(texts(0), stepTexts);
  EXPECT_EQ(menuValue(0)->GetIndex(), 2);
  // An empty name is an empty entry, a "~" name shows its markup.
  EXPECT_EQ(texts(2), (std::vector<std::string>{"", "", "Low"}));
  EXPECT_EQ(menuValue(2)->GetCaptions()[0].Get().GetRichText(), nullptr);
  EXPECT_NE(menuValue(2)->GetCaptions()[1].Get().GetRichText(), nullptr);
  EXPECT_EQ(texts(3), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(steps.EditorControls.size(), 2u);

  // A chosen entry sets the multiparameter; a host change moves the menu.
  menuValue(0)->SetIndex(4);
  window.children[0]->ExecuteOnChange();
  EXPECT_DOUBLE_EQ(steps.Value.GetNormalized(), 1.0);
  ZMultiParameterRig::Move(steps, 0.25);
  steps.UpdateControls();
  EXPECT_EQ(menuValue(0)->GetIndex(), 1);
  menuValue(2)->SetIndex(2);
  window.children[2]->ExecuteOnChange();
  EXPECT_DOUBLE_EQ(banks.Value.GetNormalized(), 1.0);
}

TEST_F(EditorBuilderTest, TheFirstSizeIsSetOnlyOnTheFirstBuildAndTheSwitchBuildsTheOtherVariant) {
  Set(root, {{"GUICount", "2"}});
  Control(*root.AddSubItem(ZString("GUI0")), {{"type", "text"}, {"target", "zero"}, {"size", "5,5"}});
  ZXMLItem& one = *root.AddSubItem(ZString("GUI1"));
  Set(one, {{"Background", "back"}});
  Control(one, {{"type", "text"}, {"target", "one"}, {"size", "5,5"}});
  window.SetBuilder([this](ZPluginEditorWindow& built) { built.BuildGUI(&root); });
  ASSERT_EQ(BuildError(root), "");
  const ZPoint first = window.size;
  EXPECT_EQ(first, (ZPoint{static_cast<int32_t>(std::lround(200 * window.scaleX)),
                           static_cast<int32_t>(std::lround(100 * window.scaleY))}));
  EXPECT_EQ(window.minimalSize, (ZPoint{first.x / 2, first.y / 2}));
  EXPECT_EQ(Names(), std::vector<std::string>{"zero"});
  for (int32_t i = 0; i < 100; ++i) {
    window.OnSwitchGUI(nullptr);
    EXPECT_EQ(Names(), std::vector<std::string>{i % 2 == 0 ? "one" : "zero"});
  }
  EXPECT_EQ(window.placements.size(), 1u);
}

TEST_F(EditorBuilderTest, ATitleButtonEnablesItsGroupAndHideOnBypassFollowsBypass) {
  plugin.MP(0).GUIEditorMode2 = ZMultiParameter::kEditorModeTitleEnable;
  plugin.MP(0).Group = ZString("Filters#Low");
  plugin.MP(1).Name = ZString();
  plugin.MP(2).Name = ZString("Other");
  plugin.MP(2).Group = ZString("Else");
  Control(root, {{"type", "switch"}, {"target", "1"}, {"size", "20,20"}});
  Control(root, {{"type", "slider"}, {"target", "2"}, {"size", "20,40"}, {"hideonbypass", "1"}});
  Control(root, {{"type", "slider"}, {"target", "3"}, {"size", "20,40"}});
  ASSERT_EQ(BuildError(root), "");
  EXPECT_EQ(plugin.MP(1).TitleEnableSource, &plugin.MP(0));
  EXPECT_EQ(plugin.MP(2).TitleEnableSource, nullptr);
  ZControl& grouped = *window.children[1];
  for (const double title : {0.0, 1.0}) {
    ZMultiParameterRig::Move(plugin.MP(0), title);
    plugin.MP(1).UpdateControls();
    EXPECT_EQ(grouped.HasFlag(ZControlFlag::Enabled), title >= 0.5) << title;
  }
  EXPECT_TRUE(plugin.MP(1).HideOnBypass);
  for (const bool bypass : {true, false}) {
    plugin.Bypass.SetOn(bypass);
    plugin.MP(1).UpdateControls();
    EXPECT_EQ(grouped.HasFlag(ZControlFlag::Visible), !bypass) << bypass;
    EXPECT_TRUE(window.children[2]->HasFlag(ZControlFlag::Visible));
  }
}

TEST_F(EditorBuilderTest, AnXYPadDrivesTwoMultiparametersAndCaptionsItsBanks) {
  Image("handle", 8, 8);
  ZMultiParameter& banks = plugin.MP(0);
  banks.Mode = ZMultiParameter::kModeBanks;
  banks.SetBankCount(4);
  banks.XYPad4Banks = true;
  banks.BankName.assign(4, ZString());
  banks.BankName[0] = ZString("Low");
  Control(root, {{"type", "xypad"}, {"target", "1"}, {"target2", "2"}, {"image", "handle"}, {"size", "60,60"}});
  ASSERT_EQ(BuildError(root), "");
  auto* pad = dynamic_cast<ZSkinXYPad*>(window.children[0]);
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->GetValue(), banks.Value.GetValueObject());
  EXPECT_EQ(pad->GetMaxValue(), plugin.MP(1).Value.GetValueObject());
  ASSERT_EQ(pad->PointCount(), 4);
  EXPECT_TRUE((pad->displayFlags & ZXYPad::kShowPointCaptions) != 0);
  for (const auto& [i, caption] : {std::pair{0, "Low"}, std::pair{1, "B"}, std::pair{3, "D"}}) {
    EXPECT_EQ(pad->PointCaption(i).GetText().ToUtf8(), caption) << i;
  }
  EXPECT_EQ(banks.EditorControls.size(), 1u);
  EXPECT_EQ(plugin.MP(1).EditorControls.size(), 1u);

  // "abc" reads as 0: the message shows one less than the number.
  for (const auto& [second, shown] : {std::pair{"abc", "-1"}, std::pair{"105", "104"}}) {
    ZXMLItem bad{ZString("plugin")};
    Control(bad, {{"type", "xypad"}, {"target", "1"}, {"target2", second}, {"image", "handle"}, {"size", "6,6"}});
    EXPECT_EQ(BuildError(bad), std::string("Error loading control 1 of type xypad.\n\nError: XY pad attached "
                                           "to multiparameter ") + shown + " by specifying '" + second +
                                   "' (mp count is 104).");
  }
}

// A drag of the pad is the edit gesture of both its multiparameters: each value parameter hears
// the press at the start and the release at the end.
TEST_F(EditorBuilderTest, AnXYPadsDragIsTheGestureOfBothItsMultiparameters) {
  Image("handle", 8, 8);
  Control(root, {{"type", "xypad"}, {"target", "1"}, {"target2", "2"}, {"image", "handle"}, {"size", "60,60"}});
  ASSERT_EQ(BuildError(root), "");
  auto* pad = dynamic_cast<ZSkinXYPad*>(window.children[0]);
  ASSERT_NE(pad, nullptr);
  struct Ear : ZEventLinks {
    void OnNotify(ZParameterNotifyEvent* event) {
      kinds.push_back(reinterpret_cast<const ZParameterMouseEvent*>(intptr_t(event->datum))->kind);
    }
    std::vector<int32_t> kinds;
  } x, y;
  plugin.MP(0).GetValueParameter()->OnValueNotify().AddListener(&x, &Ear::OnNotify);
  plugin.MP(1).GetValueParameter()->OnValueNotify().AddListener(&y, &Ear::OnNotify);
  const auto send = [&](int32_t type, ZPoint at, uint8_t modifiers) {
    ZInputEvent event;
    event.type = type;
    event.point = {pad->windowPosition.x + at.x, pad->windowPosition.y + at.y};
    event.modifiers = modifiers;
    pad->DeliverEvent(event, false);
  };
  send(ZInputEvent::kLeftDown, {30, 30}, ZInputEvent::kLeftButton);
  send(ZInputEvent::kMouseMove, {40, 20}, ZInputEvent::kLeftButton);
  send(ZInputEvent::kLeftUp, {40, 20}, 0);
  const std::vector<int32_t> gesture{ZParameterMouseEvent::kPress, ZParameterMouseEvent::kRelease};
  EXPECT_EQ(x.kinds, gesture);
  EXPECT_EQ(y.kinds, gesture);
}

TEST_F(EditorBuilderTest, AnOrderControlTakesItsItemsAndEnablingParameters) {
  plugin.MP(0).Info = ZString("Low;Mid;High");
  Control(root, {{"type", "order"}, {"target", "1"}, {"size", "90,20"}, {"enableparams", "2,3;4"}});
  ASSERT_EQ(BuildError(root), "");
  auto* order = dynamic_cast<ZSkinOrderControl*>(window.children[0]);
  ASSERT_NE(order, nullptr);
  ASSERT_EQ(order->Items().size(), 3u);
  EXPECT_EQ(order->ItemSwitches(),
            (std::vector<ZParameter*>{plugin.MP(1).GetValueParameter(), plugin.MP(2).GetValueParameter(),
                                      plugin.MP(3).GetValueParameter()}));
  EXPECT_EQ(order->ownerPlugin, &plugin);
  ZMultiParameterRig::Move(plugin.MP(1), 0.0);
  EXPECT_FALSE(order->IsItemEnabled(0));

  const struct {
    const char* list;
    std::string error;
  } bad[] = {{"2,3", "Order has incorrect number of enableparams."},
             {"2,0,3", "Control attached to multiparameter -1 (mp count is 104)."},
             {"2,3,105", "Control attached to multiparameter 104 (mp count is 104)."}};
  for (const auto& c : bad) {
    ZXMLItem description{ZString("plugin")};
    Control(description, {{"type", "order"}, {"target", "1"}, {"size", "90,20"}, {"enableparams", c.list}});
    EXPECT_EQ(BuildError(description), "Error loading control 1 of type order.\n\nError: " + c.error) << c.list;
  }
}

TEST_F(EditorBuilderTest, ThePresetsWordMakesThePresetButtonUnlessPlain) {
  Image("button", 40, 20);
  Set(*root.AddSubItem(ZString("fontpreset")), {{"fontheight", "11"}, {"color", "FF9600FF"}});
  Control(root, {{"target", "presets"}, {"image", "button"}, {"presetid", "fx"}, {"size", "40,20"},
                 {"fonttemplate", "preset"}});
  ASSERT_EQ(BuildError(root), "");
  auto* button = dynamic_cast<ZPluginPresetButton*>(window.children[0]);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->id.ToUtf8(), "presets");
  EXPECT_EQ(button->presetId.ToUtf8(), "fx");
  // The preset name is written in the element's text look.
  EXPECT_EQ(button->TextStyle().fontHeight, 11.0);
  EXPECT_EQ(button->TextStyle().color, 0xFFFF9600u);
  EXPECT_EQ(button->presets, nullptr);  // the window was given none

  ZPluginEditorWindow plain{nullptr, ZString("Plain"), plugin, true};
  plain.images.cache = &cache;
  plain.BuildGUI(&root);
  EXPECT_TRUE(plain.children.empty());
}

TEST_F(EditorBuilderTest, AnalysersAndTunersTakeTheirTapsAndBadSourcesFail) {
  ZSpectrumAnalyzer stored;
  stored.Slope = 4.5;
  ZXMLItem settings{ZString("analyzer")};
  stored.Store(ZStoreContext{ZStoreContext::kStoring, &settings});
  ZXMLItem& analyzer = Control(root, {{"type", "analyzer"}, {"source", "16"}, {"pos", "0,0"}, {"size", "80,40"},
                                      {"static", "0"}});
  analyzer.Value() = ZVariant(settings.SaveToText());
  Control(root, {{"type", "tuner"}, {"source", "2"}, {"polytuner", "0"}, {"size", "40,20"}});
  ASSERT_EQ(BuildError(root), "");
  ASSERT_EQ(Names(), (std::vector<std::string>{"Graph", ""}));
  EXPECT_FALSE(window.children[0]->HasFlag(ZControlFlag::HitTestable));
  EXPECT_EQ(window.children[0]->controlType, 1);
  ZAnalysisDisplays& displays = *plugin.AnalysisDisplays;
  EXPECT_TRUE(displays.active.load());
  EXPECT_NE(displays.analyzers[15], nullptr);
  EXPECT_NE(displays.pitchDisplays[1], nullptr);
  auto* tuner = dynamic_cast<ZTuner*>(window.children[1]);
  ASSERT_NE(tuner, nullptr);
  EXPECT_NE(tuner->GetLayoutFlags() & ZTunerDisplay::kNoPolyView, 0);
  EXPECT_EQ(window.placements.size(), 2u);
  EXPECT_EQ(window.placements[0].scale, nullptr);
  // The element's stored settings reach the analyser.
  ZEditorAnalyzer direct(window, analyzer);
  EXPECT_DOUBLE_EQ(direct.Analyzer().Slope, 4.5);
  EXPECT_EQ(direct.Tap(), 15);

  const struct {
    Keys keys;
    std::string error;
  } bad[] = {
      {{{"type", "analyzer"}, {"source", "0"}}, "analyzer.\n\nError: Analyzer has invalid source."},
      {{{"type", "analyzer"}, {"source", "17"}}, "analyzer.\n\nError: Analyzer has invalid source."},
      {{{"type", "tuner"}, {"source", "17"}}, "tuner.\n\nError: Tuner has invalid source."},
      {{{"type", "analyzer"}}, "analyzer.\n\nError: Could not find required attribute (source)."},
      {{{"type", "tuner"}}, "tuner.\n\nError: Could not find required attribute (source)."},
  };
  for (const auto& c : bad) {
    ZXMLItem description{ZString("plugin")};
    Control(description, c.keys);
    EXPECT_EQ(BuildError(description), "Error loading control  of type " + c.error);
  }
}

TEST_F(EditorBuilderTest, ASecondDisplayOnOneTapLeavesTheFirstShowingAndTheEditorClosesCleanly) {
  window.SetBuilder([this](ZPluginEditorWindow& built) { built.BuildGUI(&root); });
  for (const char* type : {"analyzer", "tuner"}) {
    for (int32_t i = 0; i < 2; ++i) {
      Control(root, {{"type", type}, {"source", "3"}, {"pos", "0,0"}, {"size", "60,30"}});
    }
  }
  ASSERT_EQ(BuildError(root), "");
  ASSERT_EQ(window.children.size(), 4u);
  ZAnalysisDisplays& displays = *plugin.AnalysisDisplays;
  ASSERT_NE(displays.analyzers[2], nullptr);
  ASSERT_NE(displays.pitchDisplays[2], nullptr);
  window.size = {200, 100};
  window.OnResize({0, 0}, window.size);
  ZBitmap frame(ZSize{200, 100});
  // The plug-in empties the slots when its editor closes; every display still paints, then
  // the switches and the window's end free the rest (ASan checks both).
  plugin.SetupAnalysisTaps(true);
  displays.analyzers[2]->InvalidateViews();
  plugin.ClearEditorControls();
  EXPECT_EQ(displays.analyzers[2], nullptr);
  window.PerformPaintDispatch(frame);
  for (int32_t i = 0; i < 3; ++i) window.OnSwitchGUI(nullptr);
  EXPECT_NE(displays.analyzers[2], nullptr);
  window.PerformPaintDispatch(frame);
}

}  // namespace

namespace {

// Opening and closing an editor of every kind of control a hundred times leaves the plug-in as
// it was: no control, selector or display behind, nothing leaked (ASan).
TEST_F(EditorBuilderTest, OpeningAndClosingTheEditorAHundredTimesLeavesNothingBehind) {
  Image("knob", 24, 48);
  plugin.MP(1).StepCount.GetValue().Set(4);
  Control(root, {{"target", "1"}, {"image", "knob"}});
  Control(root, {{"type", "menu"}, {"target", "2"}, {"size", "40,12"}});
  Control(root, {{"type", "menu"}, {"target", "2"}, {"size", "40,12"}});
  Control(root, {{"type", "slider"}, {"target", "3"}, {"size", "20,40"}});
  Control(root, {{"type", "switch"}, {"target", "4"}, {"size", "20,20"}, {"hideonbypass", "1"}});
  Control(root, {{"type", "units"}, {"target", "5"}, {"size", "30,12"}});
  Control(root, {{"type", "lock"}, {"target", "6,7"}, {"size", "10,10"}});
  Image("handle", 8, 8);
  Control(root, {{"type", "xypad"}, {"target", "8"}, {"target2", "9"}, {"image", "handle"}, {"size", "40,40"}});
  Control(root, {{"type", "analyzer"}, {"source", "1"}, {"size", "60,30"}});
  Control(root, {{"type", "tuner"}, {"source", "2"}, {"size", "60,30"}});
  Control(root, {{"target", "gui"}, {"size", "10,10"}});
  ZBitmap frame(ZSize{200, 100});
  for (int32_t round = 0; round < 100; ++round) {
    auto editor = std::make_unique<ZPluginEditorWindow>(nullptr, ZString("Lowdrift"), plugin, false);
    editor->images.cache = &cache;
    std::string error;
    try {
      editor->BuildGUI(&root);
    } catch (const ZException& e) {
      error = e.GetMessage().ToUtf8();
    }
    ASSERT_EQ(error, "") << round;
    ASSERT_EQ(editor->children.size(), 11u) << round;
    editor->size = {200, 100};
    editor->OnResize({0, 0}, editor->size);
    editor->PerformPaintDispatch(frame);
    editor.reset();
    plugin.ClearEditorControls();
    for (int32_t i = 0; i < 9; ++i) {
      ASSERT_TRUE(plugin.MP(i).EditorControls.empty()) << round << " " << i;
      ASSERT_EQ(plugin.MP(i).SelectorValue, nullptr) << round << " " << i;
    }
  }
}

}  // namespace
