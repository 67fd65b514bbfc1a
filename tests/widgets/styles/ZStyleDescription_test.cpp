#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZException.h"
#include "tests/widgets/styles/ZTexturedStyleFixture.h"
#include "widgets/styles/ZNameList.h"
#include "widgets/styles/ZStyleDescription.h"

namespace {

// A style over the sections (the check icons are added), initialised.
std::unique_ptr<ZTexturedStyle> DescribedStyle(const std::string& sections, const std::string& root = "",
                                               const ZStyleResources& resources = {}) {
  return ElementStyle(root, resources, sections);
}

}  // namespace

TEST_F(ZTexturedStyleTest, ADescriptionWithoutCheckIconsNamesTheFirstMissing) {
  auto style = std::make_unique<ZTexturedStyle>();
  style->SetResources(StyleLibrary(std::string("<style>") + kTestStyleFonts + "</style>"));
  try {
    style->Initialize(nullptr);
    FAIL() << "no error";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("Could not find required attribute (iconon)."));
  }
}

TEST_F(ZTexturedStyleTest, MissingSectionsAreAddedAndReadWithDefaults) {
  std::unique_ptr<ZTexturedStyle> style = DescribedStyle("");
  ZXMLItem& root = style->GetResources();
  for (const char* name : {"window", "panel", "control", "edit", "menu", "button", "tracker", "knob",
                           "rotator", "hscrollbar", "tabset", "listcontrol", "treecontrol", "splitter"})
    EXPECT_NE(root.FindSubItem(ZString::FromCString(name)), nullptr) << name;
  // Optional sections are only asked for.
  for (const char* name : {"display", "editor", "value", "selector", "vtracker", "knobincontrol"})
    EXPECT_EQ(root.FindSubItem(ZString::FromCString(name)), nullptr) << name;

  ZStyleDescription& d = style->Description();
  EXPECT_EQ(d.displayUsed, &d.control);
  EXPECT_EQ(d.editorUsed, &d.control);
  EXPECT_EQ(d.valueUsed, &d.edit.body);
  EXPECT_EQ(d.knobUsed[ZStyleDescription::kInControl], &d.knobs[0]);
  EXPECT_EQ(d.vTracker.vertical, 1);
  EXPECT_EQ(d.treeParentCrossOffset, 3);
  EXPECT_EQ(d.checkIconAlpha, 255);
  const ZStyleTypeRecord& button = d.typeRecords[ZControl::kButton];
  EXPECT_EQ(button.frameBorderX, 2);  // the element's default border
  EXPECT_EQ(button.element, &d.button.image);
  EXPECT_EQ(d.typeRecords[ZControl::kStatic].element, nullptr);
  EXPECT_EQ(d.typeRecords[ZControl::kTabSet].element, &d.tabSet.selectedItem);
}

TEST_F(ZTexturedStyleTest, FallBackSectionsLendTheirValuesAndElements) {
  std::unique_ptr<ZTexturedStyle> style = DescribedStyle(
      R"(<control><image borderx="7" deflayoutborderx="3"/></control><editor><image borderx="5"/></editor>)"
      R"(<knobincontrol fontlabel="large3"/><rotatorindisplay enabled="1"/>)");
  ZStyleDescription& d = style->Description();
  EXPECT_EQ(d.typeRecords[ZControl::kDisplay].frameBorderX, 7);
  EXPECT_EQ(d.typeRecords[ZControl::kDisplay].element, &d.control.body);
  EXPECT_EQ(d.typeRecords[ZControl::kEditor].frameBorderX, 5);
  EXPECT_EQ(d.typeRecords[ZControl::kEditor].element, &d.editor.body);
  ZControl display(nullptr, ZString("d"));
  display.controlType = ZControl::kDisplay;
  EXPECT_EQ(style->GetDefaultLayoutBorders(display).x, 3);
  // A variant without "enabled" is not read.
  EXPECT_EQ(d.knobUsed[ZStyleDescription::kInControl], &d.knobs[0]);
  EXPECT_EQ(d.knobs[ZStyleDescription::kInControl].fontLabel, 1);
  EXPECT_EQ(d.rotatorUsed[ZStyleDescription::kInDisplay], &d.rotators[ZStyleDescription::kInDisplay]);
}

