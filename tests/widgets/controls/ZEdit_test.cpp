#include "widgets/controls/ZEdit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gui/ZDrawerProxy.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/widgets/controls/ZEditFixture.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/menus/ZMenuItem.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/menus/ZMenuItem.h"

namespace {

enum : uint32_t {
  kBackspace = 8, kTab = 9, kEnter = 13, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
  kDelete = 46, kKeyA = 65, kKeyC = 67, kKeyV = 86,
};
constexpr uint8_t kCtrl = ZInputEvent::kCtrl;
constexpr uint8_t kShift = ZInputEvent::kShift;

std::vector<ZEditLine> Lines(const ZEditLines& table) { return table.Lines(); }

class ZEditTest : public ZEditFixture {};

TEST_F(ZEditTest, TheLineTableBreaksAtLineFeedsAndTheWidth) {
  ZEdit& edit = Edit("", true);
  ZFont& font = FontOf(edit);
  const int32_t four = Width(edit, "aaaa");
  struct Case {
    const char* name;
    const char* text;
    int32_t width;
    bool wrap;
    std::vector<ZEditLine> lines;
  } cases[] = {
      {"empty", "", 100, true, {{0, 0}}},
      {"final line feed", "a\n", 100, true, {{0, 1}, {2, 0}}},
      {"only a line feed", "\n", 100, true, {{0, 0}, {1, 0}}},
      {"only a line feed unwrapped", "\n", 100, false, {{0, 0}, {1, 0}}},
      {"long word splits at the width", "aaaaaaaaaa", four, true, {{0, 4}, {4, 4}, {8, 2}}},
      {"blanks stay on the upper line", "ab   cd", Width(edit, "ab c"), true, {{0, 5}, {5, 2}}},
      {"break after the last blank", "ab cd ef", Width(edit, "ab cd e"), true, {{0, 6}, {6, 2}}},
      // Wider than the width: one character a line, and the rebuild ends.
      {"first character too wide", "ab", 1, true, {{0, 1}, {1, 1}}},
      {"no wrap keeps long lines", "abcdefghij\nx", four, false, {{0, 10}, {11, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZEditLines table;
    table.Build(font, ZString::FromUtf8(c.text), c.width, c.wrap);
    EXPECT_EQ(Lines(table), c.lines);
  }
  // A caret at the end of a wrapped line stays on it; past a line feed it is on the next.
  ZEditLines wrapped;
  wrapped.Build(font, ZString("aaaaaaaaaa"), four, true);
  EXPECT_EQ(wrapped.LineOf(4), 0);
  EXPECT_EQ(wrapped.LineOf(5), 1);
  EXPECT_EQ(wrapped.LineOf(10), 2);
  ZEditLines fed;
  fed.Build(font, ZString("ab\ncd"), 100, true);
  EXPECT_EQ(fed.LineOf(2), 0);
  EXPECT_EQ(fed.LineOf(3), 1);
  EXPECT_EQ(ZEditLines().LineOf(0), -1);
}

TEST_F(ZEditTest, UpdatingAfterAnEditGivesTheWholeRebuild) {
  ZEdit& edit = Edit("", true);
  ZFont& font = FontOf(edit);
  std::mt19937 random(7);
  const std::u16string alphabet = u"abc de\nfgh  ij\n";
  for (bool wrap : {true, false}) {
    SCOPED_TRACE(wrap ? "wrapping" : "not wrapping");
    std::u16string text;
    for (int i = 0; i < 400; ++i) text += alphabet[random() % alphabet.size()];
    ZEditLines table;
    table.Build(font, ZString(text.data(), int32_t(text.size())), 60, wrap);
    for (int step = 0; step < 300; ++step) {
      const int32_t at = int32_t(random() % (text.size() + 1));
      int32_t delta;
      if (random() % 2 == 0 || at == int32_t(text.size())) {
        const int32_t n = 1 + int32_t(random() % 3);
        std::u16string inserted;
        for (int i = 0; i < n; ++i) inserted += alphabet[random() % alphabet.size()];
        text.insert(size_t(at), inserted);
        delta = n;
      } else {
        const int32_t n = std::min<int32_t>(1 + int32_t(random() % 3), int32_t(text.size()) - at);
        text.erase(size_t(at), size_t(n));
        delta = -n;
      }
      const ZString now(text.data(), int32_t(text.size()));
      table.Update(font, now, 60, wrap, at, delta);
      ZEditLines whole;
      whole.Build(font, now, 60, wrap);
      ASSERT_EQ(Lines(table), Lines(whole)) << "step " << step;
      ASSERT_EQ(table.Widest(), whole.Widest());
    }
  }
}

TEST_F(ZEditTest, AMultiLineEditKeepsItsTableAndBarsInStep) {
  ZEdit& edit = Edit("short\nlines", true, {200, 100});
  edit.SetWrap(false);
  edit.RebuildLines();
  // Everything fits: the horizontal bar runs 0 to the widest line, visible and disabled.
  EXPECT_EQ(edit.lines.Count(), 2);
  EXPECT_TRUE(edit.horizontalBar->HasFlag(ZControlFlag::Visible));
  EXPECT_EQ(edit.horizontalBar->GetMinimum(), 0);
  EXPECT_EQ(edit.horizontalBar->GetMaximum(), Width(edit, "short"));
  EXPECT_FALSE(edit.horizontalBar->HasFlag(ZControlFlag::Enabled));
  EXPECT_TRUE(edit.verticalBar->HasFlag(ZControlFlag::Visible));
  EXPECT_EQ(edit.verticalBar->GetMaximum(), 1);

  // A text rectangle 0 pixels wide leaves the table empty and the bars as they were.
  edit.clientRect = ZRect{0, 0, -1, 99};
  edit.SetText(ZString("other\ntext\nhere"));
  EXPECT_TRUE(edit.lines.IsEmpty());
  EXPECT_EQ(edit.verticalBar->GetMaximum(), 1);

  // A lower maximum length cuts; SetText keeps a longer text whole.
  edit.clientRect = ZRect{0, 0, 199, 99};
  edit.SetText(ZString("abcdef"));
  edit.SetMaxLength(3);
  EXPECT_EQ(edit.GetText(), ZString("abc"));
  edit.SetText(ZString("abcdef"));
  EXPECT_EQ(edit.GetText(), ZString("abcdef"));
  EXPECT_EQ(posts.Take(), 0);
}

TEST_F(ZEditTest, CaretKeysAndPointerMoveAndSelect) {
  ZEdit& edit = Edit("one two three");
  struct Case {
    const char* name;
    int32_t caret, anchor, end;
    uint32_t key;
    uint8_t modifiers;
    int32_t caretAfter, endAfter;
  } cases[] = {
      {"Ctrl+Left from 1", 1, 1, -1, kLeft, kCtrl, 0, -1},
      {"Ctrl+Left to the word start", 9, 9, -1, kLeft, kCtrl, 8, -1},
      {"Ctrl+Right at the end stays", 13, 13, -1, kRight, kCtrl, 13, -1},
      {"Ctrl+Right to the blank", 0, 0, -1, kRight, kCtrl, 3, -1},
      {"Left with a selection", 6, 2, 6, kLeft, 0, 2, -1},
      {"Right with a selection", 2, 6, 2, kRight, 0, 6, -1},
      {"Shift+Right extends", 2, 2, -1, kRight, kShift, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit.caret = c.caret;
    edit.selectionAnchor = c.anchor;
    edit.selectionEnd = c.end;
    EXPECT_EQ(Key(edit, c.key, c.modifiers), 1);
    EXPECT_EQ(edit.caret, c.caretAfter);
    EXPECT_EQ(edit.selectionEnd, c.endAfter);
  }
  // A double-click between two blanks selects nothing: anchor and end at the caret.
  edit.SetText(ZString("one  two"));
  Pointer(edit, ZInputEvent::kLeftDoubleClick, {Width(edit, "one ") + 1, 5});
  EXPECT_EQ(edit.caret, 4);
  EXPECT_EQ(edit.selectionAnchor, 4);
  EXPECT_EQ(edit.selectionEnd, 4);
  // On a word it selects the word.
  Pointer(edit, ZInputEvent::kLeftDoubleClick, {Width(edit, "one  t") + 1, 5});
  EXPECT_EQ(edit.selectionAnchor, 5);
  EXPECT_EQ(edit.selectionEnd, 8);
  edit.SetText(ZString("one two three"));
  // Ctrl+A moves the caret to the end, with Shift or Alt held too.
  for (const uint8_t modifiers : {kCtrl, uint8_t(kCtrl | ZInputEvent::kShift),
                                  uint8_t(kCtrl | ZInputEvent::kAlt)}) {
    edit.SetSelection(2, 2);
    edit.caret = 2;
    Key(edit, kKeyA, modifiers);
    EXPECT_EQ(edit.caret, 13) << int(modifiers);
    EXPECT_EQ(edit.selectionAnchor, 0);
    EXPECT_EQ(edit.selectionEnd, 13);
  }
  EXPECT_EQ(posts.Take(), 0);
}

TEST_F(ZEditTest, SetTextReplacesOnlyADifferentTextAndDropsTheSelection) {
  ZEdit& edit = Edit("caf\xc3\xa9 noir");
  edit.SetSelection(2, 6);
  edit.caret = 9;
  edit.modified = 0;
  // The same letters with the accents folded, or the same text: nothing changes.
  EXPECT_FALSE(edit.SetText(ZString(u"cafe noir")));
  EXPECT_FALSE(edit.SetText(ZString(u"caf\u00e9 noir")));
  EXPECT_EQ(edit.GetText(), ZString(u"caf\u00e9 noir"));
  EXPECT_TRUE(edit.HasSelection());
  EXPECT_EQ(edit.modified, 0);
  // Letter case counts: the text is replaced, the caret held inside it, the selection dropped.
  EXPECT_TRUE(edit.SetText(ZString("Cafe")));
  EXPECT_EQ(edit.GetText(), ZString("Cafe"));
  EXPECT_EQ(edit.modified, 1);
  EXPECT_EQ(edit.caret, 4);
  EXPECT_FALSE(edit.HasSelection());
  EXPECT_EQ(edit.selectionAnchor, 4);
}

TEST_F(ZEditTest, TheContextMenuOffersWhatTheEditAllows) {
  // Each row is a described menu row (icon cell and text) named here by its command.
  const auto items = [](ZEdit& edit) {
    static const char* const kNames[] = {"Copy", "Paste", "Cut", "Clear", "Select all"};
    std::vector<std::pair<std::string, bool>> out;
    ZMenu* menu = edit.ContextMenu();
    for (int32_t i = 0; menu != nullptr && i < menu->GetCount(); ++i) {
      const ZMenuItem& item = *menu->GetMenuItem(i);
      EXPECT_TRUE(item.caption.Get().HasRichText());
      out.emplace_back(kNames[item.GetCommandId()], item.IsEnabled());
    }
    return out;
  };
  using Items = std::vector<std::pair<std::string, bool>>;
  ZEdit& edit = Edit("secret");
  edit.SetSelection(1, 3);
  Pointer(edit, ZInputEvent::kRightUp, {5, 5});
  EXPECT_EQ(items(edit), (Items{{"Copy", true}, {"Paste", true}, {"Cut", true}, {"Clear", true},
                                {"Select all", true}}));
  // Select all from the menu leaves the caret where it was.
  edit.caret = 2;
  edit.ContextMenu()->chosenCommand = ZEdit::kSelectAll;
  edit.ContextMenu()->EndModal(ZMenu::kChosen);
  EXPECT_EQ(posts.Take(), 0);
  EXPECT_EQ(edit.caret, 2);
  EXPECT_EQ(edit.selectionAnchor, 0);
  int32_t first = 0;
  int32_t last = 0;
  edit.GetSelection(first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 5);

  // A masked edit refuses Copy and Cut, by menu and by key: its text never leaves it.
  edit.showChar = '*';
  Pointer(edit, ZInputEvent::kRightUp, {5, 5});
  EXPECT_EQ(items(edit), (Items{{"Copy", false}, {"Paste", true}, {"Cut", false}, {"Clear", true},
                                {"Select all", true}}));
  SetClipboard(u"before");
  Key(edit, kKeyC, kCtrl);
  EXPECT_EQ(ZClipboard::PasteText(), ZString("before"));
  edit.ContextMenu()->chosenCommand = ZEdit::kCut;
  edit.ContextMenu()->EndModal(ZMenu::kChosen);
  EXPECT_EQ(posts.Take(), 0);
  EXPECT_EQ(edit.GetText(), ZString("secret"));

  // Read-only: Copy and Select all only.
  edit.showChar = 0;
  edit.SetReadOnly(true);
  Pointer(edit, ZInputEvent::kRightUp, {5, 5});
  EXPECT_EQ(items(edit), (Items{{"Copy", true}, {"Select all", true}}));
  edit.ContextMenu()->chosenCommand = ZEdit::kCopy;
  edit.ContextMenu()->EndModal(ZMenu::kChosen);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(ZClipboard::PasteText(), ZString("secret"));
}

TEST_F(ZEditTest, TypingKeepsToTheMaximumAndEveryEditPosts) {
  ZEdit& single = Edit("");
  single.SetMaxLength(3);
  Type(single, u"abcd");
  EXPECT_EQ(single.GetText(), ZString("abc"));
  EXPECT_EQ(posts.Take(), 3);
  // Backspace at 0 and Delete at the end change nothing and still post.
  single.caret = 0;
  Key(single, kBackspace);
  single.caret = 3;
  Key(single, kDelete);
  EXPECT_EQ(single.GetText(), ZString("abc"));
  EXPECT_EQ(posts.Take(), 2);
  // Control characters and filtered characters are dropped.
  single.SetMaxLength(10);
  single.SetFilter(ZCharFilter::Integer);
  Type(single, u"x\x01" u"5");
  EXPECT_EQ(single.GetText(), ZString("abc5"));
  EXPECT_EQ(posts.Take(), 1);

  // Ctrl+Tab and Enter in a multi-line edit insert, but not past the maximum.
  ZEdit& multi = Edit("ab", true, {200, 100});
  multi.caret = 2;
  Key(multi, kTab, kCtrl);
  Key(multi, kEnter);
  EXPECT_EQ(multi.GetText(), ZString(u"ab\t\n"));
  EXPECT_EQ(multi.lines.Count(), 2);
  multi.SetMaxLength(4);
  Key(multi, kTab, kCtrl);
  Key(multi, kEnter);
  EXPECT_EQ(multi.GetText(), ZString(u"ab\t\n"));
  EXPECT_EQ(posts.Take(), 2);
  // A plain Tab is the base's (the focus moves): the text stays.
  multi.SetMaxLength(100);
  Key(multi, kTab);
  EXPECT_EQ(multi.GetText(), ZString(u"ab\t\n"));
}

TEST_F(ZEditTest, PastingCapsJoinsAndFitsTheRoom) {
  struct Case {
    const char* name;
    bool multiLine;
    const char* text;
    int32_t maxLength;
    int32_t anchor, end;
    std::u16string clipboard;
    std::u16string result;
    int32_t posted;
  } cases[] = {
      {"single-line joins lines", false, "", ZEdit::kNoMaximum, 0, -1, u"one\ntwo", u"one two", 1},
      {"multi-line keeps them", true, "", ZEdit::kNoMaximum, 0, -1, u"one\ntwo", u"one\ntwo", 1},
      {"full without selection", false, "abc", 3, 0, -1, u"xyz", u"abc", 0},
      {"full with a selection", false, "abc", 3, 0, 2, u"xyz", u"xyc", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZEdit& edit = Edit(c.text, c.multiLine, {200, 100});
    edit.SetMaxLength(c.maxLength);
    edit.SetSelection(c.anchor, c.end);
    SetClipboard(c.clipboard);
    Key(edit, kKeyV, kCtrl);
    EXPECT_EQ(edit.GetText(), ZString(c.result.data(), int32_t(c.result.size())));
    EXPECT_EQ(posts.Take(), c.posted);
  }
  // 70000 characters into an empty edit: 65536 of them.
  ZEdit& big = Edit("");
  SetClipboard(std::u16string(70000, u'x'));
  Key(big, kKeyV, kCtrl);
  EXPECT_EQ(big.GetText().Length(), ZEdit::kMaxPaste);
  EXPECT_EQ(big.caret, ZEdit::kMaxPaste);
}

TEST_F(ZEditTest, AClipboardWithoutTextShowsTheErrorAndChangesNothing) {
  ZEdit& edit = Edit("keep");
  edit.caret = 2;
  edit.SetSelection(1, 3);
  fake.ClipboardStore().clear();
  AnswerBox();
  Key(edit, kKeyV, kCtrl);
  EXPECT_EQ(stepsRun, 1u);
  EXPECT_EQ(edit.GetText(), ZString("keep"));
  EXPECT_EQ(edit.caret, 2);
  EXPECT_EQ(edit.selectionAnchor, 1);
  EXPECT_EQ(edit.selectionEnd, 3);
  EXPECT_EQ(posts.Take(), 0);
}

TEST_F(ZEditTest, VerticalKeysAndEnterGoWhereTheKindOfEditSends) {
  // Single-line: Up and Enter without a listener are the base's.
  ZEdit& single = Edit("text");
  ZInputEvent up;
  up.type = ZInputEvent::kKeyDown;
  up.keyCode = kUp;
  EXPECT_EQ(single.OnEvent(up), main->ZControl::OnEvent(up));
  struct Listener : ZEventLinks {
    int32_t enters = 0;
    void On(ZControlEventPayload*) { ++enters; }
  } listener;
  ZInputEvent enter;
  enter.type = ZInputEvent::kKeyDown;
  enter.keyCode = kEnter;
  const int32_t base = main->ZControl::OnEvent(enter);
  EXPECT_EQ(single.OnEvent(enter), base);
  single.onEnter.AddListener(&listener, &Listener::On);
  EXPECT_EQ(single.OnEvent(enter), 1);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(listener.enters, 1);

  // Multi-line: Down keeps the caret's x as nearly as the next line allows.
  ZEdit& multi = Edit("abcdef\nabcdef", true, {200, 100});
  multi.caret = 3;
  Key(multi, kDown);
  EXPECT_EQ(multi.caret, 10);
  Key(multi, kDown);
  EXPECT_EQ(multi.caret, 10);
  Key(multi, kUp);
  EXPECT_EQ(multi.caret, 3);
}

// Paints an edit over mid grey (so inverted pixels show) into a bitmap of its size.
ZBitmap PaintOf(ZEdit& edit) {
  ZBitmap target(ZSize{edit.size.x, edit.size.y});
  target.Fill(0xFF808080u);
  ZColorDrawer drawer(target, edit.GetPaintStyle(), &edit);
  drawer.colors[0] = 0xFF000000u;
  edit.Paint(drawer);
  return target;
}

// The columns in which two pictures differ, as a range; {-1, -1} when they agree.
std::pair<int32_t, int32_t> DifferingColumns(const ZBitmap& a, const ZBitmap& b) {
  std::pair<int32_t, int32_t> range{-1, -1};
  for (int32_t y = 0; y < a.Height(); ++y) {
    for (int32_t x = 0; x < a.Width(); ++x) {
      const size_t i = size_t(y) * size_t(a.Width()) + size_t(x);
      if (a.Pixels()[i] == b.Pixels()[i]) continue;
      if (range.first < 0 || x < range.first) range.first = x;
      range.second = std::max(range.second, x);
    }
  }
  return range;
}

// A control paints through a drawer placed at its window position: single-line, multi-line and
// placeholder texts land there, as they do in a picture of the edit alone.
TEST_F(ZEditTest, TheTextIsPaintedAtTheEditsPlaceInTheWindow) {
  ZEdit& single = Edit("Gain");
  ZEdit& multi = Edit("Low\nHigh", true, {200, 60});
  ZEdit& empty = Edit("");
  empty.placeholder = ZString("Name");
  constexpr ZPoint kAt{30, 20};
  for (ZEdit* edit : {&single, &multi, &empty}) {
    const ZBitmap alone = PaintOf(*edit);
    ZBitmap window(ZSize{edit->size.x + 60, edit->size.y + 40});
    window.Fill(0xFF808080u);
    ZColorDrawer windowDrawer(window, edit->GetPaintStyle(), edit);
    windowDrawer.colors[0] = 0xFF000000u;
    ZDrawerProxy placed(windowDrawer, kAt, edit->size.x, edit->size.y);
    edit->Paint(placed);
    for (int32_t y = 0; y < window.Height(); ++y) {
      for (int32_t x = 0; x < window.Width(); ++x) {
        const int32_t ax = x - kAt.x, ay = y - kAt.y;
        const bool inside = ax >= 0 && ay >= 0 && ax < alone.Width() && ay < alone.Height();
        const uint32_t expected = inside ? alone.Pixels()[size_t(ay) * size_t(alone.Width()) + size_t(ax)]
                                         : 0xFF808080u;
        ASSERT_EQ(window.Pixels()[size_t(y) * size_t(window.Width()) + size_t(x)], expected)
            << edit->GetText().ToUtf8() << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(ZEditTest, AMaskedEditPaintsAndHitTestsTheMask) {
  ZEdit& masked = Edit("mwi");
  masked.showChar = '*';
  ZEdit& stars = Edit("***");
  ZEdit& plain = Edit("mwi");
  EXPECT_TRUE(SamePixels(PaintOf(masked), PaintOf(stars)));
  EXPECT_FALSE(SamePixels(PaintOf(masked), PaintOf(plain)));
  const int32_t x = Width(masked, "**") + 1;
  EXPECT_EQ(masked.PointToIndex(x, 5), stars.PointToIndex(x, 5));
  EXPECT_EQ(masked.PointToIndex(x, 5), 2);
  // A multi-line edit is never masked.
  ZEdit& multi = Edit("mwi", true, {200, 60});
  multi.showChar = '*';
  EXPECT_EQ(multi.GetDisplayText(), ZString("mwi"));
}

TEST_F(ZEditTest, ACentredEditDrawsCaretAndSelectionAtLeftAlignedPlaces) {
  ZEdit& edit = Edit("ab");
  edit.editFlags |= ZEdit::kCenterText;
  edit.caret = 2;
  const ZBitmap bare = PaintOf(edit);
  edit.caretShown = 1;
  const int32_t caretX = Width(edit, "ab");
  EXPECT_EQ(DifferingColumns(bare, PaintOf(edit)), (std::pair<int32_t, int32_t>{caretX, caretX}));
  edit.caretShown = 0;
  edit.SetSelection(0, 1);
  EXPECT_EQ(DifferingColumns(bare, PaintOf(edit)),
            (std::pair<int32_t, int32_t>{0, Width(edit, "a") - 1}));
  // A click leaves the caret where it was.
  Pointer(edit, ZInputEvent::kLeftDown, {2, 5});
  EXPECT_EQ(edit.caret, 2);
}

TEST_F(ZEditTest, ThePlaceholderShowsOnlyWhileEmptyAndUnfocused) {
  ZEdit& edit = Edit("");
  const ZBitmap blank = PaintOf(edit);
  edit.placeholder = ZString("Name");
  EXPECT_FALSE(SamePixels(PaintOf(edit), blank));
  main->focusedControl = &edit;
  EXPECT_TRUE(SamePixels(PaintOf(edit), blank));
  main->focusedControl = nullptr;
  ZEdit& filled = Edit("x");
  const ZBitmap without = PaintOf(filled);
  filled.placeholder = ZString("Name");
  EXPECT_TRUE(SamePixels(PaintOf(filled), without));
}

TEST_F(ZEditTest, TheCaretBlinksWhileFocused) {
  ZEdit& edit = Edit("abc");
  const auto run = [&](uint64_t ms) {
    fake.Advance(ms);
    system.Timers().RunDue(fake.NowMs());
  };
  ZInputEvent focus;
  focus.type = ZInputEvent::kFocusGained;
  edit.OnEvent(focus);
  EXPECT_EQ(edit.caretShown, 1);
  EXPECT_TRUE(edit.IsRunning());
  EXPECT_EQ(edit.Period(), 200);
  run(200);
  EXPECT_EQ(edit.caretShown, 0);
  run(200);
  EXPECT_EQ(edit.caretShown, 1);
  focus.type = ZInputEvent::kFocusLost;
  edit.OnEvent(focus);
  EXPECT_EQ(edit.caretShown, 0);
  EXPECT_FALSE(edit.IsRunning());
  run(400);
  EXPECT_EQ(edit.caretShown, 0);
}

TEST_F(ZEditTest, PropertiesStateAndHelp) {
  ZEdit& edit = Edit("");
  ZXMLItem node(ZString("edit"));
  node.SetAttribute(ZXMLKey("maxlength"), ZVariant(4));
  node.SetAttribute(ZXMLKey("text"), ZVariant(ZString("abcdef")));
  node.SetAttribute(ZXMLKey("cursorpos"), ZVariant(2));
  node.SetAttribute(ZXMLKey("showchar"), ZVariant(ZString("*x")));
  node.SetAttribute(ZXMLKey("selectionend"), ZVariant(3));
  node.SetAttribute(ZXMLKey("filter"), ZVariant(ZString("INT")));
  edit.LoadFromDescription(node);
  // "text" keeps a text longer than the maximum.
  EXPECT_EQ(edit.GetText(), ZString("abcdef"));
  EXPECT_EQ(edit.caret, 2);
  EXPECT_EQ(edit.showChar, '*');
  // The absent start is what GetSelection reported: no selection, so -1.
  EXPECT_EQ(edit.selectionAnchor, -1);
  EXPECT_EQ(edit.selectionEnd, 3);
  EXPECT_EQ(&edit.GetFilter(), &ZCharFilter::Integer);

  // The saved state is the text; loading it runs the state-loaded event at once.
  ZXMLItem state(ZString("state"));
  EXPECT_TRUE(edit.StoreControlState(state));
  ZEdit& other = Edit("old");
  struct Loaded : ZEventLinks {
    int32_t count = 0;
    void On(ZControlEventPayload*) { ++count; }
  } loaded;
  other.changeEvents[ZEdit::kStateLoadedEvent].AddListener(&loaded, &Loaded::On);
  other.LoadControlState(state);
  EXPECT_EQ(other.GetText(), ZString("abcdef"));
  EXPECT_EQ(loaded.count, 1);

  ZXMLItem help;
  edit.StoreHelp(help);
  EXPECT_TRUE(help.HasAttribute(ZXMLKey("controlname")));
  EXPECT_EQ(help.GetAttribute().ToString(), ZString("Edit"));
  EXPECT_TRUE(edit.HasKindHelp());
  int32_t items = 0;
  for (ZXMLItem* it = help.FirstSubItem(); it != nullptr; it = it->NextSibling()) ++items;
  EXPECT_EQ(items, 5);
}

}  // namespace
