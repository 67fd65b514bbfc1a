#include "widgets/dialogs/ZEditDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/ZButtonBase.h"
#include "tests/widgets/controls/ZEditFixture.h"
#include "tests/widgets/dialogs/ZModalScriptFixture.h"
#include "widgets/controls/ZEdit.h"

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
    return [info, text](ZEditDialog& d) { TypeText(info ? *d.infoEdit : *d.edit, text); };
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
  TypeText(*dialog->edit, u"b");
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
