#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "core/ZException.h"
#include "draw/ZDeviceContext.h"
#include "draw/ZDrawer.h"
#include "gui/ZCursorImage.h"
#include "platform/Fiber.h"
#include "ZWindowSystemFixture.h"

using platform::NativeEventKind;

namespace {

TEST_F(ZWindowSystemTest, AnEmbeddedWindowStaysAtTheOriginWhateverSizeOrPlaceIsAsked) {
  const auto host = fake.AddForeignWindow({100, 100, 899, 699}, 0);
  ZTestWindow editor;
  system.CreateNativeWindow(editor, ZString("Editor"), false, {300, 200}, {640, 480}, true);
  const auto h = system.GetNativeHandle(editor);
  EXPECT_EQ(fake.Get(h).rect, (platform::NativeRect{0, 0, 639, 479}));
  system.SetNativeParent(editor, host);
  system.SetSize(editor, {50, 60, 849, 659});
  EXPECT_EQ(fake.Get(h).rect, (platform::NativeRect{0, 0, 799, 599}));
  ZRect rect;
  system.GetRect(rect, editor);
  EXPECT_EQ(rect, (ZRect{100, 100, 899, 699}));
  EXPECT_EQ(fake.Get(h).parent, host);
  system.DestroyNativeWindow(editor);
  EXPECT_FALSE(fake.Exists(h));
}

TEST_F(ZWindowSystemTest, MaximiseTwiceRemembersTheFirstRectangleAndRestoreReturnsToIt) {
  system.SetSize(window, {10, 20, 209, 119});
  system.Maximize(window);
  ZRect rect;
  system.GetRect(rect, window);
  EXPECT_EQ(rect, (ZRect{0, 0, 1919, 1039}));  // the work area
  system.SetSize(window, {5, 5, 104, 104});
  system.Maximize(window);
  EXPECT_TRUE(system.IsMaximized(window));
  system.RestoreFromMaximized(window);
  system.GetRect(rect, window);
  EXPECT_EQ(rect, (ZRect{10, 20, 209, 119}));
  EXPECT_FALSE(system.IsMaximized(window));
}

TEST_F(ZWindowSystemTest, RestoreOfAMinimisedWindowRestoresItWithoutMovingIt) {
  system.Maximize(window);
  system.Minimize(window);
  EXPECT_TRUE(system.IsMinimized(window));
  system.RestoreFromMaximized(window);
  EXPECT_FALSE(system.IsMinimized(window));
  EXPECT_FALSE(system.IsMaximized(window));
  ZRect rect;
  system.GetRect(rect, window);
  EXPECT_EQ(rect, (ZRect{0, 0, 1919, 1039}));
}

TEST_F(ZWindowSystemTest, AWindowWithoutARecordAnswersEmpty) {
  ZTestWindow bare;
  ZRect rect{1, 2, 3, 4};
  system.GetRect(rect, bare);
  EXPECT_EQ(rect, ZRect{});
  EXPECT_FALSE(system.IsVisible(bare));
  EXPECT_EQ(system.GetNativeHandle(bare), 0u);
  EXPECT_EQ(system.GetDrawer(bare), nullptr);
  ZPoint point{7, 7};
  system.GetCursorPosInWindow(point, bare);
  EXPECT_EQ(point, ZPoint{});
  EXPECT_FALSE(system.IsOpenWindow(&bare));
  system.SetSize(bare, {0, 0, 9, 9});  // does nothing
}

TEST_F(ZWindowSystemTest, PostEndModalFirstResultWins) {
  system.PostEndModal(window, 2);
  system.PostEndModal(window, 3);
  system.RunModalLoop(window);
  EXPECT_EQ(window.modalResult, 2);
}

TEST_F(ZWindowSystemTest, AModalLoopDispatchesUntilAHandlerSetsTheResult) {
  window.windowFlags = ZWindowClient::kActiveWindow;
  window.onRoute = [this] {
    if (window.routed.size() == 2) window.modalResult = 7;
  };
  for (int i = 0; i < 3; ++i) fake.Queue(Event(NativeEventKind::ButtonDown));
  system.RunModalLoop(window);
  EXPECT_EQ(window.modalResult, 7);
  EXPECT_EQ(fake.PendingCount(), 1u);
}

// A host's idle given to the modal loops is called at every turn, inside it the system says so,
// and the loop waits no longer than the idle's period between turns, timers or none.
TEST_F(ZWindowSystemTest, AModalLoopCallsTheHostsIdleAtItsPeriodUntilItIsRemoved) {
  const uint64_t start = fake.NowMs();
  uint64_t last = start;
  uint64_t longestGap = 0;
  int calls = 0;
  bool inside = false;
  system.AddModalIdle(this, [&] {
    ++calls;
    inside = system.InHostIdle();
    longestGap = std::max(longestGap, fake.NowMs() - last);
    last = fake.NowMs();
    if (fake.NowMs() - start >= 1000) window.modalResult = 1;
  });
  system.RunModalLoop(window);
  EXPECT_EQ(window.modalResult, 1);
  EXPECT_TRUE(inside);
  EXPECT_FALSE(system.InHostIdle());
  EXPECT_LE(longestGap, uint64_t(ZWindowSystem::kModalIdleMs));
  EXPECT_GE(calls, 1000 / ZWindowSystem::kModalIdleMs);
  system.RemoveModalIdle(this);
  window.modalResult = 0;
  const int before = calls;
  system.PostEndModal(window, 2);
  system.RunModalLoop(window);
  EXPECT_EQ(calls, before);
}

// A window's modal loop run as a fiber's job.
struct ModalJob {
  ZWindowSystem* system;
  ZTestWindow* window;
  static void Run(void* self) {
    auto& job = *static_cast<ModalJob*>(self);
    job.system->RunModalLoop(*job.window);
  }
};

// On a fiber a modal loop does not wait itself: each wait gives the caller its thread back, each
// resumption handles what came meanwhile, and an unwinding fiber ends the loop as cancelled. A
// loop on a second fiber meanwhile waits in place, so that the loops end in the order they
// began.
TEST_F(ZWindowSystemTest, AModalLoopOnAFiberGivesTheCallerItsThreadBackWhileItWaits) {
  std::unique_ptr<platform::Fiber> fiber = platform::Fiber::Create();
  std::unique_ptr<platform::Fiber> second = platform::Fiber::Create();
  ASSERT_NE(fiber, nullptr);
  ASSERT_NE(second, nullptr);
  window.windowFlags = ZWindowClient::kActiveWindow;
  ModalJob job{&system, &window};
  fiber->Run(&ModalJob::Run, &job);
  ASSERT_TRUE(fiber->Suspended());
  fake.Queue(Event(NativeEventKind::ButtonDown));
  fiber->Resume();
  EXPECT_TRUE(fiber->Suspended());
  EXPECT_EQ(window.routed.size(), 1u);
  {
    SCOPED_TRACE("a second fiber's loop");
    ZTestWindow other;
    system.CreateNativeWindow(other, ZString("Other"), false, {30, 40}, other.size, false);
    int turns = 0;
    system.AddModalIdle(this, [&] {
      if (++turns == 3) other.modalResult = 1;
    });
    ModalJob otherJob{&system, &other};
    second->Run(&ModalJob::Run, &otherJob);
    EXPECT_FALSE(second->Busy());
    EXPECT_EQ(other.modalResult, 1);
    system.RemoveModalIdle(this);
    system.DestroyNativeWindow(other);
  }
  system.PostEndModal(window, 3);
  fiber->Resume();
  EXPECT_FALSE(fiber->Busy());
  EXPECT_EQ(window.modalResult, 3);

  window.modalResult = 0;
  fiber->Run(&ModalJob::Run, &job);
  ASSERT_TRUE(fiber->Suspended());
  fiber->Unwind();
  EXPECT_FALSE(fiber->Busy());
  EXPECT_EQ(window.modalResult, ZWindowSystem::kCancelledResult);
}

// Events that never run out (paints slower than the tick that asks for the next) still give the
// caller its thread back, at the bounds of a pump, and the next resumption goes on with them.
TEST_F(ZWindowSystemTest, AModalLoopOnAFiberGivesTheThreadBackWhileEventsKeepComing) {
  struct Case {
    NativeEventKind kind;
    int queued;
    size_t leftAtFirstTurn;
  };
  for (const Case c :
       {Case{NativeEventKind::Paint, 20, 9}, Case{NativeEventKind::MouseMove, 2000, 976}}) {
    SCOPED_TRACE(c.queued);
    std::unique_ptr<platform::Fiber> fiber = platform::Fiber::Create();
    ASSERT_NE(fiber, nullptr);
    window.modalResult = 0;
    for (int i = 0; i < c.queued; ++i) fake.Queue(Event(c.kind));
    ModalJob job{&system, &window};
    fiber->Run(&ModalJob::Run, &job);
    ASSERT_TRUE(fiber->Suspended());
    EXPECT_EQ(fake.PendingCount(), c.leftAtFirstTurn);
    fiber->Resume();
    ASSERT_TRUE(fiber->Suspended());
    EXPECT_EQ(fake.PendingCount(), 0u);
    fiber->Unwind();
    EXPECT_EQ(window.modalResult, ZWindowSystem::kCancelledResult);
  }
}

TEST_F(ZWindowSystemTest, PendingMessagesArePumpedAtMost1024AtATime) {
  for (int i = 0; i < 2000; ++i) fake.Queue(Event(NativeEventKind::MouseMove));
  EXPECT_EQ(system.ProcessPendingMessages(), 1024);
  EXPECT_EQ(fake.PendingCount(), 976u);
}

TEST_F(ZWindowSystemTest, ARunOfElevenPaintsEndsThePump) {
  for (int i = 0; i < 20; ++i) fake.Queue(Event(NativeEventKind::Paint));
  EXPECT_EQ(system.ProcessPendingMessages(), 11);
  fake.Queue(Event(NativeEventKind::MouseMove));
  EXPECT_EQ(system.ProcessPendingMessages(), 10);
}

struct DpiCase {
  const char* name;
  bool hdpi;
  uint32_t awareness;
  uint32_t monitorDpi;
  std::optional<uint32_t> windowDpi;
  double defaultScale;
  double windowScale;
};

class ZWindowSystemDpi : public ::testing::TestWithParam<DpiCase> {};

TEST_P(ZWindowSystemDpi, ScaleFollowsTheMonitorOrTheWindow) {
  const DpiCase& c = GetParam();
  ZFakeWindowServices fake;
  fake.SetMonitors({{{0, 0, 1919, 1079}, {0, 0, 1919, 1079}, c.monitorDpi}});
  fake.SetDpiAwareness(c.awareness);
  ZWindowSystem system(fake);
  system.Settings().hdpi = c.hdpi;
  system.Initialize();
  ZTestWindow window;
  system.CreateNativeWindow(window, ZString("W"), false, {}, {10, 10}, false);
  fake.Get(system.GetNativeHandle(window)).dpi = c.windowDpi;
  system.RefreshScaleFactor(window);
  EXPECT_DOUBLE_EQ(system.GetScaleFactor(window), c.windowScale);
  ZTestWindow bare;
  EXPECT_DOUBLE_EQ(system.GetScaleFactor(bare), c.defaultScale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZWindowSystemDpi,
    ::testing::Values(DpiCase{"m144", true, 2, 144, std::nullopt, 1.5, 1.5},
                      DpiCase{"m144w96", true, 2, 144, 96, 1.5, 1.0},
                      DpiCase{"m72", true, 2, 72, std::nullopt, 1.0, 1.0},
                      DpiCase{"w72", true, 2, 72, 72, 1.0, 0.75},
                      DpiCase{"hdpiOff", false, 2, 144, 144, 1.0, 1.0},
                      DpiCase{"unaware", true, 0, 144, 144, 1.0, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZWindowSystemScale, AnEmbeddedWindowRereadsItsScaleEvery200Ms) {
  ZFakeWindowServices fake;
  ZWindowSystem system(fake);
  system.Initialize();
  ZTestWindow editor;
  system.CreateNativeWindow(editor, ZString("E"), false, {}, {10, 10}, true);
  fake.Get(system.GetNativeHandle(editor)).dpi = 192;
  fake.Advance(199);
  system.OnHostTick();
  EXPECT_TRUE(editor.rescales.empty());
  fake.Advance(1);
  system.OnHostTick();
  ASSERT_EQ(editor.rescales.size(), 1u);
  EXPECT_EQ(editor.rescales[0], std::make_pair(1.0, 2.0));
}

TEST_F(ZWindowSystemTest, AnInvalidatedWindowPaintsItsBackgroundOnceAndPresentsTheArea) {
  const ZRect a{0, 0, 9, 9};
  const ZRect b{20, 5, 29, 14};
  system.InvalidateRect(window, &a);
  system.InvalidateRect(window, &b);
  EXPECT_EQ(fake.PendingCount(), 1u);
  system.ProcessPendingMessages();
  ASSERT_EQ(fake.Frames().size(), 1u);
  // A new back buffer is painted and shown whole.
  EXPECT_EQ(fake.Frames()[0].update, (platform::NativeRect{0, 0, 199, 99}));
  EXPECT_EQ(fake.Frames()[0].pixels[150 * 0 + 99 * 200 + 199], window.background);
  system.InvalidateRect(window, &b);
  system.UpdateWindow(window);
  system.ProcessPendingMessages();
  ASSERT_EQ(fake.Frames().size(), 2u);
  EXPECT_EQ(fake.Frames()[1].update, (platform::NativeRect{20, 5, 29, 14}));
  EXPECT_EQ(window.paints, 2);
}

TEST_F(ZWindowSystemTest, ThePresentedFrameIsTheBackBuffersSystemBitmap) {
  window.painter = [](ZBitmap& buffer) {
    for (int32_t i = 0; i < buffer.Width() * buffer.Height(); ++i)
      buffer.Pixels()[i] = 0xFF000000u | uint32_t(i * 7919);
  };
  system.InvalidateRect(window, nullptr);
  system.UpdateWindow(window);
  ASSERT_EQ(fake.Frames().size(), 1u);
  const ZBitmap& buffer = window.NativeRecord()->backBuffer;
  const std::vector<uint32_t> shown(buffer.Pixels(), buffer.Pixels() + 200 * 100);
  EXPECT_EQ(fake.Frames()[0].pixels, shown);
  EXPECT_EQ(fake.LiveImageCount(), 1u);
  // Painting again draws into the same image, and the window takes it with it.
  const uint32_t* pixels = buffer.Pixels();
  system.InvalidateRect(window, nullptr);
  system.UpdateWindow(window);
  EXPECT_EQ(window.NativeRecord()->backBuffer.Pixels(), pixels);
  EXPECT_EQ(fake.LiveImageCount(), 1u);
  system.DestroyNativeWindow(window);
  EXPECT_EQ(fake.LiveImageCount(), 0u);
}

TEST_F(ZWindowSystemTest, AFocusRectangleIsAnExclusiveOrFrameOnTheScreen) {
  ZDeviceContext screen(0);
  screen.DrawFocusRect(10, 10, 19, 19);
  ZDeviceContext client(handle);
  client.DrawFocusRect(0, 0, 9, 4);
  ASSERT_EQ(fake.XorRects().size(), 2u);
  EXPECT_EQ(fake.XorRects()[0], (platform::NativeRect{10, 10, 19, 19}));
  int32_t x = 0;
  int32_t y = 0;
  fake.ClientToScreen(handle, x, y);
  EXPECT_EQ(fake.XorRects()[1], (platform::NativeRect{x, y, x + 9, y + 4}));
}

TEST_F(ZWindowSystemTest, AScreenShotIsOpaque) {
  window.background = 0x00FF0000u;
  ZBitmap shot;
  ASSERT_TRUE(system.GetScreenShot(window, shot));
  EXPECT_EQ(shot.Width(), 200);
  EXPECT_EQ(shot.Pixels()[3 * 200 + 3], 0xFFFF0000u);
}

TEST_F(ZWindowSystemTest, TheDrawerPaintsIntoTheBackBufferWithTheWholeBufferAsClip) {
  window.painter = [this](ZBitmap& buffer) {
    buffer.Fill(0xFF000000u);
    ZDrawer* drawer = system.GetDrawer(window);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->GetWidth(), buffer.Width());
    EXPECT_EQ(drawer->GetClipRect(), buffer.Bounds());
    drawer->SetClipRect(ZRect{0, 0, 3, 3});  // a paint may narrow it; the next GetDrawer resets
    drawer->SetPixel(ZPoint{3, 2}, 0xFF123456u);
    EXPECT_EQ(system.GetDrawer(window)->GetClipRect(), buffer.Bounds());
  };
  ZBitmap shot;
  ASSERT_TRUE(system.GetScreenShot(window, shot));
  EXPECT_EQ(shot.Pixels()[2 * 200 + 3], 0xFF123456u);
  EXPECT_EQ(shot.Pixels()[2 * 200 + 4], 0xFF000000u);
}

using ZWindowSystemThreads = ZWindowSystemTest;

TEST_F(ZWindowSystemThreads, ShowNormalFromAnotherThreadShowsOnTheGuiThread) {
  std::thread other([this] { system.ShowNormal(window); });
  other.join();
  EXPECT_FALSE(fake.Get(handle).visible);
  system.ProcessPendingMessages();
  EXPECT_TRUE(fake.Get(handle).visible);
}

TEST(ZMessageLoopGuardThreads, AWindowProcedureOnAnotherThreadFailsDuringANativeCall) {
  ZMessageLoopCounter counter;
  counter.CheckWindowProcedure();
  ZMessageLoopGuard guard(counter);
  counter.CheckWindowProcedure();  // re-entry on the same thread is fine
  bool threw = false;
  std::thread other([&] {
    try {
      counter.CheckWindowProcedure();
    } catch (const ZException& e) {
      threw = e.GetMessage().ToUtf8() == "MessageLoopCounter not available.";
    }
  });
  other.join();
  EXPECT_TRUE(threw);
}

TEST_F(ZWindowSystemTest, SetCursorPosWarpsOnlyWhenTheCursorIsElsewhere) {
  fake.SetCursorScreenPos(15, 26);
  fake.Queue(Event(NativeEventKind::MouseMove));
  EXPECT_TRUE(system.SetCursorPos(window, {5, 6}));
  EXPECT_TRUE(fake.Calls().empty());
  EXPECT_TRUE(system.SetCursorPos(window, {7, 8}));
  EXPECT_EQ(fake.Calls().back(), "warp 17,28");
  EXPECT_EQ(fake.PendingCount(), 0u);  // the warp causes no move
}

TEST_F(ZWindowSystemTest, DrawFrameRectDrawsFourNestedOutlines) {
  system.DrawFrameRect(window, 10, 20, 100, 50);
  ASSERT_EQ(fake.XorRects().size(), 4u);
  EXPECT_EQ(fake.XorRects()[0], (platform::NativeRect{10, 20, 110, 70}));
  EXPECT_EQ(fake.XorRects()[3], (platform::NativeRect{13, 23, 107, 67}));
}

ZCursorImage MakeCursor(std::vector<uint32_t> pixels, uint8_t threshold) {
  ZCursorImage image;
  image.width = int32_t(pixels.size());
  image.height = 1;
  image.pixels = std::move(pixels);
  image.alphaThreshold = threshold;
  return image;
}

TEST_F(ZWindowSystemTest, CursorAlphaThresholdSplitsOpaqueFromTransparent) {
  const std::vector<uint32_t> pixels{0x00112233u, 0x80112233u, 0xFE112233u, 0xFF112233u};
  struct Case {
    uint8_t threshold;
    std::vector<uint32_t> shown;
  };
  const Case cases[] = {
      {0, {0xFF112233u, 0xFF112233u, 0xFF112233u, 0xFF112233u}},
      {128, {0, 0xFF112233u, 0xFF112233u, 0xFF112233u}},
      {255, {0, 0, 0, 0xFF112233u}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeCursor(pixels, c.threshold).ThresholdedPixels(), c.shown);
  }
}

TEST_F(ZWindowSystemTest, StandardKindsNeedTheSystemInitialisedAndImagesAreCachedOnce) {
  ZWindowSystem fresh(fake);
  ZTestWindow w;
  fresh.CreateNativeWindow(w, ZString("W"), false, {}, {10, 10}, false);
  {
    ZCursorImage image = MakeCursor({0xFF000000u}, 128);
    fresh.SetCursor(w, &image, 3);  // not initialised: the image, whatever the kind
    EXPECT_NE(fake.Get(fresh.GetNativeHandle(w)).imageCursor, 0u);
    fresh.SetCursor(w, &image, 3);
    EXPECT_EQ(fake.LiveCursorCount(), 1u);
    system.SetCursor(window, &image, 3);
    EXPECT_EQ(fake.Get(handle).standardCursor, 3);
    system.SetCursor(window, &image, 16);
    EXPECT_EQ(fake.LiveCursorCount(), 1u);
  }
  EXPECT_EQ(fake.LiveCursorCount(), 0u);  // the image frees its native cursor
}

TEST_F(ZWindowSystemTest, ACursorImageWithEverySlotTakenIsUsedUncached) {
  ZCursorImage image = MakeCursor({0xFF000000u}, 128);
  for (uint32_t tag = 1; tag <= 8; ++tag) image.slots[tag - 1].tag = tag;
  system.SetCursor(window, &image, 20);
  EXPECT_EQ(fake.LiveCursorCount(), 1u);
  EXPECT_EQ(image.Find(ZCursorImage::kSystemCursorTag), nullptr);
  system.SetCursor(window, &image, 20);  // the next one replaces it
  EXPECT_EQ(fake.LiveCursorCount(), 1u);
  system.DestroyNativeWindow(window);
  EXPECT_EQ(fake.LiveCursorCount(), 0u);
}

TEST(ZCursorImageSlots, ACursorGoesToTheFirstFreeSlotFromItsHome) {
  EXPECT_EQ(ZCursorImage::HomeSlot(ZCursorImage::kSystemCursorTag), 3);
  ZFakeWindowServices fake;
  ZCursorImage image;
  image.slots[3].tag = 99;
  EXPECT_EQ(image.Store(ZCursorImage::kSystemCursorTag,
                        std::make_unique<ZSystemCursor>(fake, fake.CreateImageCursor(
                                                                  nullptr, 0, 0, 0, 0))),
            nullptr);
  EXPECT_EQ(image.slots[4].tag, ZCursorImage::kSystemCursorTag);
}

TEST_F(ZWindowSystemTest, WorkAreasComeFromTheNearestMonitor) {
  fake.SetMonitors({{{0, 0, 999, 999}, {0, 30, 999, 999}, 96},
                    {{1000, 0, 1999, 999}, {1000, 0, 1999, 959}, 96}});
  ZRect area;
  system.GetWorkAreaAt(area, nullptr);
  EXPECT_EQ(area, (ZRect{0, 30, 999, 999}));
  const ZPoint right{2500, 10};
  system.GetWorkAreaAt(area, &right);
  EXPECT_EQ(area, (ZRect{1000, 0, 1999, 959}));
  system.SetPosition(window, {1500, 100});
  system.GetWorkArea(area, window);
  EXPECT_EQ(area, (ZRect{1000, 0, 1999, 959}));
  EXPECT_EQ(window.position, (ZPoint{1500, 100}));
}

TEST_F(ZWindowSystemTest, TemporaryWindowAndInfo) {
  const auto temporary = system.CreateTemporaryWindow();
  EXPECT_TRUE(fake.Get(temporary).spec.hidden);
  system.DestroyTemporaryWindow(temporary);
  EXPECT_FALSE(fake.Exists(temporary));
  int32_t version = 0;
  system.GetVersion(version);
  EXPECT_EQ(version, 3);
  ZWindowSystemInfo info;
  system.GetInfo(info);
  EXPECT_EQ(info.name.ToUtf8(), "Scripted native window-system");
}

TEST(ZGuiTimers, TicksComeWhenDueAndARemovedTimerTicksNoMore) {
  ZGuiTimers timers;
  int a = 0;
  int b = 0;
  int32_t idB = 0;
  timers.Add(10, [&] { ++a; timers.Remove(idB); }, 0);
  idB = timers.Add(10, [&] { ++b; }, 0);
  EXPECT_EQ(timers.MsUntilNext(3), 7);
  EXPECT_EQ(timers.RunDue(9), 0);
  EXPECT_EQ(timers.RunDue(10), 1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(timers.RunDue(35), 1);  // late: one tick, then a period from now
  EXPECT_EQ(timers.MsUntilNext(35), 10);
}

}  // namespace
