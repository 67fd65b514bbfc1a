#include "widgets/creators/ZWidgetCreators.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "gui/ZButtonBase.h"
#include "gui/ZContainer.h"
#include "gui/ZLabel.h"
#include "gui/layouts/ZLineLayout.h"
#include "platform/MultimediaTimer.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "tests/widgets/creators/ZGallery.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZComboEdit.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZProgressBar.h"
#include "widgets/controls/ZRepeaterButton.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/controls/ZSplitter.h"
#include "widgets/controls/ZStatic.h"
#include "widgets/controls/ZSwitcher.h"
#include "widgets/controls/ZTabSet.h"
#include "widgets/controls/ZTracker.h"
#include "widgets/controls/ZValueButton.h"
#include "widgets/controls/ZZoomer.h"
#include "widgets/editors/ZSelector.h"
#include "widgets/editors/ZColorButton.h"
#include "widgets/editors/ZColorEditor.h"
#include "widgets/editors/ZVectorEditor.h"
#include "widgets/files/ZDirectoryTree.h"
#include "widgets/lists/ZGuiListBox.h"
#include "widgets/lists/ZTreeControl.h"
#include "widgets/menus/ZMenuBar.h"

namespace {

class ZWidgetCreatorsTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    RegisterWidgetCreators(installed.registry);
  }
  // The children the description's elements build under the root, in order.
  ZControl& Build(const std::string& text) {
    description = ParseDescription(text.c_str());
    first = root->children.size();
    root->LoadFromDescription(*description);
    EXPECT_GT(root->children.size(), first) << text;
    return *root->children[first];
  }
  ZControl& Built(size_t index) const { return *root->children[first + index]; }

  ZInstalledRegistry installed;
  std::unique_ptr<ZXMLItem> description;
  size_t first = 0;
};

constexpr uint32_t kTab = 1, kPassive = 2, kHover = 4, kParentHelp = 8, kUpper = 16;

uint32_t FlagsOf(const ZControl& c) {
  return (c.HasFlag(ZControlFlag::TabStop) ? kTab : 0) |
         (c.HasFlag(ZControlFlag::PassiveState) ? kPassive : 0) |
         (c.HasFlag(ZControlFlag::RepaintOnMouseState) ? kHover : 0) |
         (c.HasFlag(ZControlFlag::UseParentHelp) ? kParentHelp : 0) |
         ((c.styleBits & ZControl::kStyleUpperCase) != 0 ? kUpper : 0);
}

