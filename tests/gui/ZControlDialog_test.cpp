#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/ZButtonBase.h"
#include "gui/ZControlList.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "ZWindowsFixture.h"

namespace {

using ZDialogRows = ZWindowsTest;

std::string TextOf(const ZButton& button) { return button.GetCaptionRef().Get().Text.ToUtf8(); }

bool IsDefault(const ZButton& button) {
  return (button.buttonFlags & ZButton::kDefaultButton) != 0 && button.fontIndex == 1;
}

TEST_F(ZDialogRows, OkCancelRowsMakeTheChosenButtonTheDefaultAndComeFirst) {
  for (int32_t index : {0, 1, 2}) {
    SCOPED_TRACE(index);
    ZLoggedControl& dialog = Window("dialog");
    auto* grid = new ZGridLayout(dialog, 2);
    ZButton* ok = nullptr;
    ZButton& cancel = dialog.AttachOkCancelButtons(index, &ok, ZCaptionRef(), ZCaptionRef());
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(TextOf(*ok), "Ok");
    EXPECT_EQ(TextOf(cancel), "Cancel");
    EXPECT_EQ(ok->valueWord, 1u);
    EXPECT_EQ(cancel.valueWord, 2u);
    EXPECT_EQ(ok->minClientSize.y, 24);
    EXPECT_TRUE(ok->id.IsEmpty());
    EXPECT_EQ(IsDefault(*ok), index == 0);
    EXPECT_EQ(IsDefault(cancel), index == 1);
    std::vector<ZControl*> defaults;
    if (index == 0) defaults = {ok};
    if (index == 1) defaults = {&cancel};
    EXPECT_EQ(dialog.dialogButtons, defaults);
    ASSERT_EQ(dialog.layouts.size(), 2u);
    auto* row = dynamic_cast<ZSideLayout*>(dialog.layouts[0].get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Controls(), (std::vector<ZControl*>{ok, &cancel}));
    EXPECT_EQ(dialog.layouts[1].get(), grid);
  }
}

TEST_F(ZDialogRows, AGivenCaptionReplacesTheTextOnlyWhenItShowsSomething) {
  ZLoggedControl& dialog = Window("dialog");
  ZCaptionRef icon;
  icon.Modify().ContentFlags = ZCaption::kHasImage;
  ZButton* ok = nullptr;
  ZButton& cancel =
      dialog.AttachOkCancelButtons(0, &ok, ZCaptionRef::FromString(ZString(), 24), icon);
  EXPECT_EQ(TextOf(*ok), "Ok");
  // The button shows its own centred copy of the given caption.
  EXPECT_EQ(cancel.GetCaptionRef().Get().ContentFlags, ZCaption::kHasImage);
  EXPECT_TRUE(TextOf(cancel).empty());
  ZLoggedControl& info = Window("info");
  ZButton& close = info.AttachCloseButton(ZCaptionRef::FromString(ZString("Done"), 24));
  EXPECT_EQ(TextOf(close), "Done");
  EXPECT_EQ(close.valueWord, 1u);
  EXPECT_TRUE(IsDefault(close));
  info.DeleteLayouts();
  EXPECT_TRUE(info.layouts.empty());
}

TEST_F(ZDialogRows, HidingMovesTheFocusAndTheLabelAndShowingNeedsShowable) {
  ZLoggedControl& w = Window("w", nullptr, {300, 200});
  ZControl* controls[3];
  const char* names[] = {"a", "b", "c"};
  for (int32_t i = 0; i < 3; ++i) {
    controls[i] = new ZLoggedControl(&w, names[i]);
    controls[i]->size = {40, 20};
    controls[i]->SetFlag(ZControlFlag::TabStop, true);
    controls[i]->SetFlag(ZControlFlag::HitTestable, true);
  }
  auto* label = new ZLoggedControl(&w, "label");
  controls[0]->attachedLabel = label;
  w.BuildFocusOrder();
  controls[0]->SetFocus();
  // Before the window is laid out only the flags change.
  EXPECT_TRUE(controls[0]->SetVisible(false));
  EXPECT_FALSE(label->HasFlag(ZControlFlag::Visible));
  EXPECT_EQ(w.focusedControl, controls[0]);
  EXPECT_FALSE(controls[0]->SetVisible(false));
  EXPECT_TRUE(controls[0]->SetVisible(true));
  EXPECT_TRUE(label->HasFlag(ZControlFlag::Visible));
  w.SetFlag(ZControlFlag::WindowLaidOut, true);
  ZControlList::SetEnabled({controls[1]}, false);
  EXPECT_FALSE(controls[1]->HasFlag(ZControlFlag::Enabled));
  EXPECT_TRUE(controls[0]->SetVisible(false));
  EXPECT_EQ(w.focusedControl, controls[2]);
  // A control without Showable stays hidden.
  controls[1]->SetFlag(ZControlFlag::Showable, false);
  controls[1]->SetVisible(false);
  EXPECT_FALSE(controls[1]->SetVisible(true));
  EXPECT_FALSE(controls[1]->HasFlag(ZControlFlag::Visible));
}

TEST_F(ZDialogRows, ACaptionThatChangesOnlyInCaseKeepsTheTextButDropsTheCachedCaption) {
  ZLoggedControl& w = Window("w");
  w.SetCaption(ZString("Settings"), 2);
  EXPECT_EQ(fake.Get(Handle(w)).title, "Settings");
  EXPECT_EQ(w.GetCaption().Get().Text.ToUtf8(), "Settings");
  w.titleCaption = ZCaptionRef::FromString(ZString("cached"), 24);
  w.SetCaption(ZString("SETTINGS"), 2);
  EXPECT_EQ(w.titleText.ToUtf8(), "Settings");
  EXPECT_TRUE(w.titleCaption.IsEmpty());
  EXPECT_EQ(fake.Get(Handle(w)).title, "Settings");
  w.SetCaption(ZString("SETTINGS"), 1);
  EXPECT_EQ(w.titleText.ToUtf8(), "SETTINGS");
  EXPECT_EQ(w.captionType, 1);
}

}  // namespace
