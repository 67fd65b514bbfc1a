#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "io/ZXMLItem.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "tests/widgets/lists/ZListFixture.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/lists/ZListKeys.h"
#include "draw/ZDrawerToZBitmap.h"
#include "widgets/lists/ZTreeControl.h"

namespace {

ZTreeItem& Add(ZTreeItem& parent, const char* text, bool open = true) {
  auto item = std::make_unique<ZTreeItem>();
  item->caption.SetText(ZString::FromUtf8(text));
  item->Set(ZTreeItem::kItemOpen, open);
  return parent.AddChild(std::move(item));
}

uint32_t Pixel(const ZBitmap& bitmap, int32_t x, int32_t y) {
  return bitmap.Pixels()[y * bitmap.Size().width + x];
}

class ZTreeControlTest : public ZListFixture {
 protected:
  void SetUp() override {
    ZListFixture::SetUp();
    tree = std::make_unique<ZTreeControl>(nullptr, ZString("Tree"));
    Prepare(*tree, 5);
    tree->changedEvent.AddListener(&changes, &ZPostCounter::On<ZControlEventPayload>);
    tree->checkEvent.AddListener(&checks, &ZPostCounter::On<ZTreeItemEventPayload>);
    tree->openEvent.AddListener(&opens, &ZPostCounter::On<ZTreeItemEventPayload>);
  }
  void TearDown() override {
    tree.reset();
    ZListFixture::TearDown();
  }

  // "R" with A, B (B1, B2) and C; B is the only one with children. Shown, "R" is the root;
  // hidden, the root is a holder whose first (shown) child is "R", so the rows are the same.
  void BuildExample(bool showRoot, bool bOpen = true) {
    auto root = std::make_unique<ZTreeItem>();
    top = showRoot ? root.get() : &Add(*root, "");
    top->caption.SetText(ZString("R"));
    a = &Add(*top, "A");
    b = &Add(*top, "B", bOpen);
    b1 = &Add(*b, "B1");
    b2 = &Add(*b, "B2");
    c = &Add(*top, "C");
    tree->SetTreeFlag(ZTreeControl::kShowRoot, showRoot);
    tree->SetRootItem(root.release());
    tree->RebuildRows();
  }

  std::vector<std::string> RowTexts() const {
    std::vector<std::string> texts;
    for (const ZTreeItem* row : tree->Rows()) texts.push_back(row->CaptionText().ToUtf8());
    return texts;
  }

  ZInputEvent Key(uint32_t key, int32_t type = ZInputEvent::kKeyDown) {
    ZInputEvent event;
    event.type = type;
    event.keyCode = key;
    return event;
  }
  ZInputEvent Click(int32_t x, int32_t row) {
    ZInputEvent event;
    event.type = ZInputEvent::kLeftDown;
    event.point = {x, row * tree->rowHeight + tree->rowHeight / 2};
    return event;
  }

  std::unique_ptr<ZTreeControl> tree;
  ZPostCounter changes, checks, opens;
  ZTreeItem* top = nullptr;
  ZTreeItem *a = nullptr, *b = nullptr, *b1 = nullptr, *b2 = nullptr, *c = nullptr;
};

TEST_F(ZTreeControlTest, RowsWithAndWithoutTheRoot) {
  auto* root = new ZTreeItem();
  root->Set(ZTreeItem::kItemOpen, false);
  Add(*root, "A");
  tree->SetRootItem(root);
  tree->RebuildRows();
  EXPECT_EQ(tree->Rows(), std::vector<ZTreeItem*>{root});  // a closed shown root: one row
  EXPECT_EQ(tree->GetCurrentItem(), root);
  tree->ToggleOpen(*root);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"", "A"}));

  BuildExample(false);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"R", "A", "B", "B1", "B2", "C"}));
  EXPECT_EQ(tree->GetCurrentItem(), top);  // the old root's item is gone: the first row
  EXPECT_EQ(tree->vScrollBar->GetMaximum(), 6 * tree->rowHeight - 1);
  EXPECT_EQ(tree->vScrollBar->GetPage(), 5 * lineHeight);
}

