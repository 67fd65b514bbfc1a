#include "widgets/editors/ZVectorEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "io/ZXMLItem.h"
#include "tests/gui/ZControlsFixture.h"

namespace {

class ZVectorEditorTest : public ZControlsFixture {
 protected:
  ZVectorEditor& Make(const ZVector2Ref& vector = {}) {
    auto* editor = new ZVectorEditor(root.get(), ZString("Vector"), vector);  // a child
    Place(*editor, {20, 10}, {41, 41});                                          // centre (40, 30)
    editor->changeEvents[0].AddListener(&log, &ZEventLog::OnChange);
    return *editor;
  }
  static void LoadValue(ZVectorEditor& editor, const char* text) {
    ZXMLItem node;
    node.SetAttribute(ZXMLKey("value"), ZVariant(ZString::FromCString(text)));
    editor.LoadFromDescription(node);
  }
  ZEventLog log{fake};
};

}  // namespace

TEST_F(ZVectorEditorTest, TheDescribedValueIsNormalisedWhateverItsSeparator) {
  struct Case {
    const char* text;
    double x, y;
  };
  const Case cases[] = {{"3,4", 0.6, 0.8}, {"3;4", 0.6, 0.8}, {"0,0", 0.0, 0.0}, {"-5,0", -1.0, 0.0}, {"x", 0.0, 0.0}};
  for (const Case& c : cases) {
    ZVectorEditor& editor = Make();
    LoadValue(editor, c.text);
    EXPECT_DOUBLE_EQ(editor.GetVector().x, c.x) << c.text;
    EXPECT_DOUBLE_EQ(editor.GetVector().y, c.y) << c.text;
    EXPECT_TRUE(editor.HasValue());
  }
  EXPECT_TRUE(log.Take().empty());  // loading posts no change
}

TEST_F(ZVectorEditorTest, AVectorEqualToTheOneHeldIsNotRenormalised) {
  ZVector2 bound{3.0, 4.0};
  ZVectorEditor& editor = Make(ZVector2Ref::Bind(bound));
  editor.Assign(3.0 + 1e-11, 4.0);
  EXPECT_EQ(bound.x, 3.0);
  EXPECT_EQ(bound.y, 4.0);
  editor.Assign(3.0 + 1e-9, 4.0);
  EXPECT_NEAR(bound.x, 0.6, 1e-9);
  EXPECT_NEAR(bound.y, 0.8, 1e-9);
}

TEST_F(ZVectorEditorTest, TheControlStateHoldsBothComponentsAndAMissingOneIsKept) {
  ZVectorEditor& editor = Make(ZVector2Ref::Own({0.6, 0.8}));
  ZXMLItem state;
  ASSERT_TRUE(editor.StoreControlState(state));
  ASSERT_TRUE(state.HasAttribute(ZXMLKey("x")));
  EXPECT_DOUBLE_EQ(state.GetAttribute().GetDouble(), 0.6);
  ASSERT_TRUE(state.HasAttribute(ZXMLKey("y")));
  EXPECT_DOUBLE_EQ(state.GetAttribute().GetDouble(), 0.8);

  ZXMLItem onlyX;
  onlyX.SetAttribute(ZXMLKey("x"), ZVariant(0.0));
  editor.LoadControlState(onlyX);  // (0, 0.8) normalised
  EXPECT_DOUBLE_EQ(editor.GetVector().x, 0.0);
  EXPECT_DOUBLE_EQ(editor.GetVector().y, 1.0);
}

TEST_F(ZVectorEditorTest, ADragPointsFromTheCentreAndAMoveWithoutTheButtonOnlyRepaints) {
  Open();
  ZVectorEditor& editor = Make();
  ZInputEvent press = Event(ZInputEvent::kLeftDown, {40, 60}, ZInputEvent::kLeftButton);
  EXPECT_EQ(editor.OnEvent(press), 1);
  EXPECT_DOUBLE_EQ(editor.GetVector().x, 0.0);
  EXPECT_DOUBLE_EQ(editor.GetVector().y, 1.0);  // below the centre
  ZInputEvent drag = Event(ZInputEvent::kMouseMove, {43, 26}, ZInputEvent::kLeftButton);
  editor.OnEvent(drag);
  EXPECT_DOUBLE_EQ(editor.GetVector().x, 0.6);
  EXPECT_DOUBLE_EQ(editor.GetVector().y, -0.8);
  EXPECT_EQ(log.Take().size(), 2u);

  ZInputEvent hover = Event(ZInputEvent::kMouseMove, {0, 0});
  EXPECT_EQ(editor.OnEvent(hover), 1);
  EXPECT_DOUBLE_EQ(editor.GetVector().x, 0.6);
  EXPECT_TRUE(log.Take().empty());

  ZInputEvent centre = Event(ZInputEvent::kLeftDown, {40, 30}, ZInputEvent::kLeftButton);
  editor.OnEvent(centre);
  EXPECT_EQ(editor.GetVector().x, 0.0);
  EXPECT_EQ(editor.GetVector().y, 0.0);
}

TEST_F(ZVectorEditorTest, PaintsTheCircleTheCentreDotAndTheLine) {
  ZVectorEditor& editor = Make(ZVector2Ref::Own({1.0, 0.0}));
  ZBitmap bitmap(ZSize{41, 41});
  bitmap.Fill(0xFF000000u);
  ZColorDrawer drawer(bitmap, &style, &editor);
  uint32_t c = 0;
  drawer.GetColor(c, 1);
  editor.Paint(drawer);
  const auto at = [&](int32_t x, int32_t y) { return bitmap.Pixels()[y * 41 + x]; };
  EXPECT_EQ(at(30, 20) & 0x00FFFFFFu, c & 0x00FFFFFFu);  // the line, at full colour
  EXPECT_NE(at(20, 17), 0xFF000000u);                     // the dot (radius 3)
  EXPECT_NE(at(20, 0), 0xFF000000u);                      // the circle, radius 20
  EXPECT_EQ(at(20, 10), 0xFF000000u);                     // inside, off the line
}
