#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZControlDrawer.h"
#include "io/ZXMLItem.h"
#include "tests/widgets/lists/ZListFixture.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/lists/ZGuiListBox.h"
#include "widgets/lists/ZListBox.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/lists/ZTextListItem.h"

namespace {

class ZListBoxTest : public ZListFixture {
 protected:
  // A list of text rows "r0" .. "r<n-1>" in a client of five rows, laid out.
  ZListBox& List(int32_t n, uint8_t extraOptions = 0, bool layOut = true) {
    auto* items = new ZListItemArray(true);
    for (int32_t i = 0; i < n; ++i) items->Append(new ZTextListItem(Text("r" + std::to_string(i))));
    list_ = std::make_unique<ZListBox>(nullptr, ZString("List"), items, true);
    list_->options |= extraOptions;
    list_->itemHeight = lineHeight;
    Prepare(*list_, 10);
    if (layOut) list_->Actualise();
    list_->changedEvent.AddListener(&changes, &ZPostCounter::On<ZControlEventPayload>);
    return *list_;
  }
  static ZString Text(const std::string& s) { return ZString::FromUtf8(s.c_str()); }

  ZInputEvent Event(int32_t type, int32_t row, uint8_t modifiers = 0, int32_t x = 60) {
    ZInputEvent e;
    e.type = type;
    e.point = ZPoint{x, row * list_->rowHeight + list_->rowHeight / 2};
    e.modifiers = modifiers;
    return e;
  }
  void Click(int32_t row, uint8_t modifiers = 0) {
    ZInputEvent down = Event(ZInputEvent::kLeftDown, row, modifiers);
    list_->OnEvent(down);
    ZInputEvent up = Event(ZInputEvent::kLeftUp, row, modifiers);
    list_->OnEvent(up);
  }
  int32_t Key(uint32_t code, int32_t type = ZInputEvent::kKeyDown) {
    ZInputEvent e;
    e.type = type;
    e.keyCode = code;
    return list_->OnEvent(e);
  }
  std::vector<int32_t> Marked() const {
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < list_->GetCount(); ++i) {
      if (list_->GetItem(i)->GetMarked()) rows.push_back(i);
    }
    return rows;
  }
  std::string Order() const {
    std::string order;
    for (int32_t i = 0; i < list_->GetCount(); ++i) order += list_->GetItem(i)->GetText().ToUtf8() + " ";
    return order;
  }

  std::unique_ptr<ZListBox> list_;
  ZPostCounter changes;
};

TEST_F(ZListBoxTest, ItemDefaultsStateByteAndTextOrder) {
  ZTextListItem item(ZString("Alpha"));
  EXPECT_EQ(item.GetState(), ZListItem::kEnabled | ZListItem::kHasCheckBox);
  ZXMLItem node(ZString("item"));
  node.SetAttribute(ZXMLKey("enabled"), ZVariant(ZString("0")));
  node.SetAttribute(ZXMLKey("check"), ZVariant(ZString("5")));  // two bits kept
  node.SetAttribute(ZXMLKey("selected"), ZVariant(ZString("1")));
  item.LoadFromDescription(node);
  EXPECT_EQ(item.GetState(), 1 | ZListItem::kMarked | ZListItem::kHasCheckBox);
  EXPECT_TRUE(item.IsIdentifiedByText());

  EXPECT_EQ(ZTextListItem(ZString("Gain")).Compare(ZTextListItem(ZString("gAIN"))), 0);
  EXPECT_LT(ZTextListItem(ZString("a")).CompareText(ZString("B")), 0);
  EXPECT_LT(ZFileListItem(Text("Preset 2")).Compare(ZFileListItem(Text("Preset 10"))), 0);
  EXPECT_GT(ZFileListItem(Text("10 Pad")).CompareText(Text("9 Pad")), 0);

  ZListItemArray array(false);
  array.Append(&item);
  EXPECT_TRUE(array.MoveItem(0, 0));
  ZTextListItem other;
  EXPECT_EQ(array.IndexOf(&other), -1);
}

