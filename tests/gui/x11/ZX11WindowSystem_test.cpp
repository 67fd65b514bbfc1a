#include <gtest/gtest.h>

#include "draw/ZBitmap.h"
#include "draw/ZDeviceContext.h"
#include "gui/ZCursorImage.h"
#include "gui/ZHostFrameResize.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZTestWindow.h"
#include "platform/x11/X11HostWindow.h"
#include "platform/x11/X11WindowServices.h"

namespace {

using platform::NativeEvent;
using platform::NativeEventKind;
using platform::x11::X11HostWindow;
using platform::x11::X11WindowServices;

// Key symbols of the keys sent.
constexpr uint32_t kKeySymA = 0x61;
constexpr uint32_t kKeySymF5 = 0xFFC2;

// A host window on one connection and the window system on another, as inside a host.
class ZX11WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = X11HostWindow::Open(nullptr, 400, 300);
    services = X11WindowServices::Open(nullptr);
    if (host == nullptr || services == nullptr) GTEST_SKIP() << "no X display";
    system = std::make_unique<ZWindowSystem>(*services);
    system->Initialize();
    system->CreateNativeWindow(editor, ZString("Editor"), false, {50, 50}, editor.size, true);
    system->SetNativeParent(editor, host->Handle());
    system->ShowNormal(editor);
    services->Sync();
    handle = system->GetNativeHandle(editor);
  }
  void TearDown() override {
    if (system != nullptr) system->DestroyNativeWindow(editor);
  }
  std::vector<uint32_t> Shown(const platform::NativeRect& rect) {
    system->InvalidateRect(editor, nullptr);
    system->UpdateWindow(editor);
    services->Sync();
    return host->ReadPixels(host->Handle(), rect);
  }
  std::vector<NativeEvent> Input() {
    services->Sync();
    std::vector<NativeEvent> events;
    NativeEvent e;
    while (services->NextEvent(e)) {
      if (e.kind != NativeEventKind::Paint && e.kind != NativeEventKind::Move &&
          e.kind != NativeEventKind::Size) {
        events.push_back(e);
      }
    }
    return events;
  }

  std::unique_ptr<X11HostWindow> host;
  std::unique_ptr<X11WindowServices> services;
  std::unique_ptr<ZWindowSystem> system;
  ZTestWindow editor;
  platform::WindowHandle handle = 0;
};

TEST_F(ZX11WindowSystemTest, AnEmbeddedEditorShowsItsColourAtTheParentsOrigin) {
  editor.background = 0xFF3366CCu;
  const std::vector<uint32_t> pixels = Shown({0, 0, 209, 109});
  ASSERT_EQ(pixels.size(), 210u * 110u);
  EXPECT_EQ(pixels[0], 0xFF3366CCu);
  EXPECT_EQ(pixels[99 * 210 + 199], 0xFF3366CCu);   // the editor's last pixel
  EXPECT_EQ(pixels[100 * 210 + 200], 0xFF000000u);  // the host's background beyond it
  EXPECT_EQ(host->ChildCount(), 1);
  system->DestroyNativeWindow(editor);
  EXPECT_EQ(host->ChildCount(), 0);
  EXPECT_EQ(services->SharedImageCount(), 0);
}

// The host's window is top-level on the server: the walk over the editor's parents resizes it
// alone, to the editor's size plus one pixel.
TEST_F(ZX11WindowSystemTest, TheHostsWindowIsTheEditorsParentAndFollowsTheFrameWalk) {
  EXPECT_EQ(services->ParentWindow(handle), host->Handle());
  EXPECT_EQ(services->ParentWindow(host->Handle()), 0u);
  EXPECT_EQ(services->WindowClassName(host->Handle()), "");
  EXPECT_TRUE(ResizeHostFrames(*services, system->LoopCounter(), handle, 500, 350));
  services->Sync();
  const platform::NativeRect frame = services->WindowRect(host->Handle());
  EXPECT_EQ(frame.Width(), 501);
  EXPECT_EQ(frame.Height(), 351);
  EXPECT_EQ(system->LoopCounter().Depth(), 0);
}

TEST_F(ZX11WindowSystemTest, ABitmapPresentedFromSharedOrPlainMemoryShowsItsPixels) {
  const auto pattern = [](int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(x << 16 | y << 8 | (x ^ y));
  };
  if (!services->UsesSharedMemory()) GTEST_SKIP() << "the server has no MIT-SHM";
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared memory" : "plain memory");
    services->SetSharedMemory(shared);
    const int32_t before = services->SharedImageCount();
    ZBitmap bitmap;
    bitmap.SetSizeSystem({200, 100});
    EXPECT_EQ(services->SharedImageCount(), before + (shared ? 1 : 0));
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 200; ++x) bitmap.Pixels()[y * 200 + x] = pattern(x, y);
    ZDeviceContext window(handle);
    ZDeviceContext memory;
    memory.CreateCompatible(window);
    memory.SelectObject(bitmap.SystemBitmap());
    window.BitBlt(0, 0, 200, 100, memory, 0, 0, ZSystemGraphics::kSourceCopy);
    memory.RestoreObject(bitmap.SystemBitmap());
    services->Sync();
    const std::vector<uint32_t> shown = host->ReadPixels(host->Handle(), {0, 0, 199, 99});
    ASSERT_EQ(shown.size(), 200u * 100u);
    EXPECT_EQ(shown[0], pattern(0, 0));
    EXPECT_EQ(shown[37 * 200 + 123], pattern(123, 37));
    EXPECT_EQ(shown[99 * 200 + 199], pattern(199, 99));
  }
}

