#include "widgets/dialogs/ZEditDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/ZButtonBase.h"
#include "tests/gui/ZWindowsFixture.h"
#include "widgets/controls/ZEdit.h"

namespace {

constexpr uint32_t kEnterKey = 13;
constexpr uint32_t kEscapeKey = 27;

// Drives the open edit dialog on the nested loop: each step runs on a later GUI tick with the
// newest modal edit dialog.
class ZEditDialogTest : public ZWindowsTest {
 protected:
  using Step = std::function<void(ZEditDialog&)>;

  void SetUp() override {
    ZWindowsTest::SetUp();
    main = &Window("main");
    main->ShowWindow();
  }
  void TearDown() override {
    if (timer_ >= 0) system.Timers().Remove(timer_);
    ZWindowsTest::TearDown();
  }

  void Script(std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    if (timer_ >= 0) system.Timers().Remove(timer_);
    timer_ = system.Timers().Add(5, [this] {
      const auto& open = module->Windows().OpenWindows();
      for (auto it = open.rbegin(); it != open.rend(); ++it) {
        auto* dialog = dynamic_cast<ZEditDialog*>(*it);
        if (dialog == nullptr || !dialog->HasFlag(ZControlFlag::ModalWindow)) continue;
        if (next_ < steps_.size()) steps_[next_++](*dialog);
        return;
      }
    }, fake.NowMs());
  }
  void Key(ZEditDialog& dialog, uint32_t key) {
    for (auto kind : {platform::NativeEventKind::KeyDown, platform::NativeEventKind::KeyUp}) {
      platform::NativeEvent event;
      event.kind = kind;
      event.window = Handle(dialog);
      event.key = key;
      fake.Queue(event);
    }
  }
  static void Type(ZEdit& edit, const std::u16string& text) {
    for (char16_t c : text) {
      ZInputEvent e;
      e.type = ZInputEvent::kCharacter;
      e.character = c;
      edit.OnEvent(e);
    }
  }
  static Step TypeInto(bool info, std::u16string text) {
    return [info, text](ZEditDialog& d) { Type(info ? *d.infoEdit : *d.edit, text); };
  }
  Step Press(uint32_t key) {
    return [this, key](ZEditDialog& d) { Key(d, key); };
  }
  static Step Click(bool ok) {
    return [ok](ZEditDialog& d) { (ok ? d.okButton : d.cancelButton)->Click({}); };
  }

  ZLoggedControl* main = nullptr;

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
  int32_t timer_ = -1;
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
            readOnly = d.edit->IsReadOnly() && d.edit->IsMultiLine();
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
  dialog->resultEvent.AddListener(gone.get(), &ResultListener::On);
  dialog->resultEvent.AddListener(&second, &ResultListener::On);
  gone.reset();
  // Shown without a modal loop: the call has returned with the dialog open.
  Type(*dialog->edit, u"b");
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
