#pragma once
// ZSystemGraphics: what the drawing code needs of the window system to show its bitmaps:
// drawing targets (device contexts) of windows, of the screen and in memory, and 32-bit images
// the system can present without converting them. The window system installs its own; without
// one, images are plain memory and no device context can be made.
//
// Threads: [main thread] GUI thread only.

#include <cstdint>

#include "draw/ZGeometry.h"

class ZSystemGraphics {
 public:
  // A device context or a system bitmap; 0 is none.
  using Handle = uint64_t;
  // The raster operation that copies the source.
  static constexpr uint32_t kSourceCopy = 0x00CC0020;

  virtual ~ZSystemGraphics() = default;

  // The device context of a native window; window 0 is the screen. 0 when none can be made.
  virtual Handle GetWindowContext(uint64_t window) = 0;
  virtual void ReleaseWindowContext(uint64_t window, Handle context) = 0;
  // A memory context whose selected bitmap can be copied to contexts like like; 0 when none.
  virtual Handle CreateCompatibleContext(Handle like) = 0;
  virtual void DeleteContext(Handle context) = 0;
  // Selects bitmap into a memory context (0: none); previous gets the bitmap selected before.
  // False when the context or bitmap is unknown.
  virtual bool SelectBitmap(Handle context, Handle bitmap, Handle& previous) = 0;
  // Copies width x height pixels from (sx, sy) of from to (x, y) of to. False on failure.
  virtual bool BitBlt(Handle to, int32_t x, int32_t y, int32_t width, int32_t height,
                      Handle from, int32_t sx, int32_t sy, uint32_t rop) = 0;
  // The dotted exclusive-or frame of rect (inclusive corners); drawn twice it is gone.
  virtual bool DrawFocusRect(Handle context, const ZRect& rect) = 0;

  // A width x height image of 32-bit pixels, top row first, stride = width; pixels gets its
  // memory. 0 (and pixels null) when the system could not make it.
  virtual Handle CreateBitmap(int32_t width, int32_t height, uint32_t*& pixels) = 0;
  virtual void DeleteBitmap(Handle bitmap) = 0;
  // The size the system gives the bitmap (0 x 0 when unknown).
  virtual ZSize BitmapSize(Handle bitmap) = 0;

  // The graphics installed last and not removed, or the memory-only one.
  static ZSystemGraphics& Current() noexcept;
  // Makes graphics Current() until it is removed. Bitmaps and contexts made by a graphics
  // must be gone before it is.
  static void Install(ZSystemGraphics& graphics);
  static void Remove(ZSystemGraphics& graphics) noexcept;
};
