#include "widgets/dialogs/ZEditDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/ZButtonBase.h"
#include "tests/widgets/controls/ZEditFixture.h"
#include "tests/widgets/dialogs/ZModalScriptFixture.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZPanel.h"

namespace {

constexpr uint32_t kEnterKey = 13;
constexpr uint32_t kEscapeKey = 27;

class ZEditDialogTest : public ZModalScriptTest<ZEditDialog> {
 protected:
  void SetUp() override {
    ZModalScriptTest::SetUp();
    main = &Window("main");
    main->ShowWindow();
  }
  static Step TypeInto(bool info, std::u16string text) {
    return [info, text](ZEditDialog& d) { TypeText(info ? *d.infoEdit : *d.textEdit, text); };
  }
  Step Press(uint32_t key) {
    return [this, key](ZEditDialog& d) { Key(d, key); };
  }
  static Step Click(bool ok) {
    return [ok](ZEditDialog& d) { (ok ? d.okButton : d.cancelButton)->Click({}); };
  }

  ZLoggedControl* main = nullptr;
};

TEST_F(ZEditDialogTest, OnlyOkGivesTheTextBack) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool result;
    const char* text;
  } cases[] = {
      {"Cancel", {TypeInto(false, u"new"), Click(false)}, false, "old"},
      {"Escape", {TypeInto(false, u"new"), Press(kEscapeKey)}, false, "old"},
      // The whole text was selected: typing replaced it, and Enter presses Ok.
      {"Enter", {TypeInto(false, u"new"), Press(kEnterKey)}, true, "new"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZString text("old");
    Script(c.steps);
    EXPECT_EQ(ZEditDialog::Edit(main, ZString("Name"), text, true), c.result);
    EXPECT_EQ(text.ToUtf8(), c.text);
  }
}

TEST_F(ZEditDialogTest, BothTextsOfTheInfoDialogChangeTogether) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "Ok" : "Cancel");
    ZString text("name");
    ZString info("about");
    std::string caption;
    Script({TypeInto(false, u"N"), TypeInto(true, u"!"),
            [&caption](ZEditDialog& d) { caption = d.infoEdit->titleText.ToUtf8(); },
            Click(ok)});
    EXPECT_EQ(ZEditDialog::EditWithInfo(main, ZString("Preset"), text, ZString("Info"), info, true),
              ok);
    EXPECT_EQ(caption, "Info");
    EXPECT_EQ(text.ToUtf8(), ok ? "N" : "name");
    EXPECT_EQ(info.ToUtf8(), ok ? "!about" : "about");
  }
}

TEST_F(ZEditDialogTest, TheViewerIsReadOnlyWithoutCancel) {
  bool readOnly = false;
  bool hasCancel = true;
  ZString id;
  Script({TypeInto(false, u"x"), [&](ZEditDialog& d) {
            readOnly = d.textEdit->IsReadOnly() && d.textEdit->IsMultiLine();
            hasCancel = d.cancelButton != nullptr;
            id = d.id;
            d.okButton->Click({});
          }});
  const ZString text("long text");
  ZEditDialog::ShowMultiLine(main, ZString("Log"), text);
  EXPECT_TRUE(readOnly);
  EXPECT_FALSE(hasCancel);
  EXPECT_EQ(id.ToUtf8(), "EditDialogMultiLine");
  EXPECT_EQ(text.ToUtf8(), "long text");
}

ZControl* ChildNamed(const ZControl& parent, const char* name) {
  for (ZControl* child : parent.children) {
    if (child->id.ToUtf8() == name) return child;
  }
  return nullptr;
}

