#include "widgets/editors/ZColorButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/ZButtonBase.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/widgets/dialogs/ZModalScriptFixture.h"
#include "widgets/controls/ZColorBox.h"
#include "widgets/editors/ZColorEditor.h"

namespace {

using ZColorButtonTest = ZControlsFixture;

TEST_F(ZColorButtonTest, PaintsAnOutlineInsetFourAndTheColourInsetFiveAtStyleColourOnesAlpha) {
  ZColorButton button(root.get(), ZString("swatch"), ZColorRef::Of(0x00FF8000u));
  Place(button, {0, 0}, {20, 14});
  const auto paint = [&](uint32_t color) {
    button.SetColorValue(color);
    ZBitmap target(ZSize{20, 14});
    target.Fill(0xFF000000u);
    ZColorDrawer drawer(target);
    drawer.colors[1] = 0xFF00FF00u;
    button.Paint(drawer);
    return target;
  };
  const ZBitmap seeThrough = paint(0x00FF8000u);
  EXPECT_TRUE(SamePixels(seeThrough, paint(0xFFFF8000u)));
  const auto at = [&](int32_t x, int32_t y) { return seeThrough.Pixels()[x + y * 20]; };
  EXPECT_EQ(at(3, 3), 0xFF000000u);
  EXPECT_EQ(at(4, 4), 0xFF00FF00u);
  EXPECT_EQ(at(15, 9), 0xFF00FF00u);
  EXPECT_EQ(at(5, 5), 0xFFFF8000u);
  EXPECT_EQ(at(14, 8), 0xFFFF8000u);
  EXPECT_EQ(at(16, 10), 0xFF000000u);
}

TEST_F(ZColorButtonTest, DescriptionAndStateColoursKeepAlphaOnlyFromEightDigits) {
  struct Case {
    const char* text;
    uint32_t color;
  } cases[] = {{"FF8000", 0xFFFF8000u}, {"FF800040", 0x40FF8000u}};
  for (const Case& c : cases) {
    ZColorButton button(root.get(), ZString("b"));
    ZXMLItem node(ZString("colorselectbutton"));
    node.SetAttribute(ZXMLKey("color"), ZVariant(ZString::FromUtf8(c.text)));
    button.LoadFromDescription(node);
    EXPECT_EQ(button.GetColorValue(), c.color) << c.text;
  }
  ZColorButton button(root.get(), ZString("b"));
  EXPECT_FALSE(button.HasColorValue());
  EXPECT_EQ(button.GetColorValue(), 0xFFFFFFFFu);
  ZXMLItem empty(ZString("b"));
  button.LoadControlState(empty);
  EXPECT_TRUE(button.HasColorValue());
  EXPECT_EQ(button.GetColorValue(), 0xFFFFFFFFu);
  button.SetColorValue(0x12345678u);
  ZXMLItem state(ZString("b"));
  EXPECT_TRUE(button.StoreControlState(state));
  EXPECT_EQ(state.GetAttributeText(ZXMLKey("color"), ZString()).ToUtf8(), "34567812");
}

struct ZChangeCounter : ZEventLinks {
  void OnChange(ZControlEventPayload*) { ++count; }
  int32_t count = 0;
};

class ZColorSelectButtonTest : public ZModalScriptTest<ZColorEditor> {
 protected:
  void SetUp() override {
    ZModalScriptTest::SetUp();
    main = &Window("main", nullptr, {300, 200});
    main->ShowWindow();
    button = new ZColorSelectButton(main, ZString("pick"), ZColorRef::Of(0xFF102030u));  // main owns it
    button->changeEvents[0].AddListener(&counter, &ZChangeCounter::OnChange);
  }
  static Step Edit(uint32_t color) {
    return [color](ZColorEditor& editor) {
      editor.ChannelValue(ZColorEditor::kRed).Set(int32_t(color >> 16 & 0xFF));
      editor.ChannelValue(ZColorEditor::kGreen).Set(int32_t(color >> 8 & 0xFF));
      editor.ChannelValue(ZColorEditor::kBlue).Set(int32_t(color & 0xFF));
      editor.ChannelValue(ZColorEditor::kAlpha).Set(int32_t(color >> 24));
      editor.OnRGBAChanged(nullptr);
    };
  }
  static Step Press(size_t index) {
    return [index](ZColorEditor& editor) {
      ZEventQueue::Global().ExecutePendingEvents();
      std::vector<ZButton*> row;
      for (ZControl* child : editor.children)
        if (auto* b = dynamic_cast<ZButton*>(child); b != nullptr && b->modalValue != 0) row.push_back(b);
      row.at(index)->Click({});
    };
  }

  ZLoggedControl* main = nullptr;
  ZColorSelectButton* button = nullptr;
  ZChangeCounter counter;
};

TEST_F(ZColorSelectButtonTest, TheButtonFollowsTheEditorLiveAndOnlyOkKeepsTheColour) {
  struct Case {
    size_t pressed;  // 0 "Ok", 1 "Cancel"
    uint32_t kept;
  } cases[] = {{1, 0xFF102030u}, {0, 0x80405060u}};
  for (const Case& c : cases) {
    counter.count = 0;
    uint32_t live = 0;
    uint32_t previous = 0;
    ZString title;
    Script({Edit(0xFFA0B0C0u),
            [&](ZColorEditor& editor) {
              Tick();  // the editor's posted change
              live = button->GetColorValue();
              previous = editor.PreviousBox().explicitColor;
              title = editor.titleText;
            },
            Edit(0x80405060u), Press(c.pressed)});
    button->Click({});
    EXPECT_EQ(title.ToUtf8(), "Select a color");
    EXPECT_EQ(previous, 0xFF102030u);
    EXPECT_EQ(live, 0xFFA0B0C0u);
    EXPECT_EQ(button->GetColorValue(), c.kept);
    EXPECT_EQ(button->OpenEditor(), nullptr);
    Tick();
    // The push button's own change, one per edit, one at the close.
    EXPECT_EQ(counter.count, 4) << c.pressed;
    button->SetColorValue(0xFF102030u);
  }
}

}  // namespace
