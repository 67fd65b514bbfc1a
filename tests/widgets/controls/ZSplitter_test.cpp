#include "widgets/controls/ZSplitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ZException.h"
#include "gui/ZInputEvent.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/gui/ZDescriptionTestKit.h"

namespace {

using Sizes = std::vector<ZSplitter::Size>;

std::vector<double> Values(const Sizes& sizes) {
  std::vector<double> out;
  for (const ZSplitter::Size& s : sizes) out.push_back(s.size);
  return out;
}

TEST(ZSplitterSizes, ShareProportionallyThenRepairFromTheSurplus) {
  struct Case {
    const char* name;
    Sizes sizes;
    double available;
    std::vector<double> expected;
  } cases[] = {
      {"proportional", {{100, 1}, {300, 1}}, 200, {50, 150}},
      {"already fitting", {{120, 1}, {80, 1}}, 200, {120, 80}},
      {"unset sizes share evenly", {{0, 1}, {0, 1}}, 100, {50, 50}},
      {"repaired from the neighbour", {{100, 1}, {100, 150}}, 200, {50, 150}},
      {"surplus too small: left alone", {{100, 150}, {100, 100}}, 200, {120, 80}},
      {"no room", {{10, 1}, {20, 1}}, 0.5, {10, 20}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZSplitter::DistributeSizes(c.sizes, c.available);
    EXPECT_EQ(Values(c.sizes), c.expected);
  }
}

class ZSplitterTest : public ZControlsFixture {
 protected:
  // Two columns of 100 around one bar, with cell controls needing 30 and 40 (minimums 31, 41).
  ZSplitter& TwoColumns() {
    splitter = new ZSplitter(root.get(), ZString("split"), false);  // the root's child
    splitter->SetGridSize(2, 1);
    const int32_t needs[] = {30, 40};
    for (int32_t i = 0; i < 2; ++i) {
      cells[i] = new ZControl(splitter, ZString("cell"));
      cells[i]->minimalSize = {needs[i], 10};
      cells[i]->layoutBorder = {0, 0};
      splitter->SetCell(i, 0, cells[i]);
      splitter->columnSizes[static_cast<size_t>(i)].size = 100;
    }
    Place(*splitter, {0, 0}, {200 + splitter->ColumnBarWidth(), 50});
    splitter->ApplyStyle();
    return *splitter;
  }
  int32_t Send(int32_t type, int32_t x) {
    ZInputEvent event;
    event.type = type;
    event.point = {x, 20};
    return splitter->OnEvent(event);
  }

  ZSplitter* splitter = nullptr;
  ZControl* cells[2] = {};
};

TEST_F(ZSplitterTest, TheLayoutPlacesCellsAroundTheBarsAndSharesTheWidth) {
  ZSplitter& s = TwoColumns();
  const int32_t vw = s.ColumnBarWidth();
  EXPECT_EQ(s.columnSizes[0].minimum, 31);
  EXPECT_EQ(s.columnSizes[1].minimum, 41);
  EXPECT_EQ(cells[0]->position.x, 0);
  EXPECT_EQ(cells[0]->size.x, 100);
  EXPECT_EQ(cells[1]->position.x, 100 + vw);
  EXPECT_EQ(cells[1]->size.x, 100);
  s.columnSizes[0].size = 100;
  s.columnSizes[1].size = 300;
  s.ApplyStyle();
  EXPECT_EQ(Values(s.columnSizes), (std::vector<double>{50, 150}));
  EXPECT_EQ(s.GetMinimalClientSize().x, 31 + 41 + vw);
  EXPECT_EQ(s.GetResizableAxes(), 3);
}

// The placement takes the borders as the style raised them off a cell, so its minimum holds them.
TEST_F(ZSplitterTest, ACellsMinimumHoldsTheBordersItsPlacementTakesOff) {
  ZSplitter& s = TwoColumns();
  cells[0]->effectiveLayoutBorder = {4, 3};
  EXPECT_EQ(s.GetMinimalClientSize(), (ZPoint{31 + 8 + 41 + s.ColumnBarWidth(), 10 + 6 + 1}));
}

TEST_F(ZSplitterTest, DraggingABarTradesWidthWithinTheMinimums) {
  ZSplitter& s = TwoColumns();
  const int32_t grab = 2;
  // Between the bars: consumed, nothing dragged.
  EXPECT_EQ(Send(ZInputEvent::kLeftDown, 50), 1);
  EXPECT_EQ(s.draggedColumn, -1);
  EXPECT_EQ(s.GetCursorAt({100 + grab, 20}, nullptr), ZSplitter::kCursorColumns);
  EXPECT_EQ(Send(ZInputEvent::kLeftDown, 100 + grab), 1);
  EXPECT_EQ(s.draggedColumn, 0);
  EXPECT_EQ(s.draggedRow, -1);
  s.SetFlag(ZControlFlag::LeftPressed, true);
  struct Step {
    int32_t wanted;
    std::vector<double> widths;
  } steps[] = {{180, {159, 41}}, {10, {31, 169}}, {120, {120, 80}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.wanted);
    EXPECT_EQ(Send(ZInputEvent::kMouseMove, step.wanted + grab), 1);
    EXPECT_EQ(Values(s.columnSizes), step.widths);
  }
  EXPECT_EQ(s.GetCursorAt({5, 5}, nullptr), ZSplitter::kCursorColumns);
  EXPECT_EQ(Send(ZInputEvent::kLeftUp, 0), 1);
  EXPECT_EQ(s.draggedColumn, -1);
}

TEST_F(ZSplitterTest, TheDescriptionFillsTheGridRowByRow) {
  ZSplitter s(root.get(), ZString("split"), false);
  ZControl* made[4];
  for (ZControl*& c : made) c = new ZControl(&s, ZString("c"));
  auto node = ParseDescription("<splitter columns=\"3\" rows=\"2\" background=\"1\"/>");
  s.LoadFromDescription(*node);
  EXPECT_EQ(s.controlType, ZControl::kControl);
  EXPECT_EQ(s.Cell(0, 0), made[0]);
  EXPECT_EQ(s.Cell(1, 0), made[1]);
  EXPECT_EQ(s.Cell(2, 0), made[2]);
  EXPECT_EQ(s.Cell(0, 1), made[3]);
  EXPECT_EQ(s.Cell(1, 1), nullptr);
  EXPECT_EQ(s.Cell(2, 1), nullptr);

  // A hostile count is refused before anything is sized by it; the grid stays as it was.
  auto hostile = ParseDescription("<splitter columns=\"2\" rows=\"2147483647\"/>");
  EXPECT_THROW(s.LoadFromDescription(*hostile), ZException);
  EXPECT_EQ(s.Columns(), 3);
  EXPECT_EQ(s.Rows(), 2);
}

TEST_F(ZSplitterTest, TheStateKeepsRowsAndColumnsUnderTheirStoredNames) {
  ZSplitter three(root.get(), ZString("split"), false);
  three.SetGridSize(1, 3);
  for (size_t i = 0; i < 3; ++i) three.rowSizes[i].size = 10.5 * static_cast<double>(i + 1);
  three.columnSizes[0].size = 77;
  ZXMLItem state;
  ASSERT_TRUE(three.StoreControlState(state));
  EXPECT_TRUE(state.HasAttribute(ZXMLKey("row2")));
  EXPECT_TRUE(state.HasAttribute(ZXMLKey("columns0")));
  ZSplitter two(root.get(), ZString("split"), false);
  two.SetGridSize(1, 2);
  two.LoadControlState(state);
  EXPECT_EQ(Values(two.rowSizes), (std::vector<double>{10.5, 21}));
  EXPECT_EQ(Values(two.columnSizes), (std::vector<double>{77}));
}

}  // namespace
