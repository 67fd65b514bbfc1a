#include "gui/ZControl.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "gui/layouts/ZOccupyBorderLayout.h"
#include "gui/layouts/ZOverlayLayout.h"
#include "io/ZXMLItem.h"
#include "ZWindowSystemFixture.h"

namespace {

// A root whose new controls become windows, and one window under it.
struct Root : ZControl {
  Root() : ZControl(nullptr, ZString("Root")) { SetFlag(ZControlFlag::CreatesWindows, true); }
};
struct ControlTree {
  Root root;
  ZControl window{&root, ZString("Window")};
};

TEST(ZControlFlags, EveryNamedFlagHasABitOfItsOwnAndTheDefaultsAreTheConstructionBytes) {
  std::set<uint16_t> seen;
  std::set<std::string_view> names;
  for (const ZControlFlagName& f : kControlFlagNames) {
    EXPECT_TRUE(seen.insert(static_cast<uint16_t>(f.flag)).second) << f.name;
    EXPECT_TRUE(names.insert(f.name).second) << f.name;
    EXPECT_LT(FlagByte(f.flag), 12) << f.name;
  }
  struct Case {
    ZControlFlag flag;
    int32_t byte;
    uint8_t bit;
    bool on;
  };
  const Case cases[] = {
      {ZControlFlag::CreatesWindows, 0, 0x01, false}, {ZControlFlag::Visible, 0, 0x08, true},
      {ZControlFlag::TabStop, 1, 0x02, true},         {ZControlFlag::KeepOnClear, 2, 0x10, false},
      {ZControlFlag::AutoSize, 3, 0x40, true},        {ZControlFlag::FitChildren, 3, 0x80, true},
      {ZControlFlag::ShowPressed, 5, 0x20, true},     {ZControlFlag::HelpOnF1, 6, 0x08, true},
      {ZControlFlag::HitTestable, 8, 0x01, true},     {ZControlFlag::MoveOnlyOnCaption, 9, 0x80, true},
      {ZControlFlag::CloseOnDeactivate, 10, 0x08, false}, {ZControlFlag::SaveSubControlState, 11, 0x08, true},
      {ZControlFlag::PositionRestored, 11, 0x20, false},
  };
  ZControl c(nullptr, ZString("c"));
  for (const Case& k : cases) {
    EXPECT_EQ(FlagByte(k.flag), k.byte);
    EXPECT_EQ(FlagBit(k.flag), k.bit);
    EXPECT_EQ(c.HasFlag(k.flag), k.on) << k.byte << "/" << int(k.bit);
  }
  // Byte 5's two unnamed bits are set too.
  EXPECT_EQ(c.flags.Byte(5), 0x23);
}

TEST(ZControl, ConstructionValuesAndTheResetIdentifier) {
  ZControl::SetCloseOnDeactivateDefault(true);
  ZControl c(nullptr, ZString("Main"));
  ZControl::SetCloseOnDeactivateDefault(false);
  const uint8_t expected[12] = {0x0e, 0x12, 0x0c, 0xc0, 0x01, 0x23, 0x6a, 0x01, 0x03, 0xf8, 0x59, 0x0f};
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(c.flags.Byte(i), expected[i]) << "byte " << i;
  EXPECT_EQ(c.id.ToUtf8(), "Main");
  EXPECT_EQ(c.maximalSize, (ZPoint{0x7fffffff, 0x7fffffff}));
  EXPECT_EQ(c.controlType, ZControl::kControl);
  EXPECT_EQ(c.layoutRatio, (ZPoint{100, 100}));
  EXPECT_EQ(c.colour, 0x808080u);
  EXPECT_EQ(c.extensions.At(0).tag, ZControlExtensions::kFree);
  // The reset keeps bits 0x40 and 0x80 of byte 11 and leaves the placeholder identifier.
  c.flags.Byte(11) = 0xff;
  c.colour = 0xff112233u;
  c.ResetFields();
  EXPECT_EQ(c.flags.Byte(11), 0xcf);
  EXPECT_EQ(c.flags.Byte(10), 0x51);
  EXPECT_EQ(c.id.ToUtf8(), "IDNotDefined");
  EXPECT_EQ(c.colour, 0x808080u);
}

TEST(ZControl, AControlUnderTheRootIsAWindowAndAChildTakesItsWindowAndColour) {
  ControlTree t;
  EXPECT_TRUE(t.window.IsTopLevel());
  EXPECT_EQ(t.window.parent, nullptr);
  EXPECT_TRUE(t.root.children.empty());
  t.window.colour = 0xff00ff00u;
  ZControl child(&t.window, ZString("Child"));
  EXPECT_FALSE(child.IsTopLevel());
  EXPECT_EQ(child.parent, &t.window);
  EXPECT_EQ(child.window, &t.window);
  EXPECT_EQ(child.colour, 0xff00ff00u);
  ASSERT_EQ(t.window.children.size(), 1u);
  EXPECT_EQ(t.window.children[0], &child);
}

TEST(ZControlExtensions, TagsProbeFromTheirHomeAndWrap) {
  struct Case {
    const char* name;
    std::vector<uint32_t> tags;
    std::vector<int32_t> slots;
  };
  const Case cases[] = {
      {"known homes", {0x49424343, 0x53424950, 0x45444343, 0x44573357, 0}, {11, 8, 1, 7, 0}},
      {"same home goes on", {0x49424343, 0x49424353}, {11, 12}},
      {"wraps from 15 to 0", {0x0000000f, 0x0000010e, 0x0000020d}, {15, 0, 1}},
  };
  for (const Case& c : cases) {
    ZControlExtensions table;
    for (size_t i = 0; i < c.tags.size(); ++i) {
      table.Add(c.tags[i], ZControlExtensions::kPlain, i + 1);
      EXPECT_EQ(table.IndexOf(c.tags[i]), c.slots[i]) << c.name << " #" << i;
    }
    for (size_t i = 0; i < c.tags.size(); ++i) EXPECT_EQ(table.GetValue(c.tags[i], 0), i + 1) << c.name;
  }
}

TEST(ZControlExtensions, AFullTableAnswersAnAbsentTagAndRefusesASeventeenth) {
  ZControlExtensions table;
  for (uint32_t t = 0; t < 16; ++t) table.Add(t << 8, ZControlExtensions::kPlain, t);
  EXPECT_EQ(table.Find(0x7f7f7f7f), nullptr);
  EXPECT_THROW(table.Add(0x7f7f7f7f, ZControlExtensions::kPlain, 1), ZException);
  // A tag already held is still rewritten in place.
  table.Add(5 << 8, ZControlExtensions::kPlain, 99);
  EXPECT_EQ(table.GetValue(5 << 8, 0), 99u);
}

class Counted : public ZExtensionObject {
 public:
  explicit Counted(int& alive) : alive_(alive) { ++alive_; }
  ~Counted() override { --alive_; }

