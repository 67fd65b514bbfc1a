#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ZException.h"
#include "core/ZPath.h"
#include "core/ZSystemFolders.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "gui/layouts/ZOccupyBorderLayout.h"
#include "gui/layouts/ZOverlayLayout.h"
#include "tests/core/ZTempHome.h"
#include "ZDescriptionTestKit.h"

namespace {

std::string Attribute(ZXMLItem& item, const char* key) {
  return item.HasAttribute(ZXMLKey(key)) ? item.GetAttribute().ToString().ToUtf8() : "(none)";
}

struct AttributeCase {
  const char* name;
  const char* element;
  std::function<void(ZControl&)> prepare;
  std::function<void(const ZControl&)> check;
};

class ZControlDescription : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(ZControlDescription, ReadsItsAttributes) {
  const AttributeCase& c = GetParam();
  ZInstalledRegistry installed;
  ZControl parent(nullptr, ZString("parent"));
  ZControl* control = new ZControl(&parent, ZString("c"));
  if (c.prepare) c.prepare(*control);
  auto doc = ParseDescription(c.element);
  control->LoadFromDescription(*doc);
  c.check(*control);
}

const bool kOff = false;
const bool kOn = true;

auto Flag(ZControlFlag flag, bool on) {
  return [flag, on](const ZControl& c) { EXPECT_EQ(c.HasFlag(flag), on); };
}
auto Type(int32_t type) {
  return [type](const ZControl& c) { EXPECT_EQ(c.controlType, type); };
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZControlDescription,
    ::testing::Values(
        AttributeCase{"UnknownType", R"(<c controltype="gadget"/>)", nullptr, Type(2)},
        AttributeCase{"EmptyType", R"(<c controltype=""/>)", nullptr, Type(2)},
        AttributeCase{"CapitalKeyAndName", R"(<c CONTROLTYPE="Button"/>)", nullptr, Type(8)},
        AttributeCase{"NoTypeKeepsIt", R"(<c/>)", nullptr, Type(4)},
        AttributeCase{"TabStopTwo", R"(<c tabstop="2"/>)", nullptr, Flag(ZControlFlag::TabStop, kOff)},
        AttributeCase{"TabStopTrueText", R"(<c tabstop="true"/>)", nullptr, Flag(ZControlFlag::TabStop, kOff)},
        AttributeCase{"TabStopThree", R"(<c tabstop="3"/>)",
                      [](ZControl& c) { c.SetFlag(ZControlFlag::TabStop, false); },
                      Flag(ZControlFlag::TabStop, kOn)},
        AttributeCase{"CaptionIsNormal", R"(<c caption="Gain"/>)", nullptr,
                      [](const ZControl& c) {
                        EXPECT_EQ(c.titleText.ToUtf8(), "Gain");
                        EXPECT_EQ(c.captionType, 2);
                      }},
        AttributeCase{"CaptionTypeAfterCaption", R"(<c captiontype="large" caption="Gain"/>)", nullptr,
                      [](const ZControl& c) { EXPECT_EQ(c.captionType, 3); }},
        AttributeCase{"EmptyHelpKeepsTheFlags", R"(<c help="" showhelp="0"/>)",
                      [](ZControl& c) {
                        c.helpText = ZString("old");
                        c.SetFlag(ZControlFlag::UseParentHelp, true);
                        c.titleOptions = 0;
                      },
                      [](const ZControl& c) {
                        EXPECT_EQ(c.helpText.Length(), 0);
                        EXPECT_TRUE(c.HasFlag(ZControlFlag::UseParentHelp));
                        EXPECT_EQ(c.titleOptions & ZControl::kShowHelp, 0);
                      }},
        AttributeCase{"HelpClearsUseParentHelpAndShowsHelp", R"(<c help="Text" showhelp="0"/>)",
                      [](ZControl& c) {
                        c.SetFlag(ZControlFlag::UseParentHelp, true);
                        c.titleOptions = 0;
                      },
                      [](const ZControl& c) {
                        EXPECT_FALSE(c.HasFlag(ZControlFlag::UseParentHelp));
                        EXPECT_NE(c.titleOptions & ZControl::kShowHelp, 0);
                      }},
        AttributeCase{"UseParentHelpAfterHelp", R"(<c useparenthelp="1" help="Text"/>)", nullptr,
                      Flag(ZControlFlag::UseParentHelp, kOn)},
        AttributeCase{"ShowHelpAbsentSetsIt", R"(<c/>)", [](ZControl& c) { c.titleOptions = 0; },
                      [](const ZControl& c) { EXPECT_EQ(c.titleOptions, ZControl::kShowHelp); }},
        AttributeCase{"ClientLayoutZeroKeepsTheRole", R"(<c clientlayout="0"/>)",
                      [](ZControl& c) { c.parent->SetPrimaryChild(&c); },
                      [](const ZControl& c) { EXPECT_EQ(c.parent->primaryChild, &c); }},
        AttributeCase{"ClientLayoutTakesTheRole", R"(<c clientlayout="1"/>)", nullptr,
                      [](const ZControl& c) {
                        EXPECT_EQ(c.parent->primaryChild, &c);
                        EXPECT_TRUE(c.HasFlag(ZControlFlag::ManagedPosition));
                      }},
        AttributeCase{"IntegersWithoutUnits", R"(<c posx="10%" posy="7" sizex="-5" sizey="3"/>)",
                      nullptr,
                      [](const ZControl& c) {
                        EXPECT_EQ(c.position, (ZPoint{10, 7}));
                        EXPECT_EQ(c.size, (ZPoint{-5, 3}));
                      }},
        AttributeCase{"NamesOfFontsAndPlacements",
                      R"(<c font="Large2" layoutplacement="right,bottom" layoutratiox="0" layoutbordery="3"/>)",
                      nullptr,
                      [](const ZControl& c) {
                        EXPECT_EQ(c.fontIndex, 5);
                        EXPECT_EQ(c.layoutPlacement, 10);
                        EXPECT_EQ(c.layoutRatio, (ZPoint{0, 100}));
                        EXPECT_EQ(c.layoutBorder, (ZPoint{0, 3}));
                      }},
        AttributeCase{"UnknownNamesGiveZero", R"(<c font="huge" layoutplacement="" captiontype="tiny"/>)",
                      [](ZControl& c) {
                        c.fontIndex = 3;
                        c.layoutPlacement = 5;
                        c.captionType = 1;
                      },
                      [](const ZControl& c) {
                        EXPECT_EQ(c.fontIndex, 0);
                        EXPECT_EQ(c.layoutPlacement, 0);
                        EXPECT_EQ(c.captionType, 0);
                      }},
        AttributeCase{"FlagsAndState",
                      R"(<c id="Gain" visible="0" enabled="0" autodetectminimalsize="1" plastic="1" collapsed="1" colorize="FF8000" savewindowsize="0"/>)",
                      nullptr,
                      [](const ZControl& c) {
                        EXPECT_EQ(c.id.ToUtf8(), "Gain");
                        EXPECT_FALSE(c.HasFlag(ZControlFlag::Visible));
                        EXPECT_FALSE(c.HasFlag(ZControlFlag::Enabled));
                        EXPECT_TRUE(c.HasFlag(ZControlFlag::AutoWidth));
                        EXPECT_TRUE(c.HasFlag(ZControlFlag::AutoHeight));
                        EXPECT_TRUE(c.HasFlag(ZControlFlag::Plastic));
                        EXPECT_TRUE(c.IsCollapsed());
                        EXPECT_EQ(c.colour, 0xffff8000u);
                        EXPECT_FALSE(c.HasFlag(ZControlFlag::SaveWindowSize));
                      }}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) { return std::string(info.param.name); });

TEST(ZControlLoading, ControlsInALayoutGoIntoTheNewestLayoutAndAClientControlIntoNone) {
  ZInstalledRegistry installed;
  auto doc = ParseDescription(
      R"(<control><horizontal><control id="A"/><vertical><control id="B" space="4"/></vertical>)"
      R"(<control id="C"/><control id="D" clientlayout="1"/></horizontal><control id="Free"/></control>)");
  ZControl window(nullptr, ZString("w"));
  window.LoadFromDescription(*doc);
  ASSERT_EQ(window.layouts.size(), 2u);
  auto ids = [](const ZLayout& l) {
    std::string s;
    for (const ZControl* c : l.Controls()) s += c->id.ToUtf8() + " ";
    return s;
  };
  EXPECT_EQ(ids(*window.layouts[0]), "A ");
  EXPECT_EQ(ids(*window.layouts[1]), "B C ");
  ZControl* b = window.FindDescendant(ZString("B"));
  EXPECT_EQ(b->layoutCell, 4);
  ZControl* d = window.FindDescendant(ZString("D"));
  EXPECT_EQ(window.primaryChild, d);
  EXPECT_EQ(d->placingLayout, nullptr);
  EXPECT_EQ(window.FindDescendant(ZString("Free"))->placingLayout, nullptr);
  EXPECT_EQ(window.children.size(), 5u);
}

TEST(ZControlLoading, GridAttributesSpanAndMoveTheCursor) {
  ZInstalledRegistry installed;
  auto doc = ParseDescription(
      R"(<control><grid columns="4" deflayoutborderx="3"><control layoutborderx="9"/>)"
      R"(<control id="Wide" hspan="3"/><control id="Next"/><control hspan="2147483647"/></grid></control>)");
  ZControl window(nullptr, ZString("w"));
  window.LoadFromDescription(*doc);
  auto& grid = dynamic_cast<ZGridLayout&>(*window.layouts[0]);
  EXPECT_EQ(grid.CellAt(0, 1), window.FindDescendant(ZString("Wide")));
  EXPECT_EQ(grid.CellAt(1, 0), window.FindDescendant(ZString("Next")));
  EXPECT_EQ(window.FindDescendant(ZString("Wide"))->LayoutSpanX(), 3);
  EXPECT_EQ(window.children[0]->layoutBorder.x, 3);  // the layout's default wins
  EXPECT_LE(grid.Rows(), 4);
}

TEST(ZControlLoading, StubCreatorsBuildControlsOfOtherLibraries) {
  ZInstalledRegistry installed;
  RegisterStubControl(installed.registry, "button", ZControl::kButton);
  auto doc = ParseDescription(R"(<control><button id="Ok"/><knob id="NotRegistered"/><int/></control>)");
  ZControl window(nullptr, ZString("w"));
  window.LoadFromDescription(*doc);
  ASSERT_EQ(window.children.size(), 1u);
  EXPECT_NE(dynamic_cast<ZStubControl*>(window.children[0]), nullptr);
  EXPECT_EQ(window.children[0]->controlType, ZControl::kButton);
}

std::string Nested(const char* tag, int32_t depth) {
  std::string text;
  for (int32_t i = 0; i < depth; ++i) text += std::string("<") + tag + ">";
  for (int32_t i = 0; i < depth; ++i) text += std::string("</") + tag + ">";
  return text;
}

TEST(ZControlLoading, DeepNestingIsRefusedAndLeavesNothingBehind) {
  ZInstalledRegistry installed;
  for (const char* tag : {"control", "vertical"}) {
    const std::string fits = "<control>" + Nested(tag, 60) + "</control>";
    ZControl ok(nullptr, ZString("ok"));
    ok.LoadFromDescription(*ParseDescription(fits.c_str()));
    EXPECT_FALSE(ok.children.empty() && ok.layouts.empty()) << tag;

    const std::string deep = "<control><control id=\"kept\"/>" + Nested(tag, 100) + "</control>";
    ZControl window(nullptr, ZString("w"));
    new ZControl(&window, ZString("before"));
    EXPECT_THROW(window.LoadFromDescription(*ParseDescription(deep.c_str())), ZException) << tag;
    ASSERT_EQ(window.children.size(), 1u) << tag;
    EXPECT_EQ(window.children[0]->id.ToUtf8(), "before");
    EXPECT_TRUE(window.layouts.empty());
    EXPECT_EQ(ZDescriptionDepthGuard::Depth(), 0);
  }
}

TEST(ZControlDump, WritesTheStructureWithLayoutsAndChildren) {
  ZControl window(nullptr, ZString("Main"));
  window.size = {300, 200};
  window.position = {5, 6};
  auto* grid = new ZGridLayout(window, 2);
  auto* a = new ZControl(&window, ZString("A"));
  auto* b = new ZControl(&window, ZString("B"));
  grid->Attach(*a);
  grid->Attach(*b);
  a->size = {0, 10};  // no width: not shown
  b->size = {10, 10};
  b->SetFlag(ZControlFlag::Plastic, true);
  window.SetPrimaryChild(b);
  ZXMLItem item;
  window.DumpStructure(item);
  EXPECT_EQ(Attribute(item, "ID"), "Main");
  EXPECT_EQ(Attribute(item, "SUBCONTROLS"), "2");
  EXPECT_EQ(Attribute(item, "Visible"), "(none)");
  EXPECT_EQ(Attribute(item, "Pos"), "5,6");
  EXPECT_EQ(Attribute(item, "Size"), "300,200");
  EXPECT_EQ(Attribute(item, "LayoutRatio"), "100,100");
  EXPECT_EQ(Attribute(item, "ClientLayout"), "B");
  EXPECT_EQ(Attribute(item, "ResizableX"), "0");
  ZXMLItem* layout = item.FindSubItem(ZString("layout"));
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->GetValue().ToString().ToUtf8(), "A, B, ");
  ZXMLItem* first = item.FindSubItem(ZString("control"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Attribute(*first, "ID"), "A");
  EXPECT_EQ(Attribute(*first, "Visible"), "0");
  EXPECT_EQ(Attribute(*first, "Plastic"), "(none)");
  ZXMLItem* second = first->NextSibling();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Attribute(*second, "Visible"), "(none)");
  EXPECT_EQ(Attribute(*second, "Plastic"), "1");
}

TEST(ZControlDump, TheFileStaysInTheTemporaryFolderWhateverTheIdentifier) {
  const ZString temp = GetShellFolderPath(kFolderFrameworkTemp);
  struct Case {
    const char* id;
    const char* file;
  };
  const Case cases[] = {{"Main", "ControlStructure_Main.xml"},
                        {"../../escape", "ControlStructure_______escape.xml"},
                        {"a/b\\c", "ControlStructure_a_b_c.xml"},
                        {"..", "ControlStructure___.xml"}};
  for (const Case& c : cases) {
    ZControl window(nullptr, ZString::FromCString(c.id));
    new ZControl(&window, ZString("child"));
    const ZString path = window.ExportControlStructure();
    EXPECT_EQ(ExtractDirectory(path).ToUtf8(), temp.ToUtf8()) << c.id;
    EXPECT_EQ(path.ToUtf8(), temp.ToUtf8() + "/" + c.file);
    ASSERT_TRUE(FileIsRegular(path)) << c.id;
    ZXMLItem back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.GetName().ToUtf8(), "ControlStructure");
    EXPECT_EQ(Attribute(back, "ID"), c.id);
    EXPECT_NE(back.FindSubItem(ZString("control")), nullptr);
  }
}

}  // namespace
