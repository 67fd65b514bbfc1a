#include <gtest/gtest.h>

#include <string>

#include "gui/ZMessageBoxes.h"
#include "gui/ZNameSet.h"
#include "io/ZXMLItem.h"
#include "ZWindowsFixture.h"

namespace {

using ZHelpTexts = ZWindowsTest;

const std::string kTagSets =
    "<tagset name=\"name\"><l1><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset><tagset name=\"module\"><b><cred></tagset>";
const std::string kHint =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about "
    "it. If the F1 key is captured by another application, try using Ctrl+F1 or Ctrl+H."
    "</cgreen></i>";

class ZShownBoxes : public ZMessageBoxes {
 public:
  ZShownBoxes() { Install(this); }
  ~ZShownBoxes() override { Install(nullptr); }
  bool AskQuestion(ZControl*, const ZString&) override { return true; }
  void ShowError(ZControl*, const ZString& message) override { errors.push_back(message.ToUtf8()); }
  void ShowInformation(ZControl* parent, const ZString& markup, const ZString& title) override {
    shownOver = parent;
    text = markup.ToUtf8();
    this->title = title.ToUtf8();
  }
  ZControl* shownOver = nullptr;
  std::string text;
  std::string title;
  std::vector<std::string> errors;
};

std::string Help(ZControl& c) { return ZControl::ComposeHelp(c).ToUtf8(); }

ZControl& Child(ZControl& parent, const char* name, const char* help, bool listed) {
  auto* c = new ZLoggedControl(&parent, name);
  if (help != nullptr) c->SetHelpText(ZString::FromUtf8(help));
  c->SetFlag(ZControlFlag::ListedInParentHelp, listed);
  return *c;
}

TEST_F(ZHelpTexts, ComposesOwnParentAndPartHelpCharacterForCharacter) {
  ZLoggedControl& w = Window("w");
  ZControl& grand = Child(w, "grand", "Grandparent help.", false);
  ZControl& parent = Child(grand, "parent", nullptr, false);
  ZControl& child = Child(parent, "child", nullptr, false);
  parent.SetFlag(ZControlFlag::UseParentHelp, true);
  child.SetFlag(ZControlFlag::UseParentHelp, true);
  EXPECT_EQ(Help(child), kTagSets + "<p><s/>Grandparent help.");
  // Own help only: no hint.
  ZControl& own = Child(w, "own", "Own help.", false);
  EXPECT_EQ(Help(own), kTagSets + "<p><s/>Own help.");
  EXPECT_FALSE(own.HasFlag(ZControlFlag::UseParentHelp));
  // Parts: two visible listed children, an invisible one left out, then the hint.
  ZControl& group = Child(w, "group", nullptr, false);
  group.SetFlag(ZControlFlag::ShowSubControlHelp, true);
  Child(group, "a", "A help.", true);
  Child(group, "b", "B help.", true);
  Child(group, "hidden", "Hidden help.", true).SetFlag(ZControlFlag::Visible, false);
  Child(group, "unlisted", "Unlisted.", false);
  EXPECT_EQ(Help(group),
            kTagSets + "<p><s/><left>A help.<p><s/><left>B help." + kHint);
  // A help root lists its own parts inside its parent's; a tool button with the mark lists its
  // text first.
  ZControl& root = Child(group, "root", nullptr, false);
  root.SetFlag(ZControlFlag::HelpRoot, true);
  root.SetFlag(ZControlFlag::ShowSubControlHelp, true);
  Child(root, "inner", "Inner.", true);
  auto button = std::make_unique<ZToolButton>();
  button->flags = ZToolButton::kHelpMark;
  button->helpText = ZString("Tool.");
  group.AddSubObject(std::move(button));
  EXPECT_EQ(Help(group), kTagSets +
                             "<p><s/><left>Tool.<p><s/><left>A help.<p><s/><left>B help."
                             "<p><s/><left>Inner." +
                             kHint);
  // Nothing to show.
  EXPECT_EQ(Help(Child(w, "mute", nullptr, false)), "");
}

TEST_F(ZHelpTexts, TheHelpBoxIsTitledHelpOverTheControlsWindow) {
  ZShownBoxes boxes;
  ZLoggedControl& w = Window("w");
  ZControl& knob = Child(w, "knob", "Turns.", false);
  w.ShowHelpFor(0, &knob);
  EXPECT_EQ(boxes.title, "Help");
  EXPECT_EQ(boxes.shownOver, &w);
  EXPECT_EQ(boxes.text, kTagSets + "<p><s/>Turns.");
  boxes.text.clear();
  w.ShowHelpFor(0, &Child(w, "mute", nullptr, false));
  EXPECT_EQ(boxes.text, "");
}

TEST_F(ZHelpTexts, TheNameSetIgnoresLetterCase) {
  ZNameSet names;
  EXPECT_FALSE(names.Insert(ZString("main")));
  EXPECT_FALSE(names.Insert(ZString("Editor")));
  EXPECT_TRUE(names.Insert(ZString("Main")));
  EXPECT_EQ(names.Count(), 2);
  EXPECT_EQ(names.Names()[0].ToUtf8(), "Editor");
  EXPECT_TRUE(names.Contains(ZString("EDITOR")));
}

TEST_F(ZHelpTexts, StoreHelpWritesInfoOnlyForAText) {
  ZLoggedControl& w = Window("w");
  ZXMLItem node;
  w.StoreHelp(node);
  EXPECT_FALSE(node.HasAttribute(ZXMLKey("info")));
  w.SetHelpText(ZString("Window."));
  EXPECT_NE(w.titleOptions & ZControl::kShowHelp, 0);
  w.StoreHelp(node);
  EXPECT_EQ(node.GetAttributeText(ZXMLKey("info"), ZString()).ToUtf8(), "Window.");
}

}  // namespace