TEST_F(ZX11WindowSystemTest, SentButtonsAndKeysArriveTranslated) {
  // The test server has XInput 2.2: the window takes touch points as touches, and pointer
  // input still as before.
  EXPECT_TRUE(services->UsesTouchInput());
  Input();
  host->SendButton(handle, 1, 10, 12, true, 1000);
  host->SendButton(handle, 1, 10, 12, false, 1050);
  host->SendButton(handle, 1, 12, 13, true, 1300);  // within 400 ms and 4 pixels
  host->SendButton(handle, 3, 12, 13, true, 1350);
  host->SendButton(handle, 5, 12, 13, true, 1400);
  host->SendKey(handle, kKeySymA, true);
  host->SendKey(handle, kKeySymF5, false);
  const std::vector<NativeEvent> events = Input();
  struct Expected {
    NativeEventKind kind;
    int32_t button;
    int32_t wheel;
    uint32_t key;
    char16_t character;
  };
  const Expected expected[] = {
      {NativeEventKind::ButtonDown, 0, 0, 0, 0}, {NativeEventKind::ButtonUp, 0, 0, 0, 0},
      {NativeEventKind::DoubleClick, 0, 0, 0, 0}, {NativeEventKind::ButtonDown, 1, 0, 0, 0},
      {NativeEventKind::Wheel, 0, -120, 0, 0},    {NativeEventKind::KeyDown, 0, 0, 0x41, 0},
      {NativeEventKind::Char, 0, 0, 0, u'a'},     {NativeEventKind::KeyUp, 0, 0, 0x74, 0},
  };
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].kind, expected[i].kind);
    EXPECT_EQ(events[i].button, expected[i].button);
    EXPECT_EQ(events[i].wheel, expected[i].wheel);
    EXPECT_EQ(events[i].key, expected[i].key);
    EXPECT_EQ(events[i].character, expected[i].character);
  }
  EXPECT_EQ(events[2].x, 12);
  EXPECT_EQ(events[2].modifiers, platform::kModLeftButton);
}

// A paint posted at every turn (a face that paints slower than it animates) does not keep the
// user's clicks waiting, nor the clicks the paints: posted events and the server's take turns.
TEST_F(ZX11WindowSystemTest, PostedPaintsAndTheServersInputTakeTurns) {
  Input();
  host->SendButton(handle, 1, 10, 12, true, 1000);
  host->SendButton(handle, 1, 10, 12, false, 1050);
  services->Sync();
  int32_t paints = 0;
  int32_t buttons = 0;
  for (int turn = 0; turn < 8; ++turn) {
    NativeEvent paint;
    paint.kind = NativeEventKind::Paint;
    paint.window = handle;
    services->PostEvent(paint);
    NativeEvent event;
    ASSERT_TRUE(services->NextEvent(event));
    if (event.kind == NativeEventKind::Paint) ++paints;
    if (event.kind == NativeEventKind::ButtonDown || event.kind == NativeEventKind::ButtonUp)
      ++buttons;
  }
  EXPECT_EQ(buttons, 2);
  EXPECT_GE(paints, 4);
}

TEST_F(ZX11WindowSystemTest, AWindowAskedForTheFocusBeforeItShowsTakesItWhenShown) {
  // As under a window manager, which maps a new window only after its request.
  platform::NativeWindowSpec spec;
  spec.title = "Entry";
  spec.x = 100;
  spec.y = 100;
  spec.width = 120;
  spec.height = 40;
  const platform::WindowHandle entry = services->CreateWindow(spec);
  ASSERT_NE(entry, 0u);
  services->Activate(entry, true);
  EXPECT_NE(services->FocusWindow(), entry);
  services->Show(entry);
  Input();
  services->Sync();
  EXPECT_EQ(services->FocusWindow(), entry);
  services->DestroyWindow(entry);
}

TEST_F(ZX11WindowSystemTest, AnImageCursorIsMadeAndFreedWithItsImage) {
  {
    ZCursorImage image;
    image.width = 2;
    image.height = 2;
    image.pixels = {0xFFFF0000u, 0x00000000u, 0x80FFFFFFu, 0xFF00FF00u};
    system->SetCursor(editor, &image, 100);
    ASSERT_NE(image.Find(ZCursorImage::kSystemCursorTag), nullptr);
    EXPECT_NE(image.Find(ZCursorImage::kSystemCursorTag)->Handle(), 0u);
    system->SetCursor(editor, nullptr, 0);  // a standard one replaces it before it goes
  }
  services->Sync();
  const uint32_t blank = 0;
  const platform::CursorHandle cursor = services->CreateImageCursor(&blank, 1, 1, 5, 5);
  EXPECT_NE(cursor, 0u);
  services->DestroyCursor(cursor);
  services->Sync();
}

}  // namespace
