#include "widgets/editors/ZPianoKeyboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "tests/gui/ZControlsFixture.h"
#include "widgets/controls/ZRepeaterButton.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/controls/ZZoomer.h"

namespace {

constexpr uint32_t kPianoGround = 0xFF336699u;
constexpr int32_t kHeight = 80;  // keys 0 .. 65, upper parts to 43, labels 66 .. 79

class ZPianoKeyboardTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
  }
  ZPianoKeyboard& Make(int32_t variant, int32_t width) {
    auto* keyboard = new ZPianoKeyboard(root.get(), ZString("Piano"), variant);  // a child
    Place(*keyboard, {0, 0}, {width, kHeight});
    keyboard->changeEvents[0].AddListener(&log, &ZEventLog::OnChange);
    keyboard->keyPressedEvent.AddListener(&presses, &ZEventLog::OnChange);
    return *keyboard;
  }
  void PaintInto(ZPianoKeyboard& keyboard) {
    bitmap = ZBitmap(ZSize{keyboard.size.x, keyboard.size.y});
    ZRect all{0, 0, keyboard.size.x - 1, keyboard.size.y - 1};
    bitmap.FillRect(all, kPianoGround);
    ZColorDrawer drawer(bitmap, &style, &keyboard);
    keyboard.Paint(drawer);
  }
  uint32_t Pixel(int32_t x, int32_t y) const { return bitmap.Pixels()[y * bitmap.Width() + x]; }
  void Send(ZPianoKeyboard& keyboard, int32_t type, ZPoint point, int32_t delta = 0,
            uint8_t modifiers = 0) {
    ZInputEvent e = Event(type, point, modifiers);
    e.wheelDelta = delta;
    keyboard.DeliverEvent(e, false);
  }

  ZBitmap bitmap{ZSize{1, 1}};
  ZEventLog log{fake};
  ZEventLog presses{fake};
};

TEST_F(ZPianoKeyboardTest, KeysFollowTheOctaveTableAndTheLastOctaveIsLabelledUpToItsG) {
  ZPianoKeyboard& keyboard = Make(1, 1400);
  PaintInto(keyboard);
  ASSERT_EQ(keyboard.KeyTops().size(), 128u);
  EXPECT_EQ(keyboard.KeyTops()[12], (ZRect{112, 0, 121, 43}));
  EXPECT_EQ(keyboard.KeyBottoms()[12], (ZRect{112, 44, 126, 65}));
  EXPECT_EQ(keyboard.KeyTops()[13], (ZRect{122, 0, 131, 43}));
  EXPECT_TRUE(keyboard.KeyBottoms()[13].IsEmpty());
  EXPECT_EQ(keyboard.KeyTops()[16].x2, 112 + 45);  // E leaves a separator column
  EXPECT_EQ(keyboard.KeyBottoms()[14], (ZRect{128, 44, 142, 65}));
  // The gap between two lower parts and the last two columns of an octave stay unpainted.
  EXPECT_EQ(Pixel(127, 60), kPianoGround);
  EXPECT_EQ(Pixel(110, 60), kPianoGround);
  EXPECT_NE(Pixel(120, 60), kPianoGround);
  // Labels: "C-1" first; the partial last octave (C9 .. G9) has its band up to its G.
  EXPECT_EQ(keyboard.OctaveLabel(0), ZString("C-1"));
  EXPECT_EQ(keyboard.OctaveLabel(10), ZString("C9"));
  EXPECT_EQ(Pixel(1120 + 77, kHeight - 1), 0xFF141414u);
  EXPECT_EQ(Pixel(1120 + 78, kHeight - 1), kPianoGround);
  EXPECT_EQ(Pixel(112 + 109, kHeight - 1), 0xFF141414u);
  // The arrays are reused: same storage, capacity a power of two, also for fewer keys.
  const ZRect* storage = keyboard.KeyTops().data();
  keyboard.keyCount = 100;
  PaintInto(keyboard);
  EXPECT_EQ(keyboard.KeyTops().data(), storage);
  EXPECT_EQ(keyboard.KeyTops().size(), 100u);
}