// Every control tag the widget library builds, with the construction and initial settings of
// its tag (-1: the class's own value, not checked).
TEST_F(ZWidgetCreatorsTest, EveryTagBuildsItsClassWithItsInitialSettings) {
  ZControl plain(nullptr, ZString("plain"));
  const uint32_t plainFlags = FlagsOf(plain);
  const uint32_t quiet = plainFlags & ~(kTab | kUpper);
  struct Row {
    const char* tag;
    const std::type_info& type;
    int32_t controlType;
    uint32_t flags;
    ZPoint ratio;
    int32_t placement;
    int32_t captionFlags;  // the caption's text flags, -1 for a control without a caption
  };
  const Row rows[] = {
      {"control", typeid(ZControl), ZControl::kControl, plainFlags, {100, 100}, 1, -1},
      {"panel", typeid(ZPanel), ZControl::kPanel, quiet | kPassive | (plainFlags & kUpper), {100, 100}, 1, -1},
      {"display", typeid(ZControl), ZControl::kDisplay, plainFlags, {100, 100}, 1, -1},
      {"editor", typeid(ZEditorPanel), ZControl::kEditor, plainFlags, {100, 100}, 1, -1},
      {"container", typeid(ZContainer), ZControl::kEmpty,
       quiet | kPassive | kParentHelp | (plainFlags & kUpper), {100, 100}, 1, -1},
      {"static", typeid(ZStatic), ZControl::kStatic, quiet | kPassive, {0, 100}, 1, 24},
      {"label", typeid(ZLabel), ZControl::kStatic, quiet | kPassive, {0, 0}, 1, 24},
      {"multilinestatic", typeid(ZCaptionControl), ZControl::kStatic, quiet | kPassive, {100, 100}, 1, 8},
      {"repeaterbutton", typeid(ZRepeaterButton), ZControl::kButton, -1u, {-1, -1}, -1, 24},
      {"checkbox", typeid(ZCheckBox), ZControl::kCheckBox, -1u, {100, 0}, -1, 24},
      {"button", typeid(ZButton), ZControl::kButton, -1u, {-1, -1}, -1, -1},
      {"comboedit", typeid(ZComboEdit), -1, -1u, {-1, -1}, -1, -1},
      {"edit", typeid(ZEdit), ZControl::kEdit, -1u, {-1, -1}, -1, -1},
      {"multilineedit", typeid(ZEdit), ZControl::kEdit, -1u, {-1, 100}, -1, -1},
      {"tabset", typeid(ZTabSet), ZControl::kTabSet, -1u, {-1, -1}, -1, -1},
      {"listbox", typeid(ZGuiListBox), -1, -1u, {-1, -1}, -1, -1},
      {"treecontrol", typeid(ZTreeControl), -1, -1u, {-1, -1}, -1, -1},
      {"menubar", typeid(ZMenuBar), ZControl::kMenuBar, plainFlags | kHover, {100, 0}, 1, -1},
      {"progressbar", typeid(ZProgressBar), ZControl::kProgressBar, quiet | kPassive | (plainFlags & kUpper), {100, 0}, 1, -1},
      {"scrollbar", typeid(ZScrollBar), ZControl::kVScrollBar,
       quiet | kHover | kParentHelp | (plainFlags & kUpper), {0, 100}, 0, -1},
      {"tracker", typeid(ZTracker), ZControl::kTracker, -1u, {100, 0}, -1, -1},
      {"vtracker", typeid(ZVerticalTracker), ZControl::kVTracker, -1u, {0, 100}, -1, -1},
      {"rotator", typeid(ZKnob), ZControl::kRotator, -1u, {100, 0}, -1, -1},
      {"knob", typeid(ZKnob), ZControl::kKnob, -1u, {100, 0}, -1, -1},
      {"valuebutton", typeid(ZValueButton), ZControl::kValue, -1u, {100, 0}, -1, -1},
      {"zoomer", typeid(ZZoomer), ZControl::kEmpty, -1u, {-1, -1}, -1, -1},
      {"splitter", typeid(ZSplitter), ZControl::kNoBackground,
       quiet | kPassive | kHover | kParentHelp | (plainFlags & kUpper), {100, 100}, 1, -1},
      {"switcher", typeid(ZSwitcher), ZControl::kSwitcher, -1u, {-1, 0}, -1, -1},
      {"selector", typeid(ZSelector), ZControl::kSelector, -1u, {-1, -1}, -1, -1},
      {"directorytree", typeid(ZDirectoryTree), -1, -1u, {-1, -1}, -1, -1},
      {"vector2deditor", typeid(ZVectorEditor), ZControl::kDisplay, -1u, {0, 0}, 0, -1},
      {"coloreditor", typeid(ZColorEditor), ZControl::kPanel, -1u, {-1, -1}, -1, -1},
      {"colorselectbutton", typeid(ZColorSelectButton), ZControl::kButton, -1u, {-1, -1}, -1, 24},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    ZControl& c = Build(std::string("<gui><") + row.tag + "/></gui>");
    EXPECT_EQ(root->children.size(), first + 1);
    EXPECT_TRUE(typeid(c) == row.type) << typeid(c).name();
    if (row.controlType >= 0) {
      EXPECT_EQ(c.controlType, row.controlType);
    }
    if (row.flags != -1u) {
      EXPECT_EQ(FlagsOf(c), row.flags);
    }
    if (row.ratio.x >= 0) {
      EXPECT_EQ(c.layoutRatio.x, row.ratio.x);
    }
    if (row.ratio.y >= 0) {
      EXPECT_EQ(c.layoutRatio.y, row.ratio.y);
    }
    if (row.placement >= 0) {
      EXPECT_EQ(c.layoutPlacement, row.placement);
    }
    if (row.captionFlags >= 0) {
      auto& captioned = dynamic_cast<ZCaptionControl&>(c);
      EXPECT_EQ(captioned.GetCaptionRef().Get().TextFlags, row.captionFlags);
      EXPECT_EQ(captioned.GetCaptionRef().GetText().Length(), 0);
    }
    // A control built directly under the root joins no layout.
    EXPECT_EQ(c.placingLayout, nullptr);
    delete &c;
  }
}

