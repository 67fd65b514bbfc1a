#include "gui/ZWindowGraphics.h"

ZWindowGraphics::ZWindowGraphics(platform::WindowServices& services) : services_(services) {
  ZSystemGraphics::Install(*this);
}

ZWindowGraphics::~ZWindowGraphics() {
  ZSystemGraphics::Remove(*this);
  for (const auto& [bitmap, size] : bitmaps_) services_.DestroyImage(bitmap);
}

ZWindowGraphics::Context* ZWindowGraphics::Find(Handle context) {
  const auto found = contexts_.find(context);
  return found != contexts_.end() ? &found->second : nullptr;
}

ZSystemGraphics::Handle ZWindowGraphics::GetWindowContext(uint64_t window) {
  const Handle handle = nextContext_++;
  contexts_.emplace(handle, Context{false, window, 0});
  return handle;
}

void ZWindowGraphics::ReleaseWindowContext(uint64_t /*window*/, Handle context) {
  contexts_.erase(context);
}

ZSystemGraphics::Handle ZWindowGraphics::CreateCompatibleContext(Handle like) {
  if (like != 0 && Find(like) == nullptr) return 0;
  const Handle handle = nextContext_++;
  contexts_.emplace(handle, Context{true, 0, 0});
  return handle;
}

void ZWindowGraphics::DeleteContext(Handle context) { contexts_.erase(context); }

bool ZWindowGraphics::SelectBitmap(Handle context, Handle bitmap, Handle& previous) {
  Context* c = Find(context);
  if (c == nullptr || !c->memory || (bitmap != 0 && bitmaps_.count(bitmap) == 0)) return false;
  previous = c->bitmap;
  c->bitmap = bitmap;
  return true;
}

bool ZWindowGraphics::BitBlt(Handle to, int32_t x, int32_t y, int32_t width, int32_t height,
                             Handle from, int32_t sx, int32_t sy, uint32_t rop) {
  const Context* target = Find(to);
  const Context* source = Find(from);
  // Presenting is what the window system does with these: a memory context's image copied
  // to a window.
  if (rop != kSourceCopy || target == nullptr || source == nullptr || target->memory ||
      target->window == 0 || !source->memory || bitmaps_.count(source->bitmap) == 0) {
    return false;
  }
  if (width <= 0 || height <= 0) return true;
  services_.PresentImage(target->window, source->bitmap,
                         platform::NativeRect{sx, sy, sx + width - 1, sy + height - 1}, x, y);
  return true;
}

bool ZWindowGraphics::DrawFocusRect(Handle context, const ZRect& rect) {
  const Context* c = Find(context);
  if (c == nullptr || c->memory) return false;
  ZRect onScreen = rect;
  if (c->window != 0) {
    services_.ClientToScreen(c->window, onScreen.x1, onScreen.y1);
    services_.ClientToScreen(c->window, onScreen.x2, onScreen.y2);
  }
  services_.DrawXorRect(onScreen);
  return true;
}

ZSystemGraphics::Handle ZWindowGraphics::CreateBitmap(int32_t width, int32_t height,
                                                      uint32_t*& pixels) {
  const platform::NativeImage image = services_.CreateImage(width, height);
  pixels = image.pixels;
  if (image.handle != 0) bitmaps_.emplace(image.handle, ZSize{width, height});
  return image.handle;
}

void ZWindowGraphics::DeleteBitmap(Handle bitmap) {
  if (bitmaps_.erase(bitmap) == 0) return;
  // A memory context keeps no image that is gone.
  for (auto& [handle, context] : contexts_)
    if (context.bitmap == bitmap) context.bitmap = 0;
  services_.DestroyImage(bitmap);
}

ZSize ZWindowGraphics::BitmapSize(Handle bitmap) {
  const auto found = bitmaps_.find(bitmap);
  return found != bitmaps_.end() ? found->second : ZSize{};
}