TEST_F(ZTreeControlTest, ClosingAnAncestorOfTheCurrentItemMakesItCurrent) {
  BuildExample(false);
  tree->SelectRow(4, true);  // B2
  EXPECT_EQ(changes.Take(), 1);
  tree->ToggleOpen(*a);  // no children: nothing
  EXPECT_EQ(opens.Take(), 0);
  tree->ToggleOpen(*b);
  EXPECT_EQ(tree->GetCurrentItem(), b);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"R", "A", "B", "C"}));
  EXPECT_EQ(opens.Take(), 1);
  EXPECT_EQ(changes.Take(), 1);
  tree->ToggleOpen(*b);
  tree->SelectRow(5, false);  // C
  tree->ToggleOpen(*b);  // not an ancestor of C
  EXPECT_EQ(tree->GetCurrentItem(), c);
}

TEST_F(ZTreeControlTest, ToggleCheckCyclesToOffAndIgnoresDisabledItems) {
  BuildExample(false);
  const struct {
    uint8_t before, after;
  } cases[] = {{0, 1}, {1, 0}, {2, 0}};
  for (const auto& cs : cases) {
    a->SetCheckState(cs.before);
    tree->ToggleCheck(*a);
    EXPECT_EQ(a->CheckState(), cs.after);
  }
  EXPECT_EQ(checks.Take(), 3);
  c->Set(ZTreeItem::kItemEnabled, false);
  tree->ToggleCheck(*c);
  EXPECT_EQ(c->CheckState(), 0);
  EXPECT_EQ(checks.Take(), 0);
}

TEST_F(ZTreeControlTest, ScrollToItemOpensTheAncestorsOnly) {
  BuildExample(false, false);
  b1->Set(ZTreeItem::kItemOpen, false);
  ZTreeItem& deep = Add(*b1, "deep", false);
  Add(deep, "deeper");
  tree->RebuildRows();
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"R", "A", "B", "C"}));
  tree->ScrollToItem(&deep);
  EXPECT_TRUE(b->Has(ZTreeItem::kItemOpen));
  EXPECT_TRUE(b1->Has(ZTreeItem::kItemOpen));
  EXPECT_FALSE(deep.Has(ZTreeItem::kItemOpen));
  EXPECT_EQ(tree->RowOf(&deep), 4);
}

TEST_F(ZTreeControlTest, ScrollingKeepsTheRowInView) {
  BuildExample(false);
  for (int i = 0; i < 5; ++i) Add(*c, "c");
  tree->RebuildRows();
  ASSERT_EQ(tree->Rows().size(), 11u);
  tree->ScrollToRow(99);  // clamped to the last row
  EXPECT_EQ(tree->ScrollPosition(), 6 * tree->rowHeight);
  tree->ScrollToItem(top);
  EXPECT_EQ(tree->ScrollPosition(), 0);
}

TEST_F(ZTreeControlTest, OpenAndCloseRecursively) {
  BuildExample(true);
  b1->Set(ZTreeItem::kItemOpen, true);
  tree->SetChildrenOpen(nullptr, false);  // the root's children only
  EXPECT_FALSE(b->Has(ZTreeItem::kItemOpen));
  EXPECT_TRUE(b1->Has(ZTreeItem::kItemOpen));
  EXPECT_TRUE(b2->Has(ZTreeItem::kItemOpen));
  tree->SetOpenRecursive(*b1, false, true);  // also closes the ancestors
  EXPECT_FALSE(tree->GetRootItem()->Has(ZTreeItem::kItemOpen));
  EXPECT_EQ(RowTexts(), std::vector<std::string>{"R"});
  tree->SetOpenRecursive(*b1, true, true);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"R", "A", "B", "B1", "B2", "C"}));
  ZTreeControl::ClearItemStates(*tree->GetRootItem());
  EXPECT_FALSE(b2->Has(ZTreeItem::kItemOpen));
}