TEST_F(ZWidgetCreatorsTest, ColourControlsTakeTheirDescribedColour) {
  auto& editor = dynamic_cast<ZColorEditor&>(Build("<gui><coloreditor color=\"FF000080\"/></gui>"));
  EXPECT_EQ(editor.GetColor(), 0x80FF0000u);
  EXPECT_TRUE(editor.HasColor());
  delete &editor;
  auto& plain = dynamic_cast<ZColorEditor&>(Build("<gui><coloreditor/></gui>"));
  EXPECT_EQ(plain.GetColor(), 0xFFFFFFFFu);
  EXPECT_FALSE(plain.HasColor());
  delete &plain;
  auto& button = dynamic_cast<ZColorSelectButton&>(Build("<gui><colorselectbutton color=\"00FF00\"/></gui>"));
  EXPECT_EQ(button.GetColorValue(), 0xFF00FF00u);
  delete &button;
}

TEST_F(ZWidgetCreatorsTest, AProgressBarTakesItsStartTimeFromTheMultimediaClock) {
  const int64_t before = platform::MultimediaTimeMs();
  auto& bar = dynamic_cast<ZProgressBar&>(Build("<gui><progressbar/></gui>"));
  EXPECT_GE(bar.startTime, before);
  EXPECT_LE(bar.startTime, platform::MultimediaTimeMs());
  EXPECT_EQ(ZProgressBar(nullptr, ZString()).startTime, 0) << "built by code";
  delete &bar;
}

// The settings that only some classes have.
TEST_F(ZWidgetCreatorsTest, ClassSettingsOfTheTagTable) {
  Build("<gui><static/><label/><checkbox/><multilineedit/><tracker/><valuebutton/><vtracker/>"
        "<rotator/><progressbar/><switcher/></gui>");
  for (size_t i : {0, 1}) EXPECT_EQ(dynamic_cast<ZCaptionControl&>(Built(i)).captionAlpha, 180);
  EXPECT_EQ(dynamic_cast<ZCheckBox&>(Built(2)).GetState(), 0);
  auto& multi = dynamic_cast<ZEdit&>(Built(3));
  EXPECT_TRUE(multi.IsMultiLine());
  EXPECT_EQ(multi.minimalLineCount, 5);
  auto& tracker = dynamic_cast<ZTracker&>(Built(4));
  EXPECT_EQ(tracker.alphaMetric, 45);
  EXPECT_EQ(tracker.colorMetric, 49);
  auto& button = dynamic_cast<ZValueButton&>(Built(5));
  EXPECT_EQ(button.alphaMetric, 43);
  EXPECT_EQ(button.colorMetric, 47);
  EXPECT_EQ(button.captionAlpha, 180);
  EXPECT_EQ(button.options & ZValueControl::kHorizontalBar, ZValueControl::kHorizontalBar);
  auto& vertical = dynamic_cast<ZVerticalTracker&>(Built(6));
  EXPECT_EQ(vertical.minClientSize.y, 80);
  EXPECT_EQ(vertical.options & ZValueControl::kHorizontalBar, ZValueControl::kHorizontalBar);
  EXPECT_EQ(Built(7).fontIndex, 4);
  auto& progress = dynamic_cast<ZProgressBar&>(Built(8));
  EXPECT_EQ(progress.minimum, 0.0);
  EXPECT_EQ(progress.maximum, 100.0);
  EXPECT_EQ(progress.value, 0.0);
  EXPECT_EQ(Built(9).children.size(), 2u);  // the two arrows
}

