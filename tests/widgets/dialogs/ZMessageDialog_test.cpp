#include "widgets/dialogs/ZMessageDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/ZButtonBase.h"
#include "tests/widgets/dialogs/ZModalScriptFixture.h"
#include "widgets/controls/ZStatic.h"

namespace {

constexpr uint32_t kEnter = 13;
constexpr uint32_t kEscape = 27;
constexpr uint8_t kSingleLine = 24;

class ZMessageDialogTest : public ZModalScriptTest<ZMessageDialog> {
 protected:
  void SetUp() override {
    ZModalScriptTest::SetUp();
    main = &Window("main");
    main->ShowWindow();
  }
  static Step Press(int32_t index) {
    return [index](ZMessageDialog& box) { box.buttons.at(static_cast<size_t>(index))->Click({}); };
  }

  ZLoggedControl* main = nullptr;
};

TEST_F(ZMessageDialogTest, ALongMessageWrapsAt800AndAShortOneKeepsItsWidth) {
  std::string longText;
  while (longText.size() < 2000) longText += "overload ";
  struct Case {
    std::string text;
    bool wraps;
  } cases[] = {{longText, true}, {"Saved.", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 10));
    const ZCaptionRef message = ZCaptionRef::FromString(ZString::FromUtf8(c.text), kSingleLine);
    int32_t width = 0;
    int32_t messageWidth = 0;
    uint8_t shownFlags = 0;
    ZString title;
    Script({[&](ZMessageDialog& box) {
      width = box.size.x;
      messageWidth = box.message->size.x;
      shownFlags = box.message->GetCaptionRef().Get().TextFlags;
      title = box.titleText;
      box.buttons[0]->Click({});
    }});
    ZMessageDialog::ShowInformation(main, message);
    EXPECT_EQ(title.ToUtf8(), "Information");
    EXPECT_EQ(shownFlags, 8);
    EXPECT_EQ(message.Get().TextFlags, kSingleLine);
    EXPECT_EQ(message.UseCount(), 1);
    if (c.wraps) {
      EXPECT_EQ(width, 800);
    } else {
      // The text is narrower than the message area's minimum, inside borders of 10.
      EXPECT_EQ(messageWidth, ZMessageDialog::kMinMessageWidth);
      EXPECT_EQ(width, ZMessageDialog::kMinMessageWidth + 20);
    }
  }
}

