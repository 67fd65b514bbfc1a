#include "widgets/controls/ZComboEdit.h"

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "gui/ZButtonBase.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "tests/widgets/controls/ZEditFixture.h"
#include "widgets/controls/ZEditCreators.h"
#include "widgets/menus/ZComboEditMenu.h"
#include "widgets/menus/ZMenu.h"

namespace {

class ZComboEditTest : public ZEditFixture {
 protected:
  ZComboEdit& Combo() {
    auto* combo = new ZComboEdit(main, ZString(), ZString());  // main owns it
    combo->changeEvents[0].AddListener(&posts, &ZPostCounter::On<ZControlEventPayload>);
    return *combo;
  }
  // The menu reports a command as a choice does.
  void Choose(ZComboEdit& combo, int32_t command) {
    combo.ShowMenu();
    combo.Menu().chosenCommand = command;
    combo.Menu().EndModal(command >= 0 ? ZMenu::kChosen : ZMenu::kCancelled);
    // The menu's notification; what it posts arrives on the next pass.
    ZEventQueue::Global().ExecutePendingEvents();
  }
};

TEST_F(ZComboEditTest, AChoiceReplacesTheTextAndPostsTheChange) {
  ZComboEdit& combo = Combo();
  combo.SetItems({ZString("Low"), ZString("High")});
  Type(combo, u"typed");
  combo.SetSelection(1, 3);
  posts.Take();
  Choose(combo, 1);
  EXPECT_EQ(posts.Take(), 1);
  EXPECT_EQ(combo.GetText(), ZString("High"));
  EXPECT_FALSE(combo.HasSelection());
  // A negative command is no choice.
  Choose(combo, -1);
  EXPECT_EQ(posts.Take(), 0);
  EXPECT_EQ(combo.GetText(), ZString("High"));
}

TEST_F(ZComboEditTest, UpAndDownOpenTheMenuAndSpaceTypes) {
  ZComboEdit& combo = Combo();
  combo.SetMultiLine(true);
  combo.SetText(ZString("a\nb"));
  combo.caret = 3;
  combo.RebuildLines();
  for (uint32_t key : {38u, 40u}) {
    EXPECT_EQ(Key(combo, key), 1);
    EXPECT_EQ(combo.caret, 3);
    EXPECT_TRUE(combo.Menu().HasFlag(ZControlFlag::Visible));
    combo.Menu().EndModal(ZMenu::kCancelled);
  }
  // The list is the combo-edit drop-down, which opening does not close again.
  EXPECT_NE(dynamic_cast<ZComboEditMenu*>(&combo.Menu()), nullptr);
  Type(combo, u" ");
  EXPECT_EQ(combo.GetText(), ZString("a\nb "));
  // Read-only hides the keyboard button; the menu button stays.
  combo.SetReadOnly(true);
  EXPECT_FALSE(combo.keyButton->HasFlag(ZControlFlag::Visible));
  EXPECT_TRUE(combo.menuButton->HasFlag(ZControlFlag::Visible));
}

TEST_F(ZComboEditTest, TheDescriptionGivesTheItems) {
  ZComboEdit& combo = Combo();
  ZXMLItem node(ZString("comboedit"));
  node.SetAttribute(ZXMLKey("text"), ZVariant(ZString("x")));
  combo.LoadFromDescription(node);
  EXPECT_EQ(node.FindSubItem(ZString("items")), nullptr);  // the description is left as it was
  EXPECT_TRUE(combo.Items().empty());
  EXPECT_EQ(combo.Menu().GetCount(), 0);

  ZXMLItem* items = node.AddSubItem(ZString("items"));
  items->AddSubItem(ZString("item"))->SetAttribute(ZXMLKey("text"), ZVariant(ZString("One")));
  items->AddSubItem(ZString("item"))->SetAttribute(ZXMLKey("text"), ZVariant(ZString("Two")));
  combo.LoadFromDescription(node);
  EXPECT_EQ(combo.Items(), (std::vector<ZString>{ZString("One"), ZString("Two")}));
  EXPECT_EQ(combo.Menu().GetCount(), 2);
  // An item without "text" throws and keeps the items.
  items->AddSubItem(ZString("item"));
  EXPECT_THROW(combo.LoadFromDescription(node), ZException);
  EXPECT_EQ(combo.Items().size(), 2u);

  ZXMLItem help;
  combo.StoreHelp(help);
  ZXMLItem* last = nullptr;
  for (ZXMLItem* it = help.FirstSubItem(); it != nullptr; it = it->NextSibling()) last = it;
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Value().ToString().ToUtf8(),
            "<control>Up or Down key</control> or a click on the button shows the menu.");
}

}  // namespace

namespace {

TEST_F(ZComboEditTest, TheCreatorsBuildTheEditsFromTheirElements) {
  ZInstalledRegistry installed;
  RegisterEditCreators(installed.registry);
  auto description = ParseDescription(
      R"(<panel><edit text="abc" maxlength="2"/><multilineedit/>)"
      R"(<comboedit text="x"><items><item text="One"/></items></comboedit></panel>)");
  const size_t before = main->children.size();
  installed.registry.CreateChildren(*main, *description, false);
  ASSERT_EQ(main->children.size(), before + 3);
  auto* edit = dynamic_cast<ZEdit*>(main->children[before]);
  auto* multi = dynamic_cast<ZEdit*>(main->children[before + 1]);
  auto* combo = dynamic_cast<ZComboEdit*>(main->children[before + 2]);
  ASSERT_TRUE(edit != nullptr && multi != nullptr && combo != nullptr);
  // "maxlength" is read before "text", which keeps a longer text.
  EXPECT_EQ(edit->GetText(), ZString("abc"));
  EXPECT_EQ(edit->GetMaxLength(), 2);
  EXPECT_NE(edit->keyButton, nullptr);
  EXPECT_FALSE(edit->IsMultiLine());
  EXPECT_TRUE(multi->IsMultiLine());
  EXPECT_EQ(multi->layoutRatio.y, 100);
  EXPECT_EQ(multi->minimalLineCount, 5);
  EXPECT_EQ(combo->Items(), std::vector<ZString>{ZString("One")});
  EXPECT_EQ(combo->GetText(), ZString("x"));
}

}  // namespace
