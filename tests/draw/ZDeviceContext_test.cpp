#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "draw/ZDeviceContext.h"

namespace {

// System graphics that count what is made and released; failures on request.
class CountingGraphics final : public ZSystemGraphics {
 public:
  CountingGraphics() { ZSystemGraphics::Install(*this); }
  ~CountingGraphics() override { ZSystemGraphics::Remove(*this); }

  Handle GetWindowContext(uint64_t window) override { return failContexts ? 0 : 100 + window; }
  void ReleaseWindowContext(uint64_t /*window*/, Handle context) override {
    released.push_back(context);
  }
  Handle CreateCompatibleContext(Handle /*like*/) override { return failContexts ? 0 : next++; }
  void DeleteContext(Handle context) override { deleted.push_back(context); }
  bool SelectBitmap(Handle /*context*/, Handle bitmap, Handle& previous) override {
    previous = selected;
    selected = bitmap;
    return true;
  }
  bool BitBlt(Handle, int32_t, int32_t, int32_t, int32_t, Handle, int32_t, int32_t,
              uint32_t) override {
    return false;
  }
  bool DrawFocusRect(Handle /*context*/, const ZRect& /*rect*/) override { return false; }
  Handle CreateBitmap(int32_t width, int32_t height, uint32_t*& pixels) override {
    pixels = nullptr;
    if (failBitmaps) return 0;
    const Handle handle = next++;
    auto& memory = bitmaps[handle];
    memory.assign(size_t(width) * size_t(height), 0xDEADBEEFu);
    sizes[handle] = {width, height};
    pixels = memory.data();
    return handle;
  }
  void DeleteBitmap(Handle bitmap) override {
    bitmaps.erase(bitmap);
    deletedBitmaps.push_back(bitmap);
  }
  ZSize BitmapSize(Handle bitmap) override { return sizes[bitmap]; }

  bool failContexts = false;
  bool failBitmaps = false;
  Handle next = 1;
  Handle selected = 0;
  std::vector<Handle> released;
  std::vector<Handle> deleted;
  std::vector<Handle> deletedBitmaps;
  std::map<Handle, std::vector<uint32_t>> bitmaps;
  std::map<Handle, ZSize> sizes;
};

std::string Message(const ZException& e) { return e.GetMessage().ToUtf8(); }

}  // namespace

TEST(ZDeviceContext, TheLastOfSharingWrappersReleasesAnOwnedHandleOnceALentOneNever) {
  CountingGraphics graphics;
  {
    ZDeviceContext window(7);
    ZDeviceContext copy = window;
    ZDeviceContext memory;
    memory.CreateCompatible(window);
    {
      ZDeviceContext second = memory;
      ZDeviceContext lent = ZDeviceContext::Lent(55);
      ZDeviceContext lentCopy = lent;
    }
    EXPECT_TRUE(graphics.deleted.empty());
    copy = memory;  // the window's record is still held by window
    EXPECT_TRUE(graphics.released.empty());
  }
  EXPECT_EQ(graphics.released, std::vector<ZSystemGraphics::Handle>{107});
  ASSERT_EQ(graphics.deleted.size(), 1u);
  EXPECT_NE(graphics.deleted[0], 55u);
}

TEST(ZDeviceContext, ASharedSystemBitmapIsDeletedOnceAndSelectingRestoresThePrevious) {
  CountingGraphics graphics;
  ZDeviceContext window(1);
  ZDeviceContext memory;
  memory.CreateCompatible(window);
  graphics.selected = 900;
  {
    ZBitmap bitmap;
    bitmap.SetSizeSystem({4, 3});
    ZGDIObject shared = bitmap.SystemBitmap();
    EXPECT_EQ(shared.Width(), 4);
    EXPECT_EQ(shared.Height(), 3);
    EXPECT_EQ(shared.Clip(), (ZRect{0, 0, 3, 2}));
    memory.SelectObject(shared);
    EXPECT_EQ(graphics.selected, shared.GetHandle());
    memory.RestoreObject(shared);
    EXPECT_EQ(graphics.selected, 900u);
    bitmap.SetClipRect({1, 1, 9, 9});
    EXPECT_EQ(bitmap.SystemBitmap().Clip(), (ZRect{1, 1, 3, 2}));
    bitmap.ReleaseSystemObjects();
    EXPECT_TRUE(graphics.deletedBitmaps.empty());
  }
  EXPECT_EQ(graphics.deletedBitmaps.size(), 1u);
  EXPECT_TRUE(graphics.bitmaps.empty());
}

