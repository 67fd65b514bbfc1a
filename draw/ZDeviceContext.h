#pragma once
// ZDeviceContext and ZGDIObject: counted handles on the window system's drawing targets and
// system bitmaps (ZSystemGraphics). Copies of a wrapper share one record; the last one to go
// releases the handle, and only when the record owns it: a lent context (the one a paint is
// drawn on) is never released here.
//
// Threads: [main thread] GUI thread only; the counts are plain integers.

#include <cstdint>

#include "draw/ZGeometry.h"
#include "draw/ZSystemGraphics.h"

// A system bitmap with its size and a clip rectangle that follows the owning ZBitmap's.
class ZGDIObject {
 public:
  using Handle = ZSystemGraphics::Handle;

  ZGDIObject() = default;
  // Takes over bitmap, a system bitmap of graphics (0: a wrapper of no bitmap, which selecting
  // refuses). Size from the system; clip = the whole bitmap.
  ZGDIObject(ZSystemGraphics& graphics, Handle bitmap);
  ZGDIObject(const ZGDIObject& other) noexcept;
  ZGDIObject& operator=(const ZGDIObject& other) noexcept;
  virtual ~ZGDIObject();

  Handle GetHandle() const noexcept { return record_ != nullptr ? record_->handle : 0; }
  int32_t Width() const noexcept { return width_; }
  int32_t Height() const noexcept { return height_; }
  const ZRect& Clip() const noexcept { return clip_; }
  void SetClip(const ZRect& clip) noexcept { clip_ = clip; }
  // Drops this wrapper's share; the wrapper becomes empty.
  void Reset() noexcept;

 private:
  friend class ZDeviceContext;
  struct Record {
    Handle handle = 0;
    Handle previous = 0;  // what selecting this object into a context replaced
    ZSystemGraphics* graphics = nullptr;
    bool owned = true;
    int32_t count = 1;
  };

  Record* record_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  ZRect clip_;
};

class ZDeviceContext {
 public:
  using Handle = ZSystemGraphics::Handle;

  ZDeviceContext() = default;
  // AttachWindow(window); window 0 gives the screen's context.
  explicit ZDeviceContext(uint64_t window);
  // A wrapper of a context the system lent for a while: never released by it.
  static ZDeviceContext Lent(Handle context);
  ZDeviceContext(const ZDeviceContext& other) noexcept;
  ZDeviceContext& operator=(const ZDeviceContext& other) noexcept;
  virtual ~ZDeviceContext();

  // The wrapper drops its record and takes a new one on the window's own context.
  void AttachWindow(uint64_t window);
  // The wrapper drops its record and takes a new memory context compatible with other's.
  void CreateCompatible(const ZDeviceContext& other);
  // Selects the object into this (memory) context; the object keeps what it replaced.
  void SelectObject(ZGDIObject& object);
  // Selects back what SelectObject replaced (nothing: the context holds no bitmap again).
  void RestoreObject(ZGDIObject& object);
  // The exclusive-or focus frame with inclusive corners.
  void DrawFocusRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Copies width x height pixels from (sx, sy) of src to (x, y) of this context.
  void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const ZDeviceContext& src,
              int32_t sx, int32_t sy, uint32_t rop);
  Handle GetHandle() const noexcept { return record_ != nullptr ? record_->handle : 0; }

 private:
  enum class Kind : uint8_t { Window, Other };
  struct Record {
    Handle handle = 0;
    ZSystemGraphics* graphics = nullptr;
    bool owned = true;
    Kind kind = Kind::Other;
    uint64_t window = 0;
    int32_t count = 1;
  };

  void ReleaseHandle() noexcept;
  void Drop() noexcept;
  ZSystemGraphics& Graphics() const noexcept;

  Record* record_ = nullptr;
};