TEST_F(ZPianoKeyboardTest, APressPicksTheKeyUnderItAndAlwaysPostsKeyPressed) {
  ZPianoKeyboard& keyboard = Make(1, 1400);
  Send(keyboard, ZInputEvent::kLeftDown, {120, 60});  // before the first paint: no keys
  Send(keyboard, ZInputEvent::kLeftUp, {120, 60});
  EXPECT_EQ(keyboard.GetNote(), 0);
  EXPECT_EQ(presses.Take().size(), 1u);
  PaintInto(keyboard);
  struct Press {
    ZPoint at;
    int32_t note;
    size_t changes;
  };
  for (const Press& p : {Press{{127, 60}, 0, 0},    // the gap column: no key
                         Press{{120, 60}, 12, 1},   // C0's lower part
                         Press{{120, 10}, 12, 0},   // the current note again
                         Press{{125, 10}, 13, 1}}) {  // C#0
    Send(keyboard, ZInputEvent::kLeftDown, p.at);
    Send(keyboard, ZInputEvent::kLeftUp, p.at);
    EXPECT_EQ(keyboard.GetNote(), p.note) << p.at.x << "," << p.at.y;
    EXPECT_EQ(log.Take().size(), p.changes);
    EXPECT_EQ(presses.Take().size(), 1u);
  }
  // Hovering follows the pointer and ends when it leaves.
  Send(keyboard, ZInputEvent::kMouseMove, {140, 60});
  EXPECT_EQ(keyboard.GetHoverKey(), 14);
  Send(keyboard, ZInputEvent::kMouseLeave, {140, 60});
  EXPECT_EQ(keyboard.GetHoverKey(), -1);
  // A note attached by reference is the caller's cell, read and written in place.
  std::atomic<int32_t> cell{60};
  keyboard.AttachValue(ZValueRef<int32_t>::Bind(cell), false);
  EXPECT_EQ(keyboard.GetNote(), 60);
  Send(keyboard, ZInputEvent::kLeftDown, {140, 60});
  EXPECT_EQ(cell.load(), 14);
  keyboard.AttachValue(ZValueRef<int32_t>::Own(5), false);
  EXPECT_EQ(keyboard.GetNote(), 5);
  EXPECT_EQ(cell.load(), 14);
  // With a mark array a press toggles the key's mark instead.
  std::vector<uint8_t> marks(128, 0);
  keyboard.SetMarks(marks);
  Send(keyboard, ZInputEvent::kLeftDown, {120, 60});
  EXPECT_EQ(marks[12], 1);
  EXPECT_EQ(keyboard.GetNote(), 5);
}