TEST_F(ZTreeControlTest, ItemPathsSkipEmptyCaptionsAndMatchWithoutCase) {
  BuildExample(false);
  b1->caption.SetText(ZString());
  ZTreeItem& leaf = Add(*b1, "Leaf");
  ZXMLItem state(ZString("state"));
  EXPECT_TRUE(tree->StoreItemPath(&leaf, state, ZString("selected")));
  ZXMLItem* path = state.FindSubItem(ZString("selected"));
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->SubItemCount(), 3);
  EXPECT_EQ(path->FirstSubItem()->GetAttributeText(ZXMLKey("id"), ZString()), ZString("R"));
  EXPECT_EQ(path->LastSubItem()->GetAttributeText(ZXMLKey("id"), ZString()), ZString("Leaf"));
  EXPECT_EQ(tree->FindItemByPath(state, ZString("selected")), b);  // stops above the gap

  ZXMLItem mixed(ZString("state"));
  tree->StoreItemPath(b2, mixed, ZString("selected"));
  mixed.FindSubItem(ZString("selected"))->LastSubItem()->SetAttribute(ZXMLKey("id"),
                                                                      ZVariant(ZString("b2")));
  EXPECT_EQ(tree->FindItemByPath(mixed, ZString("selected")), b2);

  ZXMLItem bare(ZString("state"));
  EXPECT_EQ(tree->FindItemByPath(bare, ZString("selected")), tree->GetRootItem());
  EXPECT_EQ(bare.FindSubItem(ZString("selected")), nullptr);  // the state read is left alone
  EXPECT_EQ(ZTreeControl::FindChildById(*b1, ZString()), -1);
}

TEST_F(ZTreeControlTest, WithoutARootEventsPassAndNothingPaints) {
  tree->RebuildRows();
  EXPECT_TRUE(tree->Rows().empty());
  ZControl plain(nullptr, ZString("Plain"));
  for (ZInputEvent event : {Key(ZListKeys::kDown), Key(ZListKeys::kEnter), Click(10, 0)}) {
    ZInputEvent copy = event;
    EXPECT_EQ(tree->OnEvent(event), plain.OnEvent(copy));
  }
  EXPECT_EQ(changes.Take() + opens.Take(), 0);
  ZBitmap target(ZSize{200, 120});
  target.Fill(0xFF000000u);
  ZDrawerToZBitmap drawer(&target, &style);
  tree->Paint(drawer);
  for (int32_t y = 0; y < 120; ++y) {
    for (int32_t x = 0; x < 200; ++x) ASSERT_EQ(Pixel(target, x, y), 0xFF000000u);
  }
}

TEST_F(ZTreeControlTest, KeysMoveTheSelectionWithinTheRows) {
  BuildExample(false);
  const struct {
    uint32_t key;
    int32_t fromRow;
    int32_t toRow;
  } cases[] = {
      {ZListKeys::kDown, 0, 1}, {ZListKeys::kUp, 1, 0},       {ZListKeys::kUp, 0, 0},
      {ZListKeys::kEnd, 0, 5},  {ZListKeys::kDown, 5, 5},     {ZListKeys::kHome, 3, 0},
      {ZListKeys::kPageDown, 0, 5}, {ZListKeys::kPageUp, 5, 0},
  };
  for (const auto& cs : cases) {
    tree->SelectRow(cs.fromRow, false);
    ZInputEvent key = Key(cs.key);
    EXPECT_EQ(tree->OnEvent(key), 1);
    EXPECT_EQ(tree->RowOf(tree->GetCurrentItem()), cs.toRow) << cs.key << " from " << cs.fromRow;
  }
  // Closing the current item's branch by its flag alone: the next rebuild moves the current
  // item to a shown row, so Up and Down always start from one.
  tree->SelectRow(3, false);  // B1
  b->Set(ZTreeItem::kItemOpen, false);
  tree->RebuildRows();
  EXPECT_EQ(tree->GetCurrentItem(), top);
  // Enter opens, key-up of a tree key is swallowed.
  ZInputEvent enter = Key(ZListKeys::kEnter);
  tree->SelectRow(2, false);
  tree->OnEvent(enter);
  EXPECT_TRUE(b->Has(ZTreeItem::kItemOpen));
  ZInputEvent released = Key(ZListKeys::kEnter, ZInputEvent::kKeyUp);
  EXPECT_EQ(tree->OnEvent(released), 1);
}

