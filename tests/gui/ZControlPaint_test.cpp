#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <thread>

#include "core/ZException.h"
#include "core/ZLibraryContext.h"
#include "gui/ZWindowPainter.h"
#include "ZPaintFixture.h"

namespace {

ZRect NativeRegion(const ZControl& window) { return window.dirtyArea.nativeRegion; }

}  // namespace

TEST_F(ZPaintTest, InvalidationsOutsideAPaintableTreeChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(ZControl& box)> setUp;
    bool open;
  };
  const std::vector<Case> cases = {
      {"no native window", [](ZControl&) {}, false},
      {"not laid out", [](ZControl& b) { b.window->SetFlag(ZControlFlag::WindowLaidOut, false); },
       true},
      {"hidden", [](ZControl& b) { b.SetFlag(ZControlFlag::Visible, false); }, true},
      {"ancestor hidden", [](ZControl& b) { b.parent->SetFlag(ZControlFlag::Visible, false); },
       true},
      {"zero width", [](ZControl& b) { b.size.x = 0; }, true},
      {"zero height", [](ZControl& b) { b.size.y = 0; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root = std::make_unique<ZBox>(nullptr, "root", painted, 0xFF204060u);
    root->size = {120, 90};
    ZBox& panel = Add(*root, "panel", {10, 10}, {60, 50});
    ZBox& box = Add(panel, "box", {5, 5}, {20, 20});
    if (c.open) Open();
    const size_t frames = fake.Frames().size();
    c.setUp(box);
    box.InvalidateRect(ZRect{0, 0, 9, 9});
    EXPECT_TRUE(box.dirtyArea.dirtyRect.IsEmpty());
    EXPECT_EQ(root->dirtyArea.nativeDirty, 0);
    Tick();
    EXPECT_EQ(fake.Frames().size(), frames);
  }
}

TEST_F(ZPaintTest, RectanglesAreClippedAndCollectedOnce) {
  ZBox& box = Add(*root, "box", {30, 20}, {40, 30});
  Open();
  // Partly outside: clipped to the visible rectangle, in window pixels on the native side.
  box.InvalidateRect(ZRect{-5, 10, 9, 100});
  EXPECT_EQ(box.dirtyArea.dirtyRect, (ZRect{0, 10, 9, 29}));
  EXPECT_EQ(NativeRegion(*root), (ZRect{30, 30, 39, 49}));
  // The same rectangle again grows nothing.
  EXPECT_FALSE(box.AddDirtyRect(ZRect{0, 10, 9, 29}));
  EXPECT_FALSE(box.AddDirtyRect(ZRect{2, 12, 5, 20}));
  // Wholly outside: dropped.
  box.InvalidateRect(ZRect{50, 50, 60, 60});
  EXPECT_EQ(NativeRegion(*root), (ZRect{30, 30, 39, 49}));
  box.InvalidateRect(ZRect{30, 0, 39, 4});
  EXPECT_EQ(NativeRegion(*root), (ZRect{30, 20, 69, 49}));
  EXPECT_EQ(root->dirtyArea.dirtyRect, (ZRect{30, 20, 69, 49}));
}

TEST_F(ZPaintTest, ATickHandsTheRegionOverOnceAndOnlyItIsPresented) {
  ZBox& box = Add(*root, "box", {30, 20}, {40, 30});
  Open();
  const size_t frames = fake.Frames().size();
  box.InvalidateRect(ZRect{0, 0, 9, 9});
  Tick();
  EXPECT_TRUE(NativeRegion(*root).IsEmpty());
  EXPECT_EQ(root->dirtyArea.nativeDirty, 0);
  ASSERT_EQ(fake.Frames().size(), frames + 1);
  EXPECT_EQ(fake.Frames().back().update, (ZRect{30, 20, 39, 29}));
  // The window under the box repaints first, then the box, both only within the rectangle.
  ASSERT_EQ(PaintedNames(), (std::vector<std::string>{"root", "box"}));
  EXPECT_EQ(painted[0].clip, (ZRect{30, 20, 39, 29}));
  EXPECT_EQ(painted[1].clip, (ZRect{0, 0, 9, 9}));
  Tick();
  EXPECT_EQ(fake.Frames().size(), frames + 1);
}

TEST_F(ZPaintTest, FullRepaintModeRepaintsTheWholeWindow) {
  Add(*root, "a", {10, 10}, {20, 20});
  ZBox& b = Add(*root, "b", {50, 40}, {30, 30});
  Open();
  root->SetFlag(ZControlFlag::FullRepaint, true);
  b.InvalidateRect(ZRect{0, 0, 1, 1});
  EXPECT_TRUE(b.dirtyArea.dirtyRect.IsEmpty());
  EXPECT_EQ(root->dirtyArea.nativeDirty, 1);
  Tick();
  EXPECT_EQ(fake.Frames().back().update, (ZRect{0, 0, 119, 89}));
  EXPECT_EQ(PaintedNames(), (std::vector<std::string>{"root", "a", "b"}));
  EXPECT_EQ(painted[2].clip, (ZRect{0, 0, 29, 29}));
}

TEST_F(ZPaintTest, OverlappingSiblingsAndEmptyControlsPaintInOrder) {
  ZBox& lower = Add(*root, "lower", {10, 10}, {40, 40});
  Add(*root, "upper", {30, 30}, {40, 40});
  ZBox& empty = Add(*root, "empty", {0, 72}, {120, 18});
  empty.controlType = ZControl::kEmpty;
  Add(empty, "inner", {0, 0}, {10, 10});
  Open();
  lower.Invalidate();
  Tick();
  ASSERT_EQ(PaintedNames(), (std::vector<std::string>{"root", "lower", "upper"}));
  EXPECT_EQ(painted[2].clip, (ZRect{0, 0, 19, 19}));
  painted.clear();
  empty.Invalidate();
  Tick();
  EXPECT_EQ(PaintedNames(), (std::vector<std::string>{"root", "inner"}));
}

TEST_F(ZPaintTest, AThrowingPaintLeavesTheRestForTheNextInvalidation) {
  ZBox& first = Add(*root, "first", {10, 10}, {40, 40});
  ZBox& second = Add(*root, "second", {60, 10}, {40, 40});
  Open();
  std::vector<std::string> logged;
  ZSetDebugLogObserver(nullptr);
  for (bool systemFault : {false, true}) {
    SCOPED_TRACE(systemFault);
    painted.clear();
    first.onPaint = [systemFault] {
      if (systemFault) throw std::runtime_error("fault");
      throw ZException(ZString(), "refused", 0);
    };
    static std::vector<std::string>* sink;
    sink = &logged;
    ZSetDebugLogObserver([](const ZString& text) { sink->push_back(text.ToUtf8()); });
    root->Invalidate();
    Tick();
    ZSetDebugLogObserver(nullptr);
    EXPECT_EQ(PaintedNames(), (std::vector<std::string>{"root", "first"}));
    first.onPaint = nullptr;
    painted.clear();
    second.Invalidate();
    Tick();
    EXPECT_EQ(PaintedNames(), (std::vector<std::string>{"root", "second"}));
  }
  EXPECT_EQ(logged, (std::vector<std::string>{"SYSTEM EXCEPTION! ZControl::PerformPaintDispatch"}));
}

TEST_F(ZPaintTest, ContainerTypesAndPaintStates) {
  root->controlType = ZControl::kWindow;
  ZBox& editor = Add(*root, "editor", {0, 0}, {50, 50});
  editor.controlType = ZControl::kEditor;
  ZBox& knob = Add(editor, "knob", {0, 0}, {10, 10});
  knob.controlType = ZControl::kKnob;
  EXPECT_EQ(knob.GetContainerType(), ZControl::kWindow);
  editor.controlType = ZControl::kPanel;
  EXPECT_EQ(knob.GetContainerType(), ZControl::kPanel);
  EXPECT_EQ(root->GetContainerType(), ZControl::kWindow);
  root->controlType = ZControl::kEditor;
  editor.controlType = ZControl::kEditor;
  EXPECT_EQ(knob.GetContainerType(), ZControl::kWindow);

  // Enabled climbs only through EnabledSubControls, FramePart or IndependentEnable.
  root->SetFlag(ZControlFlag::EnabledSubControls, true);
  editor.SetFlag(ZControlFlag::EnabledSubControls, true);
  EXPECT_EQ(knob.GetPaintState(), 0x01u);
  editor.SetFlag(ZControlFlag::EnabledSubControls, false);
  EXPECT_EQ(knob.GetPaintState(), 0x00u);
  knob.SetFlag(ZControlFlag::IndependentEnable, true);
  EXPECT_EQ(knob.GetPaintState(), 0x01u);
  root->SetFlag(ZControlFlag::Enabled, false);
  EXPECT_EQ(knob.GetPaintState(), 0x00u);
  root->SetFlag(ZControlFlag::Enabled, true);
  knob.SetFlag(ZControlFlag::Hovered, true);
  EXPECT_EQ(knob.GetPaintState(), 0x01u);
  knob.SetFlag(ZControlFlag::RepaintOnMouseState, true);
  knob.SetFlag(ZControlFlag::ShowPressed, true);
  knob.SetFlag(ZControlFlag::LeftPressed, true);
  root->focusedControl = &knob;
  EXPECT_EQ(knob.GetPaintState(), 0x0Fu);
  root->focusedControl = nullptr;
}

TEST_F(ZPaintTest, TheTickRunsWhileWindowsAreOpenAtTheClampedRate) {
  struct Rate {
    int32_t fps;
    uint32_t ms;
  };
  for (const Rate r : {Rate{40, 25}, Rate{60, 16}, Rate{0, 1000}, Rate{-3, 1000}, Rate{240, 4},
                       Rate{100000, 4}}) {
    EXPECT_EQ(ZWindows::TickPeriodMs(r.fps), r.ms) << r.fps;
  }
  EXPECT_FALSE(windows.IsTicking());
  Open();
  EXPECT_TRUE(windows.IsTicking());
  EXPECT_EQ(windows.OpenWindows(), (std::vector<ZControl*>{root.get()}));
  int32_t ticks = 0;
  struct Counter : ZEventLinks {
    int32_t* count;
    void OnTick(ZGuiTickPayload*) { ++*count; }
  } counter;
  counter.count = &ticks;
  windows.tickEvent.AddListener(&counter, &Counter::OnTick);
  Tick();
  Tick();
  EXPECT_EQ(ticks, 2);
  // A deferred event waits for the tick's drain of the global queue.
  int32_t deferred = 0;
  struct Deferred : ZEventLinks {
    int32_t* count;
    void OnDeferred(ZControlEventPayload*) { ++*count; }
  } listener;
  listener.count = &deferred;
  root->changeEvents[2].AddListener(&listener, &Deferred::OnDeferred);
  root->PostDeferredEvent();
  EXPECT_EQ(deferred, 0);
  Tick();
  EXPECT_EQ(deferred, 1);
  system.DestroyNativeWindow(*root);
  EXPECT_FALSE(windows.IsTicking());
  EXPECT_TRUE(windows.OpenWindows().empty());
}

TEST_F(ZPaintTest, PostedInvalidationsArePerformedOnTheNextTick) {
  ZBox& a = Add(*root, "a", {10, 10}, {20, 20});
  ZBox& b = Add(*root, "b", {60, 10}, {20, 20});
  auto* gone = new ZBox(root.get(), "gone", painted, 0x80FFFFFFu);
  gone->size = {5, 5};
  Open();
  b.PostInvalidate();
  gone->PostInvalidate();
  a.PostInvalidate();
  b.PostInvalidate();
  delete gone;  // leaves the queue
  EXPECT_TRUE(root->dirtyArea.dirtyRect.IsEmpty());
  Tick();
  EXPECT_EQ(PaintedNames(), (std::vector<std::string>{"root", "a", "b"}));
  EXPECT_FALSE(a.invalidationPosted.load());
  painted.clear();
  Tick();
  EXPECT_TRUE(painted.empty());
}

// Random trees and invalidation sequences: what reaches the screen through the presented
// rectangles is exactly a full repaint of the tree as it now is.
TEST_F(ZPaintTest, DirtyRectanglePaintEqualsAFullRepaint) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto pick = [&](int32_t lo, int32_t hi) {
      return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    root = std::make_unique<ZBox>(nullptr, "root", painted, 0xFF204060u);
    root->size = {120, 90};
    std::vector<ZBox*> boxes;
    std::vector<ZControl*> parents{root.get()};
    for (int32_t i = 0; i < 14; ++i) {
      ZControl& parent = *parents[size_t(pick(0, int32_t(parents.size()) - 1))];
      ZBox& box = Add(parent, "box", {pick(-10, 80), pick(-10, 60)}, {pick(0, 50), pick(0, 40)},
                      uint32_t(pick(0x20, 0xE0)) << 24 | uint32_t(pick(0, 0xFFFFFF)));
      if (pick(0, 7) == 0) box.SetFlag(ZControlFlag::Visible, false);
      if (pick(0, 7) == 0) box.controlType = ZControl::kEmpty;
      boxes.push_back(&box);
      parents.push_back(&box);
    }
    Open();
    std::vector<uint32_t> screen = fake.Frames().back().pixels;
    for (int32_t step = 0; step < 12; ++step) {
      for (int32_t n = pick(1, 3); n > 0; --n) {
        ZBox& box = *boxes[size_t(pick(0, int32_t(boxes.size()) - 1))];
        if (pick(0, 1) == 0) {
          box.color = uint32_t(pick(0x20, 0xFF)) << 24 | uint32_t(pick(0, 0xFFFFFF));
          box.Invalidate();
        } else {
          const int32_t x = pick(-20, 60);
          const int32_t y = pick(-20, 50);
          box.InvalidateRect(ZRect{x, y, x + pick(0, 40), y + pick(0, 30)});
        }
      }
      const size_t before = fake.Frames().size();
      Tick();
      for (size_t f = before; f < fake.Frames().size(); ++f) {
        const auto& frame = fake.Frames()[f];
        for (int32_t y = frame.update.y1; y <= frame.update.y2; ++y) {
          for (int32_t x = frame.update.x1; x <= frame.update.x2; ++x) {
            screen[size_t(y * frame.width + x)] = frame.pixels[size_t(y * frame.width + x)];
          }
        }
      }
    }
    Buffer().Fill(0);
    root->InvalidateDrawer();
    system.InvalidateRect(*root, nullptr);
    system.UpdateWindow(*root);
    ASSERT_EQ(screen, fake.Frames().back().pixels);
    root.reset();
  }
}

// A thread posting invalidations in a loop never waits on a GUI lock, while the GUI ticks.
class ZPaintThreads : public ZPaintTest {};

TEST_F(ZPaintThreads, PostInvalidateNeverWaitsWhileTheGuiTicks) {
  ZBox& meter = Add(*root, "meter", {10, 10}, {20, 20});
  Open();
  std::atomic<bool> stop{false};
  std::atomic<int64_t> posts{0};
  auto poster = std::async(std::launch::async, [&] {
    while (!stop.load(std::memory_order_relaxed)) {
      meter.PostInvalidate();
      posts.fetch_add(1, std::memory_order_relaxed);
    }
  });
  for (int32_t i = 0; i < 200; ++i) Tick();
  {
    // The poster goes on while the GUI lock is held.
    ZLockGuard guiLock(ZLibraryContext::Get().guiLock, true, true);
    const int64_t seen = posts.load();
    while (posts.load() < seen + 1000) std::this_thread::yield();
  }
  stop = true;
  ASSERT_EQ(poster.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  Tick();
  painted.clear();
  meter.PostInvalidate();
  Tick();
  EXPECT_EQ(PaintedNames(), (std::vector<std::string>{"root", "meter"}));
}