TEST_F(ZMessageDialogTest, AQuestionAnswersYesOnlyByYesAndIgnoresEscape) {
  struct Case {
    const char* name;
    bool defaultYes;
    std::vector<uint32_t> keys;  // 0: the window's close
    bool answer;
  } cases[] = {
      {"Enter on default No", false, {kEnter}, false},
      {"Enter on default Yes", true, {kEnter}, true},
      {"Escape, then close", true, {kEscape, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Step> steps;
    bool openAfterEscape = false;
    for (uint32_t key : c.keys) {
      steps.push_back([&, key](ZMessageDialog& box) {
        if (key == 0) {
          openAfterEscape = box.HasFlag(ZControlFlag::ModalWindow);
          CloseWindow(box);
        } else {
          Key(box, key);
        }
      });
    }
    Script(steps);
    EXPECT_EQ(ZMessageDialog::AskQuestion(main, ZCaptionRef::FromText("Overwrite?", 24),
                                          c.defaultYes),
              c.answer);
    if (c.keys.size() > 1) {
      EXPECT_TRUE(openAfterEscape);
    }
  }
  Script({Press(0)});
  EXPECT_TRUE(ZMessageDialog::AskQuestion(main, ZCaptionRef::FromText("Overwrite?", 24), false));
}

TEST_F(ZMessageDialogTest, AChoiceAnswersTheButtonsResultAndZeroWhenClosed) {
  const ZCaptionRef captions[] = {ZCaptionRef::FromText("Save", 24),
                                  ZCaptionRef::FromText("Discard", 24),
                                  ZCaptionRef::FromText("Cancel", 24)};
  struct Case {
    const char* name;
    Step step;
    int32_t answer;
  } cases[] = {
      {"closed", [&](ZMessageDialog& box) { CloseWindow(box); }, 0},
      {"Escape", [&](ZMessageDialog& box) { Key(box, kEscape); }, 0},
      {"second button", Press(1), 2},
      {"Enter on the default third", [&](ZMessageDialog& box) { Key(box, kEnter); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string names;
    Script({[&](ZMessageDialog& box) {
      for (int32_t i = 0; i < box.count; ++i) {
        names += box.buttons[static_cast<size_t>(i)]->id.ToUtf8() + " ";
      }
      c.step(box);
    }});
    EXPECT_EQ(ZMessageDialog::AskChoice(main, ZCaptionRef::FromText("Unsaved changes", 24),
                                        captions[0], captions[1], captions[2], 2),
              c.answer);
    EXPECT_EQ(names, "Button0 Button1 Button2 ");
  }
}

TEST_F(ZMessageDialogTest, TheErrorBoxShowsTheArrowOverABusyCursorAndNestedBoxesCloseInOrder) {
  module->Windows().BeginBusyCursor();
  std::vector<std::string> order;
  int32_t cursorInside = 0;
  int32_t icon = 0;
  Script({[&](ZMessageDialog& outer) {
            cursorInside = module->Windows().GetCursorOverride();
            icon = outer.buttons[0]->GetCaptionRef().Get().ImageNumber;
            ZMessageDialog::ShowInformation(&outer, ZCaptionRef::FromText("Inner", 24));
            order.push_back("inner returned");
            outer.buttons[0]->Click({});
          },
          [&](ZMessageDialog& inner) {
            order.push_back(inner.titleText.ToUtf8());
            inner.buttons[0]->Click({});
          }});
  ZMessageDialog::ShowError(main, ZCaptionRef::FromText("Disk full", 24));
  order.push_back("outer returned");
  EXPECT_EQ(cursorInside, -1);
  EXPECT_EQ(icon, ZMessageDialog::kErrorIcon);
  EXPECT_EQ(module->Windows().GetCursorOverride(), 1);
  EXPECT_EQ(order, (std::vector<std::string>{"Information", "inner returned", "outer returned"}));
  module->Windows().EndBusyCursor();
}

TEST_F(ZMessageDialogTest, AFailureWhileBuildingDestroysThePartialBoxAndReachesTheCaller) {
  const size_t windowsBefore = fake.OwnWindowCount();
  const size_t openBefore = module->Windows().OpenWindows().size();
  ZCaptionRef failing = ZCaptionRef::FromText("x", 24);
  failing.Modify().TextCallback = []() -> ZString {
    throw ZException(ZString(), "no text", ZException::kGeneral);
  };
  EXPECT_THROW(ZMessageDialog::ShowError(main, failing), ZException);
  EXPECT_EQ(fake.OwnWindowCount(), windowsBefore);
  EXPECT_EQ(module->Windows().OpenWindows().size(), openBefore);
  EXPECT_EQ(stepsRun, 0u);
}

TEST_F(ZMessageDialogTest, ABoxWithoutANativeWindowAnswersNothingChosen) {
  ZMessageDialog box(main, ZString("Question"), ZCaptionRef::FromText("?", 24), 3, 0);
  box.UnregisterWindow();
  box.SetNativeRecord(nullptr);
  EXPECT_EQ(box.Run(), 0);
}

TEST_F(ZMessageDialogTest, TheViewerAnswersOkOrCancelWithTheCallersCaptions) {
  struct Case {
    const char* name;
    bool twoButtons;
    const char* pressed;
    bool answer;
  } cases[] = {{"Find", true, "Find", true}, {"Cancel", true, "Cancel", false},
               {"Close", false, "Close", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string seen;
    ZPoint minimal;
    int32_t timer = system.Timers().Add(
        5,
        [&] {
          for (ZControl* w : module->Windows().OpenWindows()) {
            if (w->id.ToUtf8() != "help" || !w->HasFlag(ZControlFlag::ModalWindow)) continue;
            seen = w->titleText.ToUtf8();
            minimal = w->minClientSize;
            for (ZControl* child : w->children) {
              auto* button = dynamic_cast<ZButton*>(child);
              if (button != nullptr && button->GetCaptionRef().GetText().ToUtf8() == c.pressed) {
                button->Click({});
                return;
              }
            }
          }
        },
        fake.NowMs());
    EXPECT_EQ(ZMessageDialog::ShowViewer(main, ZCaptionRef::FromText("Missing: a.png", 24),
                                         ZString(), c.twoButtons,
                                         ZCaptionRef::FromText(c.twoButtons ? "Find" : "", 24)),
              c.answer);
    system.Timers().Remove(timer);
    EXPECT_EQ(seen, "Information");
    EXPECT_EQ(minimal, (ZPoint{500, 250}));
  }
}

}  // namespace