TEST_F(ZTreeControlTest, MouseHitsCheckBoxExpanderAndRow) {
  tree->listFlags = ZListControl::kItemChecks;
  BuildExample(false);
  // Level 2 without the root shown: the expander starts one indent from the origin, the check
  // box two; both zones include their right edge, where the check box wins.
  const int32_t expanderX = tree->indentOrigin + tree->indent + 3;
  const int32_t checkX = tree->indentOrigin + 2 * tree->indent + tree->checkWidth;
  ZInputEvent onCheck = Click(checkX, 2);
  EXPECT_EQ(tree->OnEvent(onCheck), 1);
  EXPECT_EQ(b->CheckState(), 1);
  ZInputEvent onExpander = Click(expanderX, 2);
  tree->OnEvent(onExpander);
  EXPECT_FALSE(b->Has(ZTreeItem::kItemOpen));
  ZInputEvent onRow = Click(120, 3);  // C
  tree->OnEvent(onRow);
  EXPECT_EQ(tree->GetCurrentItem(), c);
  ZInputEvent below = Click(120, 4);
  tree->OnEvent(below);
  EXPECT_EQ(tree->GetCurrentItem(), c);
  EXPECT_EQ(tree->GetCursorAt(ZPoint{expanderX, 2 * tree->rowHeight + 2}, nullptr),
            ZListCursors::kHand);
  EXPECT_EQ(tree->GetCursorAt(ZPoint{checkX, tree->rowHeight + 2}, nullptr),
            ZListCursors::kHand);  // A's box
}

TEST_F(ZTreeControlTest, StoredStateKeepsChecksOfClosedBranchesOnlyWithItemChecks) {
  for (const bool itemChecks : {false, true}) {
    SCOPED_TRACE(itemChecks);
    tree->listFlags = itemChecks ? ZListControl::kItemChecks : 0;
    BuildExample(false, false);
    b2->SetCheckState(1);
    a->Set(ZTreeItem::kItemOpen, false);
    c->caption.SetText(ZString());  // never stored
    c->Set(ZTreeItem::kItemOpen, true);
    tree->SelectRow(2, false);
    ZXMLItem state(ZString("state"));
    tree->StoreControlState(state);
    EXPECT_TRUE(tree->GetRootItem()->Has(ZTreeItem::kItemOpen));
    EXPECT_EQ(state.GetAttributeText(ZXMLKey("open"), ZString()), ZString("1"));
    ZXMLItem* shown = state.FindSubItemByAttribute(ZString("item"), ZString("id"),
                                                   ZVariant(ZString("R")));
    ASSERT_NE(shown, nullptr);
    ZXMLItem* stored = shown->FindSubItemByAttribute(ZString("item"), ZString("id"),
                                                     ZVariant(ZString("B")));
    ASSERT_EQ(stored != nullptr, itemChecks);
    EXPECT_EQ(shown->FindSubItemByAttribute(ZString("item"), ZString("id"), ZVariant(ZString())),
              nullptr);
    if (itemChecks) {
      EXPECT_FALSE(stored->HasAttribute(ZXMLKey("open")));
      ZXMLItem* check = stored->FindSubItemByAttribute(ZString("item"), ZString("id"),
                                                       ZVariant(ZString("B2")));
      ASSERT_NE(check, nullptr);
      EXPECT_EQ(check->GetAttributeText(ZXMLKey("check"), ZString()), ZString("1"));
    }

    // Loading it back into a tree whose states were changed.
    b2->SetCheckState(0);
    b->Set(ZTreeItem::kItemOpen, true);
    a->Set(ZTreeItem::kItemOpen, true);
    tree->SelectRow(0, false);
    changes.Take();
    tree->LoadControlState(state);
    EXPECT_EQ(tree->GetCurrentItem(), b);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_FALSE(b->Has(ZTreeItem::kItemOpen));
    EXPECT_FALSE(a->Has(ZTreeItem::kItemOpen));
    EXPECT_EQ(b2->CheckState(), itemChecks ? 1 : 0);
  }
}

TEST_F(ZTreeControlTest, SelectRowPostsOnlyForANewRowWithNotify) {
  BuildExample(false);
  changes.Take();
  tree->SelectRow(3, false);
  EXPECT_EQ(tree->GetCurrentItem(), b1);
  EXPECT_EQ(changes.Take(), 0);
  tree->SelectRow(3, true);  // already selected
  EXPECT_EQ(changes.Take(), 0);
  tree->SelectRow(4, true);
  EXPECT_EQ(changes.Take(), 1);
  tree->SelectRow(6, true);
  tree->SelectRow(-1, true);
  EXPECT_EQ(tree->GetCurrentItem(), b2);
}