TEST_F(ZListBoxTest, LayoutUpdateRepairsTheCurrentRowAndKeepsAMark) {
  ZListBox& list = List(4, 0, false);
  list.SetSelection(3, false);
  list.BindSelection(nullptr);
  int32_t owned = -1;
  list.BindSelection(&owned);
  list.Actualise();
  EXPECT_EQ(owned, 0);  // written through the binding

  owned = 9;
  list.Actualise();
  EXPECT_EQ(list.GetCurrentIndex(), 3);

  list.options |= ZListBox::kSkipDisabled;
  owned = 0;
  list.GetItem(0)->SetEnabled(false);
  list.GetItem(1)->SetEnabled(false);
  list.Actualise();
  EXPECT_EQ(list.GetCurrentIndex(), 2);

  list.options |= ZListBox::kMultiSelect;  // with the default keep-mark bit
  list.Actualise();
  EXPECT_EQ(Marked(), std::vector<int32_t>{2});
}

TEST_F(ZListBoxTest, ScrollBeforeTheFirstLayoutWaitsForIt) {
  ZListBox& list = List(20, 0, false);
  EXPECT_EQ(list.IndexAt(ZPoint{10, 10}), -1);  // no row height yet
  list.ScrollToIndex(12);
  EXPECT_EQ(list.pendingScrollRow, 12);
  list.Actualise();
  EXPECT_EQ(list.pendingScrollRow, -1);
  const int32_t rh = list.rowHeight;
  EXPECT_EQ(list.ScrollBar().GetPosition(), 13 * rh - 1 - list.ScrollBar().GetPage());
  EXPECT_EQ(list.IndexAt(ZPoint{10, list.clientRect.y2}), 12);
}

TEST_F(ZListBoxTest, PaintReachesOnlyTheVisibleRows) {
  struct Counted : ZTextListItem {
    std::vector<int32_t>* painted;
    bool Paint(ZControl&, ZDrawer&, const ZRect&, int32_t index, uint8_t) override {
      painted->push_back(index);
      return true;
    }
  };
  std::vector<int32_t> painted;
  auto* items = new ZListItemArray(true);
  for (int32_t i = 0; i < 40; ++i) {
    auto* item = new Counted;
    item->painted = &painted;
    items->Append(item);
  }
  ZListBox list(nullptr, ZString("L"), items, true);
  Prepare(list, 10);
  list.itemHeight = lineHeight;
  list.Actualise();
  list.ScrollToIndex(25);
  ZBitmap target(ZSize{200, 10 * lineHeight});
  ZDrawerToZBitmap drawer(&target, &style, &list, 1);
  list.Paint(drawer);
  std::vector<int32_t> expected;
  // Scrolled to bottom - page: row 15's last pixel line still shows at the top.
  for (int32_t i = 15; i <= 25; ++i) expected.push_back(i);
  EXPECT_EQ(painted, expected);
}

