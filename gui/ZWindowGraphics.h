#pragma once

// ZWindowGraphics: the drawing targets and presentable images of the window services, for the
// drawing code's device contexts and system bitmaps. Window contexts present on their window
// (the screen's on the whole screen); memory contexts hold a selected image to copy from.
// Installed as the current system graphics while it lives.
//
// Threads: [main thread] GUI thread only.

#include <map>

#include "draw/ZSystemGraphics.h"
#include "platform/WindowServices.h"

class ZWindowGraphics final : public ZSystemGraphics {
 public:
  explicit ZWindowGraphics(platform::WindowServices& services);
  ZWindowGraphics(const ZWindowGraphics&) = delete;
  ZWindowGraphics& operator=(const ZWindowGraphics&) = delete;
  ~ZWindowGraphics() override;

  // Contexts and images not released yet.
  size_t ContextCount() const noexcept { return contexts_.size(); }
  size_t BitmapCount() const noexcept { return bitmaps_.size(); }

  Handle GetWindowContext(uint64_t window) override;
  void ReleaseWindowContext(uint64_t window, Handle context) override;
  Handle CreateCompatibleContext(Handle like) override;
  void DeleteContext(Handle context) override;
  bool SelectBitmap(Handle context, Handle bitmap, Handle& previous) override;
  bool BitBlt(Handle to, int32_t x, int32_t y, int32_t width, int32_t height, Handle from,
              int32_t sx, int32_t sy, uint32_t rop) override;
  bool DrawFocusRect(Handle context, const ZRect& rect) override;
  Handle CreateBitmap(int32_t width, int32_t height, uint32_t*& pixels) override;
  void DeleteBitmap(Handle bitmap) override;
  ZSize BitmapSize(Handle bitmap) override;

 private:
  struct Context {
    bool memory = false;
    uint64_t window = 0;  // of a window context; 0 the screen
    Handle bitmap = 0;    // selected into a memory context
  };

  Context* Find(Handle context);

  platform::WindowServices& services_;
  std::map<Handle, Context> contexts_;
  std::map<Handle, ZSize> bitmaps_;
  Handle nextContext_ = 1;
};