TEST_F(ZTreeControlTest, RootReplacementAndOwnership) {
  BuildExample(false);
  ZTreeItem* root = tree->GetRootItem();
  tree->SetRootItem(root);  // the current root: nothing
  EXPECT_EQ(tree->GetCurrentItem(), top);

  // Not laid out: the selection of the deleted root is dropped all the same.
  tree->ResetRootItem();
  EXPECT_EQ(tree->GetCurrentItem(), nullptr);
  EXPECT_TRUE(tree->Rows().empty());
  const ZTreeItem& fresh = *tree->GetRootItem();
  EXPECT_EQ(fresh.flags, 0x34);
  EXPECT_EQ(fresh.caption.Get().Alignment, ZCaption::kAlignLeft);
  EXPECT_NE(fresh.caption.Get().TextFlags & ZCaption::kSingleLine, 0);

  // Laid out: the rows are rebuilt at once and the empty root is selected.
  tree->SetFlag(ZControlFlag::WindowLaidOut, true);
  tree->SetTreeFlag(ZTreeControl::kShowRoot, true);
  tree->ResetRootItem();
  EXPECT_EQ(tree->Rows(), std::vector<ZTreeItem*>{tree->GetRootItem()});
  EXPECT_EQ(tree->GetCurrentItem(), tree->GetRootItem());

  // A tree that does not own its root leaves it alive, when replaced and when destroyed.
  auto kept = std::make_unique<ZTreeItem>();
  Add(*kept, "child");
  const std::unique_ptr<ZTreeItem> reset(tree->GetRootItem());  // no longer owned below
  tree->SetTreeFlag(ZTreeControl::kOwnsRoot, false);
  tree->SetRootItem(kept.get());
  tree->SetRootItem(nullptr);
  tree->SetRootItem(kept.get());
  tree.reset();
  EXPECT_EQ(kept->GetChild(0)->CaptionText(), ZString("child"));
}

TEST_F(ZTreeControlTest, PaintsSelectionLinesAndExpanders) {
  BuildExample(false);
  tree->SelectRow(2, false);  // B
  ZBitmap target(ZSize{200, 5 * lineHeight});
  target.Fill(0xFF000000u);
  ZDrawerToZBitmap drawer(&target, &style);
  tree->Paint(drawer);
  const int32_t h = tree->rowHeight;
  const uint32_t selection = tree->GetColor(4);
  const uint32_t frame = tree->GetColor(1);
  // The selected row's background, inset by 2 pixels from the client edges.
  EXPECT_EQ(Pixel(target, 196, 2 * h + 1), selection);
  EXPECT_EQ(Pixel(target, 198, 2 * h + 1), 0xFF000000u);
  EXPECT_EQ(Pixel(target, 196, 1), 0xFF000000u);
  // A's line one indent right of R's; A has a next sibling so its line runs on. R, the last
  // and only shown top item, has no line beside its children.
  const int32_t lx = tree->indentOrigin + tree->indent + tree->lineOffset;
  EXPECT_EQ(Pixel(target, lx, 2 * h - 1), frame);
  EXPECT_EQ(Pixel(target, lx - tree->indent, 2 * h - 1), 0xFF000000u);
  // B1 has its line one indent right of B's; B has a next sibling (C), so B's line runs on
  // through B1's row.
  EXPECT_EQ(Pixel(target, lx + tree->indent, 3 * h + 1), frame);
  EXPECT_EQ(Pixel(target, lx, 3 * h + 1), frame);
  // B2 is the last child of B: its line stops at the middle.
  EXPECT_EQ(Pixel(target, lx + tree->indent, 5 * h - 1), 0xFF000000u);
  // B's expander box frame around (lx, middle of row 2).
  const int32_t my = 2 * h + (h - 1) / 2;
  EXPECT_EQ(Pixel(target, lx - tree->expanderSize / 2, my), frame);
}