TEST(ZDeviceContext, FailuresThrowTheirTexts) {
  CountingGraphics graphics;
  ZDeviceContext window(1);
  ZDeviceContext memory;
  memory.CreateCompatible(window);
  ZGDIObject none;
  ZBitmap failedCopy(ZSize{2, 2});
  graphics.failBitmaps = true;
  failedCopy.CreateSystemCopy();
  graphics.failContexts = true;
  struct Case {
    const char* message;
    std::function<void()> action;
  };
  const Case cases[] = {
      {"Could not create a device context for a window.", [&] { window.AttachWindow(2); }},
      {"Could not create a compatible device context.", [&] { memory.CreateCompatible(window); }},
      {"Specified GDI object is not initialized.", [&] { memory.SelectObject(none); }},
      {"Specified GDI object is not initialized.",
       [&] { memory.SelectObject(failedCopy.SystemBitmap()); }},
      {"Specified GDI object is not initialized.", [&] { memory.RestoreObject(none); }},
      {"GDI operation error.", [&] { window.BitBlt(0, 0, 1, 1, memory, 0, 0, 0x00CC0020); }},
      {"GDI operation error.", [&] { window.DrawFocusRect(0, 0, 1, 1); }},
      {"Could not create system bitmap with alpha.", [&] { failedCopy.CreateSystemAlphaCopy(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      c.action();
      ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
      EXPECT_EQ(Message(e), c.message);
    }
  }
  // A failed compatible context leaves the wrapper's context as it was.
  EXPECT_NE(memory.GetHandle(), 0u);
  EXPECT_TRUE(graphics.deleted.empty());
}

TEST(ZBitmapSystem, SetSizeSystemTwiceKeepsBitmapAndPixels) {
  CountingGraphics graphics;
  ZBitmap bitmap;
  bitmap.ClearChanged();
  bitmap.SetSizeSystem({5, 2});
  EXPECT_FALSE(bitmap.IsChanged());
  ASSERT_NE(bitmap.Pixels(), nullptr);
  EXPECT_EQ(bitmap.Pixels(), graphics.bitmaps.begin()->second.data());
  EXPECT_EQ(bitmap.Pixels()[9], 0u);  // new pixels are 0, not what the system left
  bitmap.Pixels()[3] = 0xFF112233u;
  const uint32_t* pixels = bitmap.Pixels();
  const ZSystemGraphics::Handle handle = bitmap.SystemBitmap().GetHandle();
  bitmap.SetSizeSystem({5, 2});
  bitmap.SetSize({5, 2});
  bitmap.CreateSystemCopy();  // the pixels already live in the system bitmap
  EXPECT_EQ(bitmap.Pixels(), pixels);
  EXPECT_EQ(bitmap.SystemBitmap().GetHandle(), handle);
  EXPECT_EQ(bitmap.Pixels()[3], 0xFF112233u);
  EXPECT_EQ(graphics.bitmaps.size(), 1u);

  // A copy has storage of its own.
  const ZBitmap copy(bitmap);
  EXPECT_NE(copy.Pixels(), pixels);
  EXPECT_EQ(copy.Pixels()[3], 0xFF112233u);

  // Another size: a new system bitmap, the old one deleted; an empty size: none.
  bitmap.SetSizeSystem({3, 3});
  EXPECT_NE(bitmap.SystemBitmap().GetHandle(), handle);
  EXPECT_EQ(graphics.deletedBitmaps, std::vector<ZSystemGraphics::Handle>{handle});
  bitmap.SetSizeSystem({0, 3});
  EXPECT_EQ(bitmap.Size(), (ZSize{0, 0}));
  EXPECT_TRUE(graphics.bitmaps.empty());
}

TEST(ZBitmapSystem, SetSizeSystemRefusesWithoutLosingTheBitmap) {
  CountingGraphics graphics;
  ZBitmap bitmap;
  bitmap.SetSizeSystem({2, 2});
  bitmap.Pixels()[0] = 0xFF00FF00u;
  graphics.failBitmaps = true;
  const std::pair<ZSize, const char*> cases[] = {
      {{3, 3}, "Could not create system bitmap with direct access."},
      {{65536, 65536}, "A bitmap of 65536 x 65536 pixels is larger than the limit of 268435456 pixels."},
  };
  for (const auto& [size, message] : cases) {
    SCOPED_TRACE(message);
    try {
      bitmap.SetSizeSystem(size);
      ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
      EXPECT_EQ(Message(e), message);
    }
    EXPECT_EQ(bitmap.Size(), (ZSize{2, 2}));
    EXPECT_EQ(bitmap.Pixels()[0], 0xFF00FF00u);
  }
}

TEST(ZBitmapSystem, SystemCopiesHoldThePixelsAndThePremultipliedColours) {
  CountingGraphics graphics;
  ZBitmap bitmap(ZSize{3, 1});
  bitmap.Pixels()[0] = 0x80FFFFFFu;  // (255 x 128) >> 8 = 127
  bitmap.Pixels()[1] = 0xFFFF8001u;  // opaque 255 becomes 254
  bitmap.Pixels()[2] = 0x00FFFFFFu;
  bitmap.CreateSystemCopy();
  ASSERT_NE(bitmap.SystemBitmap().GetHandle(), 0u);
  EXPECT_EQ(graphics.bitmaps[bitmap.SystemBitmap().GetHandle()],
            (std::vector<uint32_t>{0x80FFFFFFu, 0xFFFF8001u, 0x00FFFFFFu}));
  bitmap.CreateSystemAlphaCopy();
  EXPECT_EQ(graphics.bitmaps[bitmap.SystemAlphaCopy().GetHandle()],
            (std::vector<uint32_t>{0x807F7F7Fu, 0xFFFE7F00u, 0x00000000u}));
  EXPECT_EQ(bitmap.Pixels()[0], 0x80FFFFFFu);
  bitmap.ReleaseSystemAlphaCopy();
  EXPECT_EQ(graphics.bitmaps.size(), 1u);

  // A palette bitmap's system copy holds the colours of its entries.
  ZBitmap palette;
  uint32_t entries[ZBitmap::kPaletteSize] = {0xFF0000FFu, 0xFF00FF00u};
  palette.SetSizePaletteSystem({2, 1}, entries);
  palette.Indices()[0] = 1;
  palette.CreateSystemCopy();
  EXPECT_EQ(graphics.bitmaps[palette.SystemBitmap().GetHandle()],
            (std::vector<uint32_t>{0xFF00FF00u, 0xFF0000FFu}));
  EXPECT_THROW(palette.CreateSystemAlphaCopy(), ZException);
}

TEST(ZBitmapSystem, WithoutAWindowSystemBitmapsArePlainMemoryAndNoContextIsMade) {
  ZBitmap bitmap;
  bitmap.SetSizeSystem({4, 4});
  ASSERT_NE(bitmap.Pixels(), nullptr);
  bitmap.Fill(0xFF123456u);
  EXPECT_EQ(bitmap.SystemBitmap().Width(), 4);
  try {
    ZDeviceContext window(3);
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(Message(e), "Could not create a device context for a window.");
  }
}