TEST_F(ZListBoxTest, ShiftClickRangesFromTheAnchor) {
  ZListBox& list = List(8, ZListBox::kMultiSelect);
  Click(2);
  Click(5, ZInputEvent::kShift);
  EXPECT_EQ(Marked(), (std::vector<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(list.anchor, 2);
  EXPECT_EQ(list.GetCurrentIndex(), 5);
  Click(0, ZInputEvent::kShift);
  EXPECT_EQ(Marked(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(list.anchor, 2);
  Click(1, ZInputEvent::kCtrl);
  EXPECT_EQ(Marked(), (std::vector<int32_t>{0, 2}));
  EXPECT_GT(changes.Take(), 0);
}

TEST_F(ZListBoxTest, PlainPressesInMultiSelection) {
  struct Case {
    std::vector<int32_t> marked;
    int32_t current, press;
    std::vector<int32_t> after;
  };
  const Case cases[] = {
      {{1, 3}, 1, 3, {1, 3}},                 // marked, not current: every mark stays
      {{1, 3}, 1, 4, {4}},                    // unmarked: only it
      {{0, 1, 2, 3, 4}, 2, 2, {}},            // current while all are marked: none
      {{1}, 2, 2, {2}},                       // current, unmarked: only it
  };
  for (const Case& c : cases) {
    ZListBox& list = List(5, ZListBox::kMultiSelect);
    list.SetSelection(c.current, false);
    list.SetAllMarked(false, false);
    for (int32_t row : c.marked) list.GetItem(row)->SetMarked(true);
    Click(c.press);
    EXPECT_EQ(Marked(), c.after) << c.current << " " << c.press;
    EXPECT_EQ(list.GetCurrentIndex(), c.press);
  }
}

TEST_F(ZListBoxTest, DragMoveKeepsTheOrderOfMarkedRows) {
  struct Case {
    int32_t by;
    std::string order;
    std::vector<int32_t> marked;
  };
  const Case cases[] = {{1, "r0 r2 r1 r4 r3 ", {2, 4}}, {10, "r0 r2 r4 r1 r3 ", {3, 4}}};
  for (const Case& c : cases) {
    ZListBox& list = List(5, ZListBox::kMultiSelect | ZListBox::kItemsMovable);
    std::vector<ZListMovePayload> steps;
    struct Steps : ZEventLinks {
      std::vector<ZListMovePayload>* seen;
      void On(ZListMovePayload* p) { seen->push_back(*p); }
    } moving;
    moving.seen = &steps;
    ZPostCounter moved;
    list.movingEvent.AddListener(&moving, &Steps::On);
    list.movedEvent.AddListener(&moved, &ZPostCounter::On<ZListMovePayload>);
    Click(1);
    Click(3, ZInputEvent::kCtrl);
    ZInputEvent down = Event(ZInputEvent::kLeftDown, 1, ZInputEvent::kCtrl);  // keeps 1 marked
    list.OnEvent(down);
    list.GetItem(1)->SetMarked(true);
    const int32_t target = std::min(1 + c.by, 4);  // the mouse cannot go past the last row
    ZInputEvent move = Event(ZInputEvent::kMouseMove, target);
    list.OnEvent(move);
    EXPECT_EQ(steps.size(), 1u);  // at once, not posted
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(Marked(), c.marked);
    EXPECT_EQ(list.moveTarget, target);
    EXPECT_EQ(moved.Take(), 0);
    ZInputEvent up = Event(ZInputEvent::kLeftUp, target);
    list.OnEvent(up);
    EXPECT_EQ(moved.Take(), 1);
    EXPECT_EQ(list.moveSource, -1);
  }
}

TEST_F(ZListBoxTest, EnterActivatesOrChecksAndSpaceGoesToTheBase) {
  ZListBox& list = List(3);
  EXPECT_EQ(Key(ZListKeys::kEnter), 0);  // nobody listens: the base answers
  ZPostCounter activated;
  list.activatedEvent.AddListener(&activated, &ZPostCounter::On<ZControlEventPayload>);
  EXPECT_EQ(Key(ZListKeys::kEnter), 1);
  EXPECT_EQ(activated.Take(), 1);

  list.listFlags |= ZListControl::kItemChecks;
  ZPostCounter checks;
  list.checkEvent.AddListener(&checks, &ZPostCounter::On<ZListCheckPayload>);
  Key(ZListKeys::kEnter);
  EXPECT_EQ(list.GetItem(0)->GetCheck(), 1);
  EXPECT_EQ(activated.Take(), 0);
  EXPECT_EQ(checks.Take(), 1);
  EXPECT_EQ(Key(ZListKeys::kSpace), 0);
  EXPECT_EQ(list.GetItem(0)->GetCheck(), 1);

  Key(ZListKeys::kDown);
  Key(ZListKeys::kEnd);
  EXPECT_EQ(list.GetCurrentIndex(), 2);
  EXPECT_EQ(Key(ZListKeys::kLeft), 1);  // one column: swallowed
  EXPECT_EQ(list.GetCurrentIndex(), 2);
}

TEST_F(ZListBoxTest, CheckSquareEdgesAreHitsAndChecksReserveRoom) {
  ZListBox& list = List(3);
  list.listFlags |= ZListControl::kItemChecks;
  list.Actualise();
  const ZRect square = list.CheckSquare(list.GetRowRect(1));
  EXPECT_EQ(square.x1, list.checkMargin);
  for (const int32_t x : {square.x1, square.x2, square.x2 + 1}) {
    list.GetItem(1)->SetCheck(0);
    ZInputEvent down = Event(ZInputEvent::kLeftDown, 1, 0, x);
    down.point.y = square.y1;
    list.OnEvent(down);
    EXPECT_EQ(list.GetItem(1)->GetCheck(), x <= square.x2 ? 1 : 0) << x;
  }

  // Measured rows get the client width less the check room only while checks are on.
  struct Probe : ZTextListItem {
    int32_t* width;
    int32_t Measure(ZControl&, ZDrawer&, int32_t w, bool) override {
      *width = w;
      return 10;
    }
  };
  for (const bool checks : {true, false}) {
    int32_t seen = 0;
    auto* items = new ZListItemArray(true);
    auto* probe = new Probe;
    probe->width = &seen;
    items->Append(probe);
    ZListBox measured(nullptr, ZString("M"), items, true);
    Prepare(measured, 5);
    if (checks) measured.listFlags |= ZListControl::kItemChecks;
    measured.Actualise();
    const int32_t room = checks ? 2 * measured.checkMargin + measured.checkWidth : 0;
    EXPECT_EQ(seen, measured.clientRect.Width() - room);
  }
  ZXMLItem node(ZString("listbox"));
  node.SetAttribute(ZXMLKey("minvisiblerows"), ZVariant(ZString("0")));
  list.LoadFromDescription(node);
  EXPECT_EQ(list.GetMinimalClientSize().y, 0);
}

TEST_F(ZListBoxTest, StateIsStoredByRowText) {
  ZListBox& source = List(4, ZListBox::kMultiSelect);
  source.listFlags |= ZListControl::kItemChecks;
  source.SetSelection(2, false);
  source.GetItem(1)->SetCheck(1);
  source.GetItem(3)->SetMarked(true);
  ZXMLItem state(ZString("state"));
  EXPECT_TRUE(source.StoreControlState(state));

  // The same rows in another order.
  auto* items = new ZListItemArray(true);
  for (const char* text : {"R3", "r2", "r1", "r0"}) items->Append(new ZTextListItem(ZString::FromUtf8(text)));
  ZListBox target(nullptr, ZString("List"), items, true);
  Prepare(target, 5);
  target.options |= ZListBox::kMultiSelect;
  target.listFlags |= ZListControl::kItemChecks;
  target.itemHeight = lineHeight;
  target.Actualise();
  target.GetItem(0)->SetCheck(1);  // cleared by the load
  target.LoadControlState(state);
  EXPECT_EQ(target.GetCurrentIndex(), 1);
  EXPECT_EQ(target.GetItem(0)->GetCheck(), 0);
  EXPECT_EQ(target.GetItem(2)->GetCheck(), 1);
  EXPECT_TRUE(target.GetItem(0)->GetMarked());
  EXPECT_FALSE(target.GetItem(1)->GetMarked());

  // Rows without text identity: only the control's own state.
  auto* plain = new ZListItemArray(true);
  plain->Append(new ZListItem);
  plain->GetItem(0)->SetCheck(1);
  ZListBox anonymous(nullptr, ZString("A"), plain, true);
  anonymous.listFlags |= ZListControl::kItemChecks;
  ZXMLItem none(ZString("state"));
  ZXMLItem base(ZString("state"));
  EXPECT_EQ(anonymous.StoreControlState(none), anonymous.ZControl::StoreControlState(base));
  EXPECT_EQ(none.SubItemCount(), base.SubItemCount());
  EXPECT_FALSE(none.HasAttribute(ZXMLKey("selected")));
}

TEST_F(ZListBoxTest, DescribedListLoadsRowsBeforeSelected) {
  ZXMLItem node(ZString("listbox"));
  node.SetAttribute(ZXMLKey("selected"), ZVariant(ZString("2")));
  node.SetAttribute(ZXMLKey("checkboxes"), ZVariant(ZString("1")));
  for (const char* text : {"a", "b", "c"}) {
    node.AddSubItem(ZString("item"))->SetAttribute(ZXMLKey("text"), ZVariant(ZString::FromUtf8(text)));
  }
  ZGuiListBox list(nullptr, ZString("G"));
  Prepare(list, 5);
  list.LoadFromDescription(node);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetItem(1)->GetText(), ZString("b"));
  EXPECT_EQ(list.GetCurrentIndex(), 2);
  EXPECT_TRUE(list.HasItemChecks());

  ZListBox& plain = List(0);
  plain.LoadFromDescription(node);  // no rows: "selected" has nothing to select
  EXPECT_EQ(plain.GetCurrentIndex(), 0);
}

TEST_F(ZListBoxTest, HelpSaysEnterChecks) {
  ZListBox& list = List(2, ZListBox::kMultiSelect);
  ZXMLItem help(ZString("help"));
  list.StoreHelp(help);
  std::string all;
  for (ZXMLItem* line = help.FirstSubItem(); line != nullptr; line = line->NextSibling()) {
    all += line->Value().ToString().ToUtf8() + "\n";
  }
  EXPECT_NE(all.find("<control>Enter</control> checks"), std::string::npos);
  EXPECT_EQ(all.find("Space"), std::string::npos);
  EXPECT_NE(all.find("Click with Shift"), std::string::npos);
}

// Measured rows hand their caption widths to the column count; every caption kind must give the
// width and height a fresh measuring gives, and the columns those of fixed-height rows.
TEST_F(ZListBoxTest, MeasuredRowsCountColumnsAsFreshMeasuring) {
  struct Case {
    const char* text;
    int32_t flags;
  };
  const Case cases[] = {{"ab", 24},          {" padded  ", 24}, {"a # b", 24},
                        {"x\ty", 24},       {"two\nlines", 24}, {"", 24},
                        {"wider than the row.wav", 24}, {"ab cd", ZCaption::kDefaultTextFlags}};
  ZListBox probe(nullptr, ZString("P"), nullptr, false);
  Prepare(probe, 5);
  const std::unique_ptr<ZControlDrawer> drawer = ZControlDrawer::ForMeasuring(probe);
  for (const Case& c : cases) {
    const ZCaptionRef caption = ZCaptionRef::FromString(Text(c.text), c.flags);
    for (const int32_t width : {200, 20}) {
      int32_t natural = -1;
      const int32_t height = ZCaption::MeasureHeightAndWidth(caption, *drawer, width, natural);
      EXPECT_EQ(height, ZCaption::MeasureHeight(caption, *drawer, width, nullptr)) << c.text;
      int32_t w = 0;
      int32_t h = 0;
      ZCaption::MeasureSize(caption, *drawer, w, h);
      if (natural >= 0) EXPECT_EQ(natural, w) << c.text << " at " << width;
    }
  }
  int32_t handedOver = 0;
  for (const Case& c : cases) {
    int32_t columns[2] = {0, 0};
    for (const bool measured : {true, false}) {
      auto* items = new ZListItemArray(true);
      for (const char* text : {"a", "bb", "c"})
        items->Append(new ZFileListItem(Text(text), ZCaptionRef::FromString(Text(text), 24)));
      items->Append(new ZFileListItem(Text(c.text), ZCaptionRef::FromString(Text(c.text), c.flags)));
      ZListBox list(nullptr, ZString("L"), items, true);
      Prepare(list, 5);
      list.options |= ZListBox::kComputeColumnCount;
      list.itemHeight = measured ? 0 : lineHeight;
      list.Actualise();
      columns[measured ? 0 : 1] = list.columns;
    }
    EXPECT_EQ(columns[0], columns[1]) << c.text;
    handedOver += columns[0] > 1 ? 1 : 0;
  }
  EXPECT_GT(handedOver, 0);
}

}  // namespace
