#include "widgets/controls/ZKeyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/ZButtonBase.h"
#include "tests/widgets/controls/ZEditFixture.h"

namespace {

class ZKeyboardTest : public ZEditFixture {
 protected:
  // The key of the character or key code (its user data).
  static ZButton* FindKey(ZControl& control, int64_t code) {
    for (ZControl* child : control.children) {
      auto* button = dynamic_cast<ZButton*>(child);
      if (button != nullptr &&
          static_cast<int64_t>(button->extensions.GetValue(ZControl::kHandlerValueTag, 0)) == code &&
          button->extensions.Find(ZControl::kHandlerValueTag) != nullptr) {
        return button;
      }
      if (ZButton* inner = FindKey(*child, code)) return inner;
    }
    return nullptr;
  }
  static void Press(ZKeyboard& keyboard, const std::string& keys) {
    for (char c : keys) {
      ZButton* key = FindKey(keyboard, c == ' ' ? 32 : static_cast<unsigned char>(c));
      ASSERT_NE(key, nullptr) << c;
      key->Click({});
      ZEventQueue::Global().ExecutePendingEvents();
    }
  }
};

TEST_F(ZKeyboardTest, CharacterKeysCapitaliseSentenceStarts) {
  ZEdit& edit = Edit("");
  std::unique_ptr<ZKeyboard> keyboard = edit.CreateKeyboard(main);
  Press(*keyboard, "HELLO. WORLD");
  EXPECT_EQ(edit.GetText().ToUtf8(), "Hello. World");
  // A digit decides like a letter.
  edit.SetText(ZString("3 "));
  edit.caret = 2;
  Press(*keyboard, "A");
  EXPECT_EQ(edit.GetText().ToUtf8(), "3 a");
  // Without auto-capitals the caps flag decides.
  keyboard->autoCapitalise = 0;
  edit.SetText(ZString());
  edit.caret = 0;
  Press(*keyboard, "Q");
  keyboard->caps = 1;
  Press(*keyboard, "Q");
  EXPECT_EQ(edit.GetText().ToUtf8(), "qQ");
}

TEST_F(ZKeyboardTest, TheFilterChoosesTheBlocksAndDisablesKeys) {
  struct Case {
    const char* name;
    const ZCharFilter* filter;
    bool multiLine;
    bool letters, numbers, pointEnabled, tabAndEnter;
  } cases[] = {
      {"integer", &ZCharFilter::Integer, false, false, true, false, false},
      {"float", &ZCharFilter::Decimal, false, false, true, true, false},
      {"no filter", nullptr, false, true, true, true, false},
      {"multi-line", nullptr, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZKeyboard keyboard(main, ZString("Keyboard"), c.filter, c.multiLine);
    EXPECT_EQ(keyboard.FindDescendant(ZString("Letters")) != nullptr, c.letters);
    ZControl* numbers = keyboard.FindDescendant(ZString("Numbers"));
    ASSERT_EQ(numbers != nullptr, c.numbers);
    EXPECT_EQ(numbers->minClientSize.x, c.letters ? 0 : 150);
    EXPECT_EQ(FindKey(*numbers, '.')->HasFlag(ZControlFlag::Enabled), c.pointEnabled);
    EXPECT_NE(keyboard.FindDescendant(ZString("BackSpace")), nullptr);
    EXPECT_NE(keyboard.FindDescendant(ZString("Delete")), nullptr);
    EXPECT_EQ(keyboard.FindDescendant(ZString("Tab")) != nullptr, c.tabAndEnter);
    EXPECT_EQ(keyboard.FindDescendant(ZString("Enter")) != nullptr, c.tabAndEnter);
    EXPECT_EQ(keyboard.enterImage.Width(), 24);
    EXPECT_EQ(keyboard.backSpaceImage.Width(), 20);
  }
}

TEST_F(ZKeyboardTest, SpecialKeysSendKeyStrokes) {
  ZEdit& edit = Edit("ab", true, {200, 100});
  edit.caret = 2;
  std::unique_ptr<ZKeyboard> keyboard = edit.CreateKeyboard(main);
  // Tab inserts a tab instead of moving the focus; Enter a line feed; BackSpace erases.
  for (const char* name : {"Tab", "Enter", "BackSpace"}) {
    static_cast<ZButton*>(keyboard->FindDescendant(ZString::FromUtf8(name)))->Click({});
    ZEventQueue::Global().ExecutePendingEvents();
  }
  EXPECT_EQ(edit.GetText(), ZString(u"ab\t"));
}

TEST_F(ZKeyboardTest, TheKeyboardWindowEditsACopyAndGivesItBackOnClose) {
  auto* edit = new ZEdit(main, ZString("edit"), ZString("draft"), true);  // main owns it
  edit->changeEvents[0].AddListener(&posts, &ZPostCounter::On<ZControlEventPayload>);
  edit->onEnter.AddListener(&posts, &ZPostCounter::On<ZControlEventPayload>);
  ASSERT_NE(edit->keyButton, nullptr);
  edit->keyButton->Click({});
  ZEventQueue::Global().ExecutePendingEvents();
  ASSERT_NE(edit->KeyboardWindow(), nullptr);
  ZEdit* typing = edit->TypingEdit();
  ASSERT_NE(typing, nullptr);
  EXPECT_EQ(typing->id, ZString("Edit"));
  EXPECT_EQ(typing->GetText(), ZString("draft"));
  EXPECT_EQ(typing->keyButton, nullptr);
  typing->caret = 5;
  Type(*typing, u"s");
  EXPECT_EQ(edit->GetText(), ZString("draft"));
  posts.Take();
  static_cast<ZButton*>(edit->KeyboardWindow()->FindDescendant(ZString("Close")))->Click({});
  ZEventQueue::Global().ExecutePendingEvents();  // the window's notification
  EXPECT_EQ(posts.Take(), 2);  // the change and the enter
  EXPECT_EQ(edit->GetText(), ZString("drafts"));
  // Read-only hides the key button.
  edit->SetReadOnly(true);
  EXPECT_FALSE(edit->keyButton->HasFlag(ZControlFlag::Visible));
}

}  // namespace