TEST_F(ZEditDialogTest, TheConstructorBuildsEachMode) {
  struct Case {
    const char* name;
    int32_t kind;
    bool viewer;
    bool masked;
    bool cancel;
    const char* title;
    bool info;
    bool keyboard;
    ZPoint textMinimum;
    int32_t textStretch;
  } cases[] = {
      {"single line", ZEditDialog::kSingleLine, false, false, false, "Name", false, true, {0, 0},
       0},
      {"password", ZEditDialog::kSingleLine, false, true, true, "Key", false, true, {0, 0}, 0},
      // The single-line dialog keeps its keyboard even as a viewer.
      {"single-line viewer", ZEditDialog::kSingleLine, true, false, false, "", false, true,
       {0, 0}, 0},
      {"multi-line", ZEditDialog::kMultiLine, false, false, true, "Notes", false, true,
       {200, 200}, 100},
      {"viewer", ZEditDialog::kMultiLine, true, false, false, "Log", false, false, {200, 200},
       100},
      {"with info", ZEditDialog::kWithInfo, false, false, true, "Preset", true, true, {20, 20}, 0},
      {"info viewer", ZEditDialog::kWithInfo, true, false, false, "", true, false, {20, 20}, 0},
  };
  const ZCharFilter& digits = ZCharFilter::Integer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZEditDialog d(main, ZString("EditDialog"), ZString::FromUtf8(c.title), ZString("12"),
                  c.cancel, &digits, c.masked, c.kind, c.viewer);
    ASSERT_TRUE(d.IsTopLevel());
    EXPECT_EQ(d.ownerWindow, main);
    EXPECT_EQ(d.captionType == 0, *c.title == 0);

    EXPECT_EQ(d.textEdit->id.ToUtf8(), "Editor");
    EXPECT_EQ(d.textEdit->GetText().ToUtf8(), "12");
    EXPECT_EQ(d.textEdit->IsMultiLine(), c.kind == ZEditDialog::kMultiLine);
    EXPECT_EQ(d.textEdit->minClientSize, c.textMinimum);
    EXPECT_EQ(d.textEdit->layoutRatio.y, c.textStretch);
    EXPECT_EQ(d.textEdit->layoutBorder, (ZPoint{5, 5}));
    EXPECT_EQ(d.textEdit->IsReadOnly(), c.viewer);
    EXPECT_EQ(d.textEdit->showChar, c.masked ? u'#' : 0);
    if (!c.viewer) {
      int32_t first = -1;
      int32_t last = -1;
      ASSERT_TRUE(d.textEdit->HasSelection());
      d.textEdit->GetSelection(first, last);
      EXPECT_EQ(first, 0);
      EXPECT_EQ(last, 1);
    }
    EXPECT_TRUE(d.textEdit->IsFocused());

    ASSERT_EQ(d.infoEdit != nullptr, c.info);
    if (c.info) {
      EXPECT_EQ(d.infoEdit->id.ToUtf8(), "Editor");
      EXPECT_EQ(d.infoEdit->GetText().ToUtf8(), "12");
      EXPECT_TRUE(d.infoEdit->IsMultiLine());
      EXPECT_EQ(d.infoEdit->minClientSize, (ZPoint{200, 200}));
      EXPECT_EQ(d.infoEdit->layoutRatio.y, 100);
      EXPECT_EQ(&d.infoEdit->GetFilter(), &digits);
    }

    ZControl* keyboard = ChildNamed(d, "Keyboard");
    ASSERT_EQ(keyboard != nullptr, c.keyboard);
    ASSERT_EQ(d.spacer != nullptr, c.keyboard);
    if (c.keyboard) {
      EXPECT_EQ(&d.textEdit->GetFilter(), &digits);
      EXPECT_EQ(d.spacer->layoutRatio.y, 0);
      EXPECT_EQ(d.primaryChild == keyboard, c.kind == ZEditDialog::kSingleLine);
    }

    // The viewer is at least a quarter of the 1920-wide work area and keeps its size.
    EXPECT_EQ(d.minClientSize.x, c.viewer ? 480 : 0);
    EXPECT_EQ(d.HasFlag(ZControlFlag::SaveWindowSize), c.viewer);
    EXPECT_FALSE(d.HasFlag(ZControlFlag::SaveSubControlState));

    // Laid out: the buttons 8 pixels below the last control of the contents, the keyboard under
    // the edits.
    d.ShowWindow();
    ZEdit* lowestEdit = c.info ? d.infoEdit : d.textEdit;
    const auto outerBottom = [](const ZControl& control) {
      return control.windowPosition.y + control.size.y + control.effectiveLayoutBorder.y;
    };
    const ZControl& last = d.spacer != nullptr ? static_cast<ZControl&>(*d.spacer) : *lowestEdit;
    EXPECT_GE(d.okButton->windowPosition.y - d.okButton->effectiveLayoutBorder.y - outerBottom(last),
              8);
    if (keyboard != nullptr) {
      EXPECT_GE(keyboard->windowPosition.y, outerBottom(*lowestEdit));
      EXPECT_LE(outerBottom(*keyboard), d.spacer->windowPosition.y);
      EXPECT_GT(keyboard->size.y, 0);
    }
    if (c.info) {
      EXPECT_GE(d.infoEdit->windowPosition.y, outerBottom(*d.textEdit));
    }

    EXPECT_EQ(d.okButton->modalValue, 1);
    EXPECT_TRUE(d.okButton->buttonFlags & ZButton::kDefaultButton);
    EXPECT_GE(d.okButton->minClientSize.y, 24);
    ASSERT_EQ(d.cancelButton != nullptr, c.cancel);
    if (c.cancel) {
      EXPECT_EQ(d.cancelButton->modalValue, 2);
    }
  }
}

TEST_F(ZEditDialogTest, OnlyTheViewerRemembersItsSize) {
  for (bool viewer : {true, false}) {
    SCOPED_TRACE(viewer ? "viewer" : "editor");
    const ZString id("EditDialogSizeTest");
    auto open = [&] {
      return std::make_unique<ZEditDialog>(main, id, ZString("Log"), ZString("text"), false,
                                           nullptr, false, ZEditDialog::kMultiLine, viewer);
    };
    auto first = open();
    const std::string path = first->GetStateFilePath().ToUtf8();
    std::filesystem::remove(path);
    first->ShowWindow();
    const ZPoint laidOut = first->size;
    const ZPoint wider{laidOut.x + 120, laidOut.y + 60};
    first->ResizeTo(wider.x, wider.y);
    first->UpdateNativeWindowSize();
    first->modalResult = 1;
    first->HideWindow();
    first.reset();

    auto second = open();
    second->ShowWindow();
    EXPECT_EQ(second->size, viewer ? wider : laidOut);
    second.reset();
    std::filesystem::remove(path);
  }
}