// The indent, the tree lines, the expander and the check box grow with the style's zoom, as
// the row height does: what a click hits and where the lines are painted.
TEST_F(ZTreeControlTest, TheGeometryFollowsTheStylesZoom) {
  for (const int32_t zoom : {1, 2}) {
    SCOPED_TRACE(zoom);
    ZXMLItem settings(ZString("style"));
    settings.SetAttribute(ZXMLKey("Resize"), ZVariant(double(zoom)));
    style.ApplySettings(settings);
    style.Initialize(nullptr);
    LoadBundledFace(style.fonts[0], 20.0 * zoom);
    Prepare(*tree, 5 * zoom);
    tree->listFlags = ZListControl::kItemChecks;
    BuildExample(false);
    EXPECT_EQ(tree->checkWidth, 8 * zoom);
    // B (level 2, the root hidden): its check box two indents from the origin, its expander
    // one; each zone's far end.
    const int32_t origin = zoom * tree->indentOrigin;
    const int32_t indent = zoom * tree->indent;
    ZInputEvent onCheck = Click(origin + 2 * indent + 8 * zoom, 2);
    tree->OnEvent(onCheck);
    EXPECT_EQ(b->CheckState(), 1);
    EXPECT_EQ(tree->CaptionLeft(*b), origin + 2 * indent + 8 * zoom + zoom * tree->checkMargin - 1);
    // B's line, and the frame of its expander box around it.
    ZBitmap target(ZSize{200 * zoom, 5 * tree->rowHeight});
    target.Fill(0xFF000000u);
    ZDrawerToZBitmap drawer(&target, &style);
    tree->Paint(drawer);
    const uint32_t frame = tree->GetColor(1);
    const int32_t h = tree->rowHeight;
    const int32_t lx = origin + indent + zoom * tree->lineOffset;
    EXPECT_EQ(Pixel(target, lx, 2 * h + 1), frame);
    EXPECT_EQ(Pixel(target, lx + indent, 3 * h + 1), frame);
    const int32_t my = 2 * h + (h - 1) / 2;
    EXPECT_EQ(Pixel(target, lx - zoom * tree->expanderSize / 2, my), frame);
    ZInputEvent onExpander = Click(origin + 2 * indent - 1, 2);
    tree->OnEvent(onExpander);
    EXPECT_FALSE(b->Has(ZTreeItem::kItemOpen));
  }
}

TEST_F(ZTreeControlTest, HelpAndDescription) {
  ZXMLItem help(ZString("help"));
  tree->StoreHelp(help);
  EXPECT_EQ(help.GetAttributeText(ZXMLKey("controlname"), ZString()), ZString("Tree-control"));
  ASSERT_EQ(help.SubItemCount(), 5);
  EXPECT_EQ(help.FirstSubItem()->GetName(), ZString("controlitem"));
  EXPECT_EQ(help.LastSubItem()->GetValue().ToString(),
            ZString("<control>Home</control> key selects the topmost item, <control>End</control> "
                    "selects the last one."));
  ZXMLItem node(ZString("treecontrol"));
  node.SetAttribute(ZXMLKey("showroot"), ZVariant(ZString("2")));
  tree->LoadFromDescription(node);
  EXPECT_FALSE(tree->HasTreeFlag(ZTreeControl::kShowRoot));
  EXPECT_EQ(tree->treeFlags, ZTreeControl::kOwnsRoot | ZTreeControl::kCloseOthersOnSelect);
  tree->UpdateRowHeight();
  EXPECT_EQ(tree->GetMinimalClientSize(), (ZPoint{0, 2 * tree->rowHeight}));
}

// A hidden root whose first child "Top" holds A (closed; A1 checked, A2 selected) and B
// (without a check box; B1); the root's second child is never shown.
constexpr const char* kDescribedTree =
    "<treecontrol showroot=\"0\" checkboxes=\"1\"><item text=\"Root\">"
    "<item text=\"Top\"><item text=\"A\" open=\"0\"><item text=\"A1\" check=\"5\"/>"
    "<item text=\"A2\" selected=\"1\"/></item>"
    "<item text=\"B\" hascheckbox=\"0\" enabled=\"0\"><item text=\"B1\"/></item></item>"
    "<item text=\"Second\"/></item><item text=\"Ignored\"/></treecontrol>";

