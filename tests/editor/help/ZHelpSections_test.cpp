#include "editor/help/ZHelpSections.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZVariant.h"
#include "gui/ZToolButton.h"
#include "io/ZXMLItem.h"
#include "tests/editor/help/ZHelpExportFixture.h"
#include "tests/ZScopedRestore.h"

namespace {

using ZHelpSectionsTest = ZHelpExportTest;

// A control that describes its type, as the standard controls do.
class ZTypedKnob : public ZControl {
 public:
  using ZControl::ZControl;
  void StoreHelp(ZXMLItem& node) override {
    ZControl::StoreHelp(node);
    node.SetAttribute(ZXMLKey("controlname"), ZVariant(ZString("Knob")));
    node.SetAttribute(ZXMLKey("control"), ZVariant(ZString("Turns <b>a</b> value.")));
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString("Drag"));
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString("<p>Wheel"));
  }
  void ExportHelp(ZHelpExportContext&) override { ++exported; }
  int32_t exported = 0;
};

struct ZFiredCount : ZEventLinks {
  void On(ZHelpExportPayload*) { ++fired; }
  int32_t fired = 0;
};

void Export(ZControl& c, ZHelpExportContext& context, const char* name = "") {
  ExportControlHelp(c, context, ZString::FromUtf8(name), false);
}

TEST_F(ZHelpSectionsTest, MainAndSmallSectionsAreWrittenByteForByte) {
  editor.controlType = ZControl::kEmpty;
  editor.size = {200, 100};
  // A panel whose only help is its children's: heading and screenshot, no paragraph.
  ZControl& main = Add(editor, "Main", ZControl::kPanel, {0, 0, 199, 99});
  Add(main, "Gain", ZControl::kKnob, {10, 20, 39, 59},
      "<name>Gain</name> sets the <value>level</value>.");
  Add(main, "Mute", ZControl::kButton, {50, 20, 69, 39},
      "<name>Mute <img icon=7></name> silences.");
  Export(editor, context);
  EXPECT_EQ(Page(),
            "\n\n\n<div class=\"container1\">\n<h1>Main</h1>\n"
            "<div align=\"center\"><img class=\"mainscreenshot\"  src=\"images/Editor_Main.png\" "
            "width=\"150\" /></div>\n"
            "\n\n<h6><img src=\"images/Editor_Main_Gain.png\" width=\"22\" />\nGain</h6>"
            "\n<p>\n<span class=\"name\">Gain</span> sets the <span class=\"value\">level</span>."
            "\n</p>"
            "\n\n<h6>Mute <img src=\"images/Editor_Main_Mute.png\" width=\"15\" /></h6>"
            "\n<p>\n<span class=\"name\">Mute This</span> silences.\n</p>"
            "</div>");
  EXPECT_EQ(context.depth, 0);
  EXPECT_EQ(context.level, 1);
}

TEST_F(ZHelpSectionsTest, UndocumentedControlsWriteNothingButTheirChildrenSections) {
  editor.controlType = ZControl::kEmpty;
  ZControl& box = Add(editor, "Box", ZControl::kStatic, {0, 0, 99, 99});
  ZControl& quiet = Add(editor, "Quiet", ZControl::kPanel, {0, 0, 99, 99});
  Add(quiet, "Inner", ZControl::kKnob, {0, 0, 9, 9});
  Add(box, "Gain", ZControl::kKnob, {0, 0, 9, 9}, "Sets it.");
  ZControl& hidden = Add(box, "Hidden", ZControl::kKnob, {0, 0, 9, 9}, "Hidden.");
  hidden.SetFlag(ZControlFlag::Visible, false);
  ZControl& excluded = Add(box, "Excluded", ZControl::kKnob, {0, 0, 9, 9}, "Excluded.");
  excluded.SetHelpExportFlag(ZControl::HelpExcluded, true);
  // A help that says nothing but the name.
  Add(box, "Named", ZControl::kKnob, {0, 0, 9, 9}, "<NAME>named</Name>");
  Export(editor, context);
  EXPECT_EQ(Page(),
            "\n\n<h6><img src=\"images/Editor_Box_Gain.png\" width=\"8\" />\nGain</h6>"
            "\n<p>\nSets it.\n</p>");
}

TEST_F(ZHelpSectionsTest, OnlyANameThatBeginsWithACapitalNamesTheSection) {
  const struct {
    const char* name;
    const char* caption;
    const char* heading;
  } kCases[] = {
      {"level", "", "Knob"},
      {"2x", "", "Knob"},
      {" Gain", "", "Knob"},
      {"Gain", "", "Gain"},
      {"", "Drive <1>", "Drive &lt;1&gt;"},
  };
  for (const auto& c : kCases) {
    ZHelpExportContext one;
    ZMemoryStream text;
    one.page = &text;
    ZControl knob(&editor, ZString("Knob"));
    Place(knob, ZControl::kKnob, {0, 0, 9, 9}, "Sets it.");
    knob.titleText = ZString::FromUtf8(c.caption);
    Export(knob, one, c.name);
    const std::string page(reinterpret_cast<const char*>(text.GetData()),
                           static_cast<size_t>(text.GetSize()));
    EXPECT_EQ(page, "\n\n<h6><img/>\n" + std::string(c.heading) + "</h6>\n<p>\nSets it.\n</p>")
        << c.name;
  }
}