TEST_F(ZWidgetCreatorsTest, TagsFindTheirCreatorsInAnyCase) {
  const ZGuiElementCreator* button = installed.registry.FindElement(ZString("button"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(installed.registry.FindElement(ZString("Button")), button);
  EXPECT_EQ(installed.registry.FindElement(ZString("BUTTON")), button);
  Build("<gui><BUTTON/><Label/></gui>");
  const ZControl& made = Built(0);
  const ZControl& label = Built(1);
  EXPECT_TRUE(typeid(made) == typeid(ZButton));
  EXPECT_TRUE(typeid(label) == typeid(ZLabel));
}

TEST_F(ZWidgetCreatorsTest, LayoutElementsPlaceTheirOwnControls) {
  Build("<gui><grid><static/><nosuchtag/><button/>"
        "<vertical><knob/><panel clientlayout=\"1\"/><edit/></vertical></grid></gui>");
  ASSERT_EQ(root->children.size(), first + 5);  // the unknown tag is passed over
  ASSERT_EQ(root->layouts.size(), 2u);
  ZLayout* grid = root->layouts[0].get();
  ZLayout* vertical = root->layouts[1].get();
  EXPECT_EQ(Built(0).placingLayout, grid);
  EXPECT_EQ(Built(1).placingLayout, grid);
  EXPECT_EQ(Built(2).placingLayout, vertical);
  EXPECT_EQ(root->primaryChild, &Built(3));
  EXPECT_EQ(Built(3).placingLayout, nullptr);
  EXPECT_EQ(Built(4).placingLayout, vertical);
}

// A label in a taller grid cell: at the column's left, centred vertically.
TEST_F(ZWidgetCreatorsTest, ALabelInAGridIsLeftAlignedAndVerticallyCentred) {
  Build("<gui><grid columns=\"2\"><label caption=\"Gain\"/>"
        "<control minclientsizex=\"50\" minclientsizey=\"60\"/>"
        "<control minclientsizex=\"120\" minclientsizey=\"10\"/></grid></gui>");
  root->SetFlag(ZControlFlag::AutoWidth, false);
  root->SetFlag(ZControlFlag::AutoHeight, false);
  root->UpdateLayout();
  root->ComputePlacement();
  const ZControl& label = Built(0);
  const ZControl& tall = Built(1);
  const ZControl& wide = Built(2);
  EXPECT_EQ(label.position.x, wide.position.x);  // the column's left edge
  EXPECT_LT(label.size.y, tall.size.y);
  EXPECT_EQ(label.position.y - tall.position.y, (tall.size.y - label.size.y) / 2);
}

// Counts and sizes that a list would multiply or allocate by are refused where they are read,
// naming the attribute; the refused control goes and the window keeps what it had.
TEST_F(ZWidgetCreatorsTest, HostileCountsAreRefusedByName) {
  const struct {
    const char* element;
    const char* attribute;
  } cases[] = {
      {"<listbox minvisiblerows=\"1025\"/>", "minvisiblerows"},
      {"<treecontrol minvisiblerows=\"-2147483648\"/>", "minvisiblerows"},
      {"<listbox itemheight=\"2147483647\"/>", "itemheight"},
      {"<listbox columncount=\"100000\"/>", "columncount"},
      {"<listbox columnwidth=\"-1\"/>", "columnwidth"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    const size_t before = root->children.size();
    description = ParseDescription((std::string("<gui><grid>") + c.element + "</grid></gui>").c_str());
    try {
      root->LoadFromDescription(*description);
      ADD_FAILURE() << "loaded";
    } catch (const ZException& e) {
      EXPECT_NE(e.GetMessage().ToUtf8().find(std::string("\"") + c.attribute + "\""), std::string::npos)
          << e.GetMessage().ToUtf8();
    }
    EXPECT_EQ(root->children.size(), before);
    EXPECT_TRUE(root->layouts.empty());
  }
  ZControl& list = Build("<gui><listbox minvisiblerows=\"1024\" itemheight=\"65535\" columncount=\"0\"/></gui>");
  EXPECT_EQ(dynamic_cast<ZGuiListBox&>(list).minVisibleRows, 1024);
}

class ZGalleryTest : public ZWidgetCreatorsTest {
 protected:
  // A gallery window of its own, built from the description.
  std::unique_ptr<ZControl> Gallery() {
    auto gallery = std::make_unique<ZControl>(nullptr, ZString("gallery"));
    gallery->ownStyle = &style;
    gallery->SetFlag(ZControlFlag::AutoSaveState, false);
    try {
      gallery->LoadFromDescription(*description);
    } catch (const ZException& e) {
      ADD_FAILURE() << e.GetMessage().ToUtf8();
    }
    return gallery;
  }
  void SetUp() override {
    ZWidgetCreatorsTest::SetUp();
    description = ParseDescription(GalleryDescription().c_str());
  }
  // Opens the gallery on the fake window system and lays it out.
  platform::WindowHandle Open(ZControl& gallery) {
    system.CreateNativeWindow(gallery, ZString("Gallery"), false, {0, 0}, {640, 480}, false);
    gallery.UpdateWindow();
    return system.GetNativeHandle(gallery);
  }
  void Tick() {
    fake.Advance(windows.TickPeriod());
    system.Timers().RunDue(fake.NowMs());
    system.ProcessPendingMessages();
  }
  static std::string StateText(ZControl& gallery) {
    ZXMLItem state(ZString("ControlState"));
    gallery.StoreControlState(state);
    ZMemoryStream stream;
    state.SaveText(stream, false);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
  }
  // Moves every value control of the tree off its built value.
  static int32_t MoveValues(ZControl& control) {
    int32_t moved = 0;
    if (auto* valued = dynamic_cast<ZValueControl*>(&control); valued != nullptr && valued->GetValue() != nullptr) {
      valued->SetNormalizedValue(0.75, ZValueControl::kValue);
      ++moved;
    }
    for (ZControl* child : control.children) moved += MoveValues(*child);
    return moved;
  }
};

TEST_F(ZGalleryTest, EveryTagBuildsPaintsAtBothScalesAndRoundTripsItsState) {
  std::unique_ptr<ZControl> gallery = Gallery();
  EXPECT_GE(gallery->CountDescendants(), 2 * ZGuiTypeRegistry::kValueNames.size() + 30);
  const platform::WindowHandle handle = Open(*gallery);
  for (int32_t dpi : {192, 96}) {
    SCOPED_TRACE(dpi);
    fake.Get(handle).dpi = dpi;
    system.RefreshScaleFactor(*gallery);
    const size_t frames = fake.Frames().size();
    gallery->InvalidateAll();
    Tick();
    ASSERT_GT(fake.Frames().size(), frames);
    const auto& frame = fake.Frames().back();
    EXPECT_GT(frame.width, 0);
    EXPECT_GT(frame.height, 0);
  }
  // Values off their defaults, so that the second gallery's state differs until it loads.
  std::unique_ptr<ZControl> second = Gallery();
  Open(*second);
  const std::string fresh = StateText(*second);
  EXPECT_GE(MoveValues(*gallery), 20);
  const std::string moved = StateText(*gallery);
  EXPECT_NE(moved, fresh);
  ZXMLItem state(ZString("ControlState"));
  gallery->StoreControlState(state);
  second->LoadControlState(state);
  EXPECT_EQ(StateText(*second), moved);
  system.DestroyNativeWindow(*gallery);
  system.DestroyNativeWindow(*second);
}

TEST_F(ZGalleryTest, BuiltAndDestroyedAHundredTimes) {
  for (int32_t round = 0; round < 100; ++round) {
    std::unique_ptr<ZControl> gallery = Gallery();
    ASSERT_GT(gallery->children.size(), 40u);
  }
}

}  // namespace