TEST_F(ZTreeControlTest, DescribedTreeEdgeCases) {
  const auto find = [&](const char* text) -> ZTreeItem* {
    for (ZTreeItem* row : tree->Rows()) {
      if (row->CaptionText().ToUtf8() == text) return row;
    }
    return nullptr;
  };
  const auto selectPath = [&](std::vector<const char*> ids) {
    ZXMLItem state(ZString("state"));
    ZXMLItem* path = state.AddSubItem(ZString("selected"));
    for (const char* id : ids) {
      path->AddSubItem(ZString("item"))->SetAttribute(ZXMLKey("id"), ZVariant(ZString::FromUtf8(id)));
    }
    tree->LoadControlState(state);
    tree->RebuildRows();
    return tree->GetCurrentItem()->CaptionText().ToUtf8();
  };
  const struct {
    const char* what;
    std::function<void()> check;
  } cases[] = {
      {"the loader: items, their states, the selected item opened into view",
       [&] {
         EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Top", "A", "A1", "A2", "B", "B1"}));
         EXPECT_EQ(tree->GetCurrentItem(), find("A2"));
         EXPECT_EQ(find("A1")->CheckState(), 1);
         EXPECT_FALSE(find("B")->Has(ZTreeItem::kItemHasCheckBox));
         EXPECT_FALSE(find("B")->Has(ZTreeItem::kItemEnabled));
         EXPECT_TRUE(tree->HasItemChecks());
         EXPECT_TRUE(tree->HasTreeFlag(ZTreeControl::kOwnsRoot));
       }},
      {"closing an ancestor of the current item makes it current",
       [&] {
         tree->ToggleOpen(*find("A"));
         EXPECT_EQ(tree->GetCurrentItem(), find("A"));
         EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Top", "A", "B", "B1"}));
       }},
      {"opening ends with the item in view and its children in the rows",
       [&] {
         tree->ToggleOpen(*find("A"));
         tree->ToggleOpen(*find("A"));
         EXPECT_EQ(RowTexts().size(), 6u);
         EXPECT_EQ(tree->ScrollPosition(), 0);
       }},
      {"Space opens and closes an item without a check box, Enter any item",
       [&] {
         tree->SelectRow(4, false);  // B
         ZInputEvent space = Key(ZListKeys::kSpace);
         tree->OnEvent(space);
         EXPECT_FALSE(find("B")->Has(ZTreeItem::kItemOpen));
         tree->SelectRow(1, false);  // A, with a check box: Space checks
         ZInputEvent again = Key(ZListKeys::kSpace);
         tree->OnEvent(again);
         EXPECT_EQ(find("A")->CheckState(), 1);
         ZInputEvent enter = Key(ZListKeys::kEnter);
         tree->OnEvent(enter);
         EXPECT_FALSE(find("A")->Has(ZTreeItem::kItemOpen));
       }},
      {"checks inside a closed branch are stored only with check boxes on",
       [&] {
         for (const bool boxes : {true, false}) {
           tree->listFlags = boxes ? ZListControl::kItemChecks : 0;
           find("A")->Set(ZTreeItem::kItemOpen, false);
           ZXMLItem state(ZString("state"));
           tree->StoreControlState(state);
           ZXMLItem* at = &state;
           for (const char* id : {"Top", "A", "A1"}) {
             if (at != nullptr) {
               at = at->FindSubItemByAttribute(ZString("item"), ZString("id"),
                                               ZVariant(ZString::FromUtf8(id)));
             }
           }
           EXPECT_EQ(at != nullptr, boxes) << boxes;
         }
       }},
      {"a selected path whose second id matches nothing stops at the first",
       [&] { EXPECT_EQ(selectPath({"Top", "Nope", "A2"}), "Top"); }},
      {"ids match without regard to case",
       [&] { EXPECT_EQ(selectPath({"tOP", "a", "A2"}), "A2"); }},
      {"showroot and open, read after the items",
       [&] {
         tree->LoadFromDescription(*ParseDescription(
             "<treecontrol showroot=\"1\" open=\"0\"><item text=\"R\"><item text=\"x\"/>"
             "</item></treecontrol>"));
         EXPECT_EQ(RowTexts(), std::vector<std::string>{"R"});
         EXPECT_TRUE(tree->HasItemChecks());  // absent: kept
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree->LoadFromDescription(*ParseDescription(kDescribedTree));
    c.check();
  }
}

TEST_F(ZTreeControlTest, TenThousandItemsOpenAndClose) {
  auto root = std::make_unique<ZTreeItem>();
  for (int32_t i = 0; i < 100; ++i) {
    ZTreeItem& branch = Add(*root, "branch", false);
    for (int32_t k = 0; k < 99; ++k) Add(branch, "leaf");
  }
  tree->SetRootItem(root.release());
  tree->RebuildRows();
  EXPECT_EQ(tree->Rows().size(), 101u);
  tree->SetOpenRecursive(*tree->GetRootItem(), true, true);
  EXPECT_EQ(tree->Rows().size(), 10001u);
  tree->SetOpenRecursive(*tree->GetRootItem(), false, true);  // closes the root's children
  EXPECT_EQ(tree->Rows().size(), 101u);
  tree->ToggleOpen(*tree->GetRootItem());
  EXPECT_EQ(tree->Rows().size(), 1u);
}

}  // namespace