TEST_F(ZHelpSectionsTest, SmallGroupsAreSmallSectionsAndDeepLevelsStayAtH5) {
  ZControl& tiny = Add(editor, "Tiny", ZControl::kPanel, {0, 0, 6, 6}, "Tiny.");
  Export(tiny, context);
  EXPECT_EQ(Page().substr(0, 8), "\n\n<h6><i");
  ZMemoryStream deep;
  context.page = &deep;
  context.level = 7;
  context.inSubWindow = true;
  ZControl& panel = Add(editor, "Deep", ZControl::kMenu, {0, 0, 7, 0}, "Deep.");
  Export(panel, context);
  const std::string text(reinterpret_cast<const char*>(deep.GetData()),
                         static_cast<size_t>(deep.GetSize()));
  // The sub-window's first section opens no container.
  EXPECT_EQ(text.substr(0, 15), "\n<h5>Deep</h5>\n");
  EXPECT_FALSE(context.inSubWindow);
  EXPECT_EQ(context.level, 7);
}

TEST_F(ZHelpSectionsTest, EachControlTypeIsDescribedOnceFromTheEditorsOwnWindow) {
  editor.controlType = ZControl::kEmpty;
  auto& a = Add<ZTypedKnob>(editor, "A", ZControl::kKnob, {0, 0, 19, 19}, "First.");
  auto& b = Add<ZTypedKnob>(editor, "B", ZControl::kKnob, {20, 0, 39, 19}, "Second.");
  b.SetHelpExportFlag(ZControl::HelpSection, false);
  {
    const auto mode = ZScopedValue(HelpExportMode, 1);
    Export(editor, context);
  }
  ASSERT_EQ(context.controlTypeTitles.size(), 1u);
  EXPECT_EQ(context.controlTypes.Find(ZString("Knob"))->ToUtf8(),
            "<h3>Knob</h3>\n\n<div align=\"center\"><img src=\"images/CONTROLS_Editor_A.png\" "
            "width=\"15\" /></div>\n\n<div class=\"controltypeinfo\">Turns <b>a</b> value.</div>"
            "\n\n<ul><li>Drag</li>\n<li><br />Wheel</li>\n</ul>");
  // B has no section of its own: it took part through its export alone, once.
  EXPECT_EQ(a.exported, 1);
  EXPECT_EQ(b.exported, 1);
  EXPECT_EQ(Page().find("Second."), std::string::npos);

  // Inside a window that has an owner, types are not collected.
  ZHelpExportContext owned;
  ZMemoryStream text;
  owned.page = &text;
  ZControl other(nullptr, ZString("Other"));
  editor.ownerWindow = &other;
  Export(a, owned);
  editor.ownerWindow = nullptr;
  EXPECT_TRUE(owned.controlTypeTitles.empty());
}

TEST_F(ZHelpSectionsTest, ToolButtonsNeedBothShownFlagsAndANameToGetASection) {
  ZBitmap none;
  context.screenshot = &none;
  editor.controlType = ZControl::kEmpty;
  editor.captionType = 1;
  ZFiredCount count;
  const auto add = [&](const char* name, uint8_t options, uint8_t flags, const char* help) {
    auto button = std::make_unique<ZToolButton>();
    button->name = ZString::FromUtf8(name);
    button->options = options;
    button->flags = flags;
    button->helpText = ZString::FromUtf8(help);
    button->helpExportEvent.AddListener(&count, &ZFiredCount::On);
    editor.AddSubObject(std::move(button));
  };
  add("Reset", ZToolButton::kVisible, ZToolButton::kHelpMark, "<name>Reset</name> resets.");
  add("Hidden", 0, ZToolButton::kHelpMark, "<name>Hidden</name> is hidden.");
  add("Unmarked", ZToolButton::kVisible, 0, "<name>Unmarked</name> is not listed.");
  add("Nameless", ZToolButton::kVisible, ZToolButton::kHelpMark, "No name.");
  add("Silent", ZToolButton::kVisible, ZToolButton::kHelpMark, "");
  {
    const auto mode = ZScopedValue(HelpExportMode, 1);
    Export(editor, context);
  }
  EXPECT_EQ(Page(),
            "\n\n<h6><img/>\nReset</h6>\n<p>\n<span class=\"name\">Reset</span> resets.\n</p>");
  // Reset's event, and Silent's: a button without help still opens its window for the export.
  EXPECT_EQ(count.fired, 2);
}

}  // namespace