TEST_F(ZTexturedStyleTest, AnEmptyVerticalTrackerIsTheTrackerTurned) {
  const ZBitmap track = PositionBitmap({6, 3});
  const std::string tracker = R"(<tracker><image borderx="4" bordery="1"><normal><image id="t"/></normal></image></tracker>)";
  for (const char* vtracker : {"", "<vtracker/>"}) {
    std::unique_ptr<ZTexturedStyle> style = DescribedStyle(tracker + vtracker, "", {{"t", PngBytes(track)}});
    const ZStyleElement& turned = style->Description().vTracker.image;
    const ZBitmap& bitmap = turned.states[0].images.at(0)->bitmap;
    ASSERT_EQ(bitmap.Size(), (ZSize{3, 6})) << vtracker;
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(bitmap, 3 - 1 - y, x), PixelAt(track, x, y)) << vtracker;
    EXPECT_EQ(turned.frameBorder, (ZPoint{1, 4})) << vtracker;
  }
  std::unique_ptr<ZTexturedStyle> own =
      DescribedStyle(tracker + R"(<vtracker bordersize="1"/>)", "", {{"t", PngBytes(track)}});
  EXPECT_FALSE(own->Description().vTracker.image.states[0].HasImages());
  EXPECT_EQ(own->Description().vTracker.borderSize, 1);
}

TEST_F(ZTexturedStyleTest, TypeRecordsFollowTheZoomAndCheckBoxRules) {
  struct Case {
    const char* root;
    const char* oversampling;
    int32_t windowBorder;
  };
  // Resize 1.25: ScaleX(8) = 10.
  for (const Case& c : {Case{"", "1", 2}, {R"(Resize="1.25")", "1", 4}, {R"(Resize="1.25")", "2", 2}}) {
    std::unique_ptr<ZTexturedStyle> style = DescribedStyle(
        std::string(R"(<panel><image><normal><image id="b" Oversampling=")") + c.oversampling + R"("/></normal></image></panel>)",
        c.root, {{"b", PngBytes(SolidBitmap({16, 16}, 0xFF808080u))}});
    const ZStyleDescription& d = style->Description();
    const int32_t expected = std::string(c.oversampling) == "2" ? style->ScaleX(2) / 2 : c.windowBorder;
    EXPECT_EQ(d.typeRecords[ZControl::kPanel].frameBorderX, expected) << c.root << c.oversampling;
    EXPECT_EQ(d.typeRecords[ZControl::kButton].frameBorderX, 2) << c.root;  // no zoom rule
    // The record's pair frames the type (both selectors): a panel without caption collapses to
    // its two borders.
    ZControl panel(nullptr, ZString("p"));
    panel.controlType = ZControl::kPanel;
    const int32_t by = d.typeRecords[ZControl::kPanel].frameBorderY;
    EXPECT_GT(by, 0);
    EXPECT_EQ(style->GetFrameBorders(ZControl::kPanel, 0), style->GetFrameBorders(ZControl::kPanel, 1));
    EXPECT_EQ(style->GetCollapsedSize(panel), (ZPoint{0, 2 * by})) << c.root;
  }
  std::unique_ptr<ZTexturedStyle> style =
      DescribedStyle(R"(<checkbox><on><normal width="13"/></on><image contentoffsetx="1"/></checkbox>)");
  const ZStyleTypeRecord& box = style->Description().typeRecords[ZControl::kCheckBox];
  EXPECT_EQ(box.frameBorderX, 2 + 8);
  EXPECT_EQ(box.contentOffsetX, 1 + 8);
}

TEST_F(ZTexturedStyleTest, AFailedReReadKeepsTheDescriptionInUse) {
  std::unique_ptr<ZTexturedStyle> style = DescribedStyle(R"(<button><image borderx="9"/></button>)");
  ZStyleDescription* before = &style->Description();
  style->GetResources().FindSubItem(ZString("controlcheckbox"))->RemoveAttribute(ZXMLKey("iconoff"));
  EXPECT_THROW(style->Initialize(nullptr), ZException);
  EXPECT_EQ(&style->Description(), before);
  EXPECT_EQ(style->Description().typeRecords[ZControl::kButton].frameBorderX, 9);
}

TEST_F(ZTexturedStyleTest, EnumeratedNamesAreFoundWhateverTheirCase) {
  const ZNameList& modes = ZNameList::BlendModes();
  const int32_t screen = modes.IndexOf(ZString("screen"));
  EXPECT_GE(screen, 0);
  EXPECT_EQ(modes.IndexOf(ZString("SCREEN")), screen);
  EXPECT_EQ(modes.IndexOf(ZString("Screen")), screen);
  EXPECT_EQ(modes.IndexOf(ZString("Scree")), -1);
  EXPECT_EQ(modes.IndexOf(ZString("no such mode")), -1);
  EXPECT_EQ(modes.IndexOf(ZString("")), -1);
}