TEST_F(ZEditDialogTest, OkEndsTheLoopWithOneAndCancelWithTwo) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "Ok" : "Cancel");
    Script({Click(ok)});
    ZEditDialog d(main, ZString("EditDialog"), ZString("Name"), ZString(), true, nullptr, false,
                  ZEditDialog::kSingleLine, false);
    EXPECT_EQ(d.ShowModal(), ok ? 1 : 2);
  }
}

struct ChangeLog : ZEventLinks {
  std::vector<ZControl*> sources;
  void On(ZControlEventPayload* payload) { sources.push_back(payload->control); }
};

TEST_F(ZEditDialogTest, BothEditsReportThroughTheDialog) {
  ZEditDialog d(main, ZString("EditDialogWithInfo"), ZString("Preset"), ZString(), true, nullptr,
                false, ZEditDialog::kWithInfo, false);
  ChangeLog changes;
  d.changeEvents[0].AddListener(&changes, &ChangeLog::On);
  // The edit's post, then the dialog's.
  TypeText(*d.textEdit, u"a");
  Tick();
  Tick();
  TypeText(*d.infoEdit, u"b");
  Tick();
  Tick();
  EXPECT_EQ(changes.sources, (std::vector<ZControl*>{d.textEdit, d.infoEdit}));
}

TEST_F(ZEditDialogTest, AControlParentGetsThePopupBelowItShown) {
  ZLoggedControl anchor(main, "anchor");
  anchor.windowPosition = {10, 20};
  anchor.size = {100, 30};
  fake.SetCursorScreenPos(300, 400);
  ZEditDialog popup(&anchor, ZString("EditDialog"), ZString("Name"), ZString(), false, nullptr,
                    false, ZEditDialog::kSingleLine, false);
  ZPoint screen;
  ZPoint inWindow;
  system.GetCursorPos(screen);
  system.GetCursorPosInWindow(inWindow, *main);
  const ZPoint origin{screen.x - inWindow.x, screen.y - inWindow.y};
  EXPECT_EQ(popup.ownerWindow, main);
  EXPECT_TRUE(Shown(popup));
  EXPECT_FALSE(popup.HasFlag(ZControlFlag::SaveWindowPos));
  const ZPoint at = popup.position;
  EXPECT_EQ(at.x + popup.OccupiedSize().x / 2, origin.x + 10 + 50);
  EXPECT_EQ(at.y, origin.y + 20 + 30);
  // The modal run keeps the place.
  Script({Click(true)});
  EXPECT_EQ(popup.ShowModal(), 1);
  EXPECT_EQ(popup.position, at);

  // For a window the dialog waits for its caller to show it.
  ZEditDialog placed(main, ZString("EditDialog"), ZString("Name"), ZString(), false, nullptr,
                     false, ZEditDialog::kSingleLine, false);
  EXPECT_FALSE(Shown(placed));
  EXPECT_TRUE(placed.HasFlag(ZControlFlag::MoveToScreenCenter));
}

struct ResultListener : ZEventLinks {
  std::vector<std::string> texts;
  bool throws = false;
  void On(ZDialogEventPayload* payload) {
    texts.push_back(payload->text->ToUtf8());
    if (throws) throw std::runtime_error("listener failed");
  }
};

TEST_F(ZEditDialogTest, AModelessDialogReportsOnceToLiveListeners) {
  ResultListener first;
  first.throws = true;
  ResultListener second;
  auto gone = std::make_unique<ResultListener>();
  ZEditDialog* dialog = ZEditDialog::ShowModeless(main, ZString("Rename"), ZString("a"), &first,
                                                  &ResultListener::On, true);
  dialog->accepted.AddListener(gone.get(), &ResultListener::On);
  dialog->accepted.AddListener(&second, &ResultListener::On);
  gone.reset();
  // Shown without a modal loop: the call has returned with the dialog open.
  TypeText(*dialog->textEdit, u"b");
  dialog->okButton->Click({});
  Tick();
  EXPECT_EQ(first.texts, std::vector<std::string>{"b"});
  EXPECT_EQ(second.texts, std::vector<std::string>{"b"});

  // Cancel informs nobody.
  ResultListener third;
  ZEditDialog* cancelled = ZEditDialog::ShowModeless(main, ZString("Rename"), ZString("a"),
                                                     &third, &ResultListener::On, true);
  cancelled->cancelButton->Click({});
  Tick();
  EXPECT_TRUE(third.texts.empty());
  delete dialog;
  delete cancelled;
}

}  // namespace