TEST_F(ZPianoKeyboardTest, ScrollingClampsAndTheWheelAndButtonsMoveByFixedSteps) {
  ZPianoKeyboard& keyboard = Make(1, 500);
  EXPECT_EQ(keyboard.TotalWidth(), 1194);
  keyboard.ScrollTo(10000);
  EXPECT_EQ(keyboard.GetScrollPosition(), 1194 - 500);
  keyboard.ScrollTo(-30);
  EXPECT_EQ(keyboard.GetScrollPosition(), 0);
  keyboard.ScrollTo(100);
  for (const auto& [delta, want] : {std::pair{240, 140}, std::pair{-120, 120}, std::pair{60, 140}}) {
    Send(keyboard, ZInputEvent::kMouseWheel, {10, 10}, delta);
    EXPECT_EQ(keyboard.GetScrollPosition(), want) << delta;
  }
  keyboard.RightButton()->Click({});
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(keyboard.GetScrollPosition(), 195);
  keyboard.LeftButton()->Click({});
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(keyboard.GetScrollPosition(), 140);
  // A visible note leaves the view alone; another one puts its left edge in the middle.
  keyboard.ScrollToNote(24);  // x 224, in view from 140
  EXPECT_EQ(keyboard.GetScrollPosition(), 140);
  keyboard.ScrollToNote(12);  // x 112: centring it is clamped at the start
  EXPECT_EQ(keyboard.GetScrollPosition(), 0);
  keyboard.ScrollToNote(60);  // x 560: past the view 0 .. 500
  EXPECT_EQ(keyboard.GetScrollPosition(), 560 - 250);
  keyboard.ScrollToNote(62);
  EXPECT_EQ(keyboard.GetScrollPosition(), 310);
  // Variant 0 fits the keys and never scrolls.
  ZPianoKeyboard& fitted = Make(0, 597);
  fitted.ScrollTo(300);
  EXPECT_EQ(fitted.GetScrollPosition(), 0);
  PaintInto(fitted);
  EXPECT_EQ(fitted.KeyTops()[12].x1, 56);
  EXPECT_EQ(fitted.KeyTops()[12].x2, 61);  // round(121 / 2)
}

TEST_F(ZPianoKeyboardTest, TheZoomerScrollsAndZoomsWithinOneToSixteen) {
  ZPianoKeyboard& keyboard = Make(3, 600);
  ZZoomer& zoomer = *keyboard.Zoomer();
  ASSERT_NE(zoomer.ZoomInButton(), nullptr);
  EXPECT_EQ(zoomer.ZoomLockButton(), nullptr);
  keyboard.ApplyStyle();
  EXPECT_EQ(zoomer.RangeEnd(), 1194.0);
  EXPECT_EQ(zoomer.GetPage(), 600.0);
  for (int i = 0; i < 20; ++i) Send(keyboard, ZInputEvent::kMouseWheel, {10, 10}, 120, ZInputEvent::kCtrl);
  EXPECT_EQ(keyboard.GetZoom(), 16);
  EXPECT_EQ(zoomer.GetPage(), 37.0);  // 600 / 16
  PaintInto(keyboard);
  // Centred: each zoom step moved the position by half the page's decrease.
  const int32_t centred = keyboard.GetScrollPosition();
  EXPECT_NEAR(centred + 37 / 2.0, 300.0, 2.0);
  EXPECT_EQ(keyboard.KeyTops()[0].x1, -centred * 16);
  // A scripted drag of the zoomer's thumb moves the keyboard.
  ZScrollBar& bar = *zoomer.ScrollBar();
  Place(bar, {0, kHeight}, {600, 16});
  bar.UpdateThumb(0, 0);
  const int32_t grab = bar.ThumbStart();
  Send(keyboard, ZInputEvent::kMouseMove, {0, 0});
  for (const auto& [type, x] : {std::pair{ZInputEvent::kLeftDown, grab},
                                std::pair{ZInputEvent::kMouseMove, grab + 100},
                                std::pair{ZInputEvent::kLeftUp, grab + 100}}) {
    ZInputEvent e = Event(type, {x, kHeight + 5});
    bar.DeliverEvent(e, false);
  }
  ZEventQueue::Global().ExecutePendingEvents();
  PaintInto(keyboard);
  EXPECT_NEAR(keyboard.GetScrollPosition(), centred + 100 * 1194.0 / 600.0, 2.0);
  for (int i = 0; i < 20; ++i) Send(keyboard, ZInputEvent::kMouseWheel, {10, 10}, -120, ZInputEvent::kCtrl);
  EXPECT_EQ(keyboard.GetZoom(), 1);
  // A plain wheel scrolls through the zoomer.
  keyboard.ScrollTo(100);
  Send(keyboard, ZInputEvent::kMouseWheel, {10, 10}, 240);
  PaintInto(keyboard);
  EXPECT_EQ(keyboard.GetScrollPosition(), 140);
}

}  // namespace