 private:
  int& alive_;
};

TEST(ZControlExtensions, OwnedObjectsGoWithTheirSlotAndRemovalKeepsLaterTagsReachable) {
  int alive = 0;
  {
    ZControl c(nullptr, ZString("c"));
    c.extensions.AddOwned(0x49424343, std::make_unique<Counted>(alive));
    c.extensions.Add(0x49424353, ZControlExtensions::kPlain, 7);  // home 11 too: slot 12
    c.extensions.AddOwned(0x00000001, std::make_unique<Counted>(alive));
    EXPECT_EQ(alive, 2);
    c.extensions.AddOwned(0x00000001, std::make_unique<Counted>(alive));  // replaces
    EXPECT_EQ(alive, 2);
    c.extensions.Remove(0x49424343);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(c.extensions.GetValue(0x49424353, 0), 7u);
    EXPECT_EQ(c.extensions.IndexOf(0x49424353), 11);
  }
  EXPECT_EQ(alive, 0);
}

TEST(ZControl, PrimaryChildMarksOnlyItsHolderManaged) {
  ZControl parent(nullptr, ZString("p"));
  ZControl* a = new ZControl(&parent, ZString("a"));
  ZControl* b = new ZControl(&parent, ZString("b"));
  parent.SetPrimaryChild(a);
  EXPECT_TRUE(a->HasFlag(ZControlFlag::ManagedPosition));
  b->SetFlag(ZControlFlag::ManagedPosition, true);  // placed by a layout, say
  parent.SetPrimaryChild(a);                         // the current one: nothing changes
  EXPECT_TRUE(a->HasFlag(ZControlFlag::ManagedPosition));
  EXPECT_TRUE(b->HasFlag(ZControlFlag::ManagedPosition));
  parent.SetPrimaryChild(nullptr);
  EXPECT_FALSE(a->HasFlag(ZControlFlag::ManagedPosition));
  EXPECT_TRUE(b->HasFlag(ZControlFlag::ManagedPosition));
  EXPECT_EQ(parent.primaryChild, nullptr);
  // A primary child that goes clears the parent's reference.
  parent.SetPrimaryChild(b);
  delete b;
  EXPECT_EQ(parent.primaryChild, nullptr);
}

TEST(ZControl, DestroyContentsFromOneKeepsTheFirstAndEveryKeepOnClearChild) {
  ZControl parent(nullptr, ZString("p"));
  for (const char* name : {"a", "b", "c", "d"}) {
    auto* c = new ZControl(&parent, ZString::FromCString(name));
    new ZControl(c, ZString("inner"));
  }
  parent.children[2]->SetFlag(ZControlFlag::KeepOnClear, true);
  parent.focusedControl = parent.children[3]->children[0];
  new ZGridLayout(parent, 2);
  parent.offset = {4, 5};
  EXPECT_TRUE(parent.DestroyContents(1));
  ASSERT_EQ(parent.children.size(), 2u);
  EXPECT_EQ(parent.children[0]->id.ToUtf8(), "a");
  EXPECT_EQ(parent.children[1]->id.ToUtf8(), "c");
  EXPECT_TRUE(parent.layouts.empty());
  EXPECT_EQ(parent.focusedControl, nullptr);
  EXPECT_EQ(parent.offset, (ZPoint{0, 0}));
  EXPECT_FALSE(parent.DestroyContents(0));
  EXPECT_TRUE(parent.children.empty());
}

TEST(ZControl, SortChildrenTreatsTheKeyAsSignedAndKeepsEqualKeysInOrder) {
  struct Case {
    std::vector<int8_t> keys;
    std::vector<const char*> names;
    const char* order;
  };
  const Case cases[] = {
      {{0, -1, 127, -128, 0}, {"z1", "m", "max", "min", "z2"}, "min m z1 z2 max "},
      {{3, 1, 3, 2}, {"a3", "b1", "c3", "d2"}, "b1 d2 a3 c3 "},
  };
  for (const Case& c : cases) {
    ZControl parent(nullptr, ZString("p"));
    for (size_t i = 0; i < c.keys.size(); ++i) {
      (new ZControl(&parent, ZString::FromCString(c.names[i])))->sortKey = c.keys[i];
    }
    parent.SortChildren();
    std::string order;
    for (const ZControl* child : parent.children) order += child->id.ToUtf8() + " ";
    EXPECT_EQ(order, c.order);
  }
}

TEST(ZControl, ReparentingMovesTheSubtreeLeavesTheLayoutAndZeroesTheOffset) {
  ZControl a(nullptr, ZString("a"));
  ZControl b(nullptr, ZString("b"));
  auto* grid = new ZGridLayout(a, 1);
  auto* moved = new ZControl(&a, ZString("moved"));
  auto* inner = new ZControl(moved, ZString("inner"));
  grid->Attach(*moved);
  moved->offset = {3, 3};
  moved->SetParent(&b);
  EXPECT_TRUE(a.children.empty());
  EXPECT_TRUE(grid->Controls().empty());
  EXPECT_EQ(moved->placingLayout, nullptr);
  EXPECT_FALSE(moved->HasFlag(ZControlFlag::ManagedPosition));
  EXPECT_EQ(moved->parent, &b);
  EXPECT_EQ(inner->window, &b);
  EXPECT_EQ(moved->offset, (ZPoint{0, 0}));
  EXPECT_EQ(b.CountDescendants(), 2);
  // Without a parent the control is its own window.
  moved->SetParent(nullptr);
  EXPECT_TRUE(moved->IsTopLevel());
  EXPECT_EQ(inner->window, moved);
  delete moved;
}

TEST(ZControl, DestructionRunsItsEventLeavesItsLayoutAndDeletesTheSubtree) {
  struct Listener : ZEventLinks {
    int32_t seen = 0;
    void OnGone(ZControlEventPayload*) { ++seen; }
  } listener;
  ZControl parent(nullptr, ZString("p"));
  auto* grid = new ZGridLayout(parent, 2);
  auto* child = new ZControl(&parent, ZString("child"));
  new ZControl(child, ZString("grandchild"));
  grid->Attach(*child);
  child->destructionEvent.AddListener(&listener, &Listener::OnGone);
  delete child;
  EXPECT_EQ(listener.seen, 1);
  EXPECT_TRUE(parent.children.empty());
  EXPECT_TRUE(grid->Controls().empty());
  EXPECT_EQ(grid->CellAt(0, 0), nullptr);  // the cell of a control that is gone is empty
}

TEST(ZControl, TreeQueriesFollowTheFlagsUpTheTree) {
  ZControl top(nullptr, ZString("top"));
  auto* mid = new ZControl(&top, ZString("mid"));
  auto* leaf = new ZControl(mid, ZString("Leaf"));
  EXPECT_TRUE(leaf->IsVisibleInTree());
  EXPECT_TRUE(leaf->IsEnabledInTree());
  mid->SetFlag(ZControlFlag::EnabledSubControls, false);
  EXPECT_FALSE(leaf->IsEnabledInTree());
  leaf->SetFlag(ZControlFlag::IndependentEnable, true);
  EXPECT_TRUE(leaf->IsEnabledInTree());
  mid->SetVisible(false);
  EXPECT_FALSE(leaf->IsVisibleInTree());
  mid->SetFlag(ZControlFlag::Showable, false);
  mid->SetVisible(true);  // not showable: stays hidden
  EXPECT_FALSE(mid->HasFlag(ZControlFlag::Visible));
  EXPECT_EQ(top.FindDescendant(ZString("leaf")), leaf);
  top.focusedControl = leaf;
  EXPECT_TRUE(leaf->IsFocused());
}

TEST(ZControl, WindowFlagsComeFromTheControlFlags) {
  const std::pair<ZControlFlag, uint32_t> cases[] = {
      {ZControlFlag::ActiveWindow, ZWindowClient::kActiveWindow},
      {ZControlFlag::InactiveMouseInput, ZWindowClient::kInactiveMouseInput},
      {ZControlFlag::ActivateOnClick, ZWindowClient::kActivateOnClick},
      {ZControlFlag::ModalWindow, ZWindowClient::kModalWindow},
      {ZControlFlag::CloseOnDeactivate, ZWindowClient::kCloseOnDeactivate},
      {ZControlFlag::ResizableX, ZWindowClient::kResizableX},
      {ZControlFlag::ResizableY, ZWindowClient::kResizableY},
      {ZControlFlag::AcceptsDroppedFiles, ZWindowClient::kAcceptsDroppedFiles},
      {ZControlFlag::PopupOpen, ZWindowClient::kPopupOpen},
  };
  ZControl c(nullptr, ZString("w"));
  for (int32_t i = 0; i < 12; ++i) c.flags.Byte(i) = 0;
  EXPECT_EQ(c.WindowFlags(), 0u);
  for (const auto& [flag, bit] : cases) {
    c.SetFlag(flag, true);
    EXPECT_EQ(c.WindowFlags(), bit) << static_cast<int>(flag);
    c.SetFlag(flag, false);
  }
  // Shown modelessly: no modal run, so the window system's modal rules do not apply.
  c.SetFlag(ZControlFlag::ModalWindow, true);
  c.SetFlag(ZControlFlag::ModelessShown, true);
  EXPECT_EQ(c.WindowFlags(), 0u);
}

TEST(ZControl, PresetCaptionsComeFromTheNodesName) {
  ZControl c(nullptr, ZString("c"));
  ZString caption("old");
  ZXMLItem none;
  EXPECT_FALSE(c.GetPresetCaption(none, caption));
  EXPECT_EQ(caption.ToUtf8(), "old");
  ZXMLItem empty;
  empty.SetAttribute(ZXMLKey("name"), ZVariant(ZString()));
  EXPECT_TRUE(c.GetPresetCaption(empty, caption));
  EXPECT_EQ(caption.ToUtf8(), "Unnamed preset");
  ZXMLItem named;
  named.SetAttribute(ZXMLKey("name"), ZVariant(ZString("Warm")));
  EXPECT_TRUE(c.GetPresetCaption(named, caption));
  EXPECT_EQ(caption.ToUtf8(), "Warm");
}

TEST_F(ZWindowSystemTest, TheNativeRecordLivesInTheWindowsOwnedSlotAtHomeSeven) {
  EXPECT_EQ(window.extensions.IndexOf(ZControl::kNativeWindowTag), 7);
  EXPECT_EQ(window.extensions.At(7).kind, ZControlExtensions::kOwned);
  EXPECT_TRUE(window.HasFlag(ZControlFlag::HasNativeWindow));
  ASSERT_NE(window.NativeRecord(), nullptr);
  EXPECT_EQ(&window.NativeRecord()->window, &window);
  {
    ZTestWindow other;
    system.CreateNativeWindow(other, ZString("Other"), false, {0, 0}, other.size, false);
    EXPECT_TRUE(system.IsOpenWindow(&other));
  }
  // The control's end took its native window with it.
  EXPECT_EQ(fake.OwnWindowCount(), 1u);
  system.DestroyNativeWindow(window);
  EXPECT_FALSE(window.HasFlag(ZControlFlag::HasNativeWindow));
  EXPECT_EQ(window.extensions.IndexOf(ZControl::kNativeWindowTag), -1);
}

}  // namespace
