#include "draw/ZSystemGraphics.h"

#include <map>
#include <memory>
#include <new>
#include <vector>

namespace {

// Images in plain memory and no device context: what bitmaps get where no window system runs
// (tools, tests of the drawing code).
class ZMemoryGraphics final : public ZSystemGraphics {
 public:
  Handle GetWindowContext(uint64_t /*window*/) override { return 0; }
  void ReleaseWindowContext(uint64_t /*window*/, Handle /*context*/) override {}
  Handle CreateCompatibleContext(Handle /*like*/) override { return 0; }
  void DeleteContext(Handle /*context*/) override {}
  bool SelectBitmap(Handle /*context*/, Handle /*bitmap*/, Handle& /*previous*/) override {
    return false;
  }
  bool BitBlt(Handle, int32_t, int32_t, int32_t, int32_t, Handle, int32_t, int32_t,
              uint32_t) override {
    return false;
  }
  bool DrawFocusRect(Handle /*context*/, const ZRect& /*rect*/) override { return false; }

  Handle CreateBitmap(int32_t width, int32_t height, uint32_t*& pixels) override {
    pixels = nullptr;
    if (width <= 0 || height <= 0) return 0;
    Image image{ZSize{width, height},
                std::unique_ptr<uint32_t[]>(new (std::nothrow) uint32_t[size_t(width) * size_t(height)])};
    if (image.pixels == nullptr) return 0;
    pixels = image.pixels.get();
    const Handle handle = next_++;
    images_.emplace(handle, std::move(image));
    return handle;
  }
  void DeleteBitmap(Handle bitmap) override { images_.erase(bitmap); }
  ZSize BitmapSize(Handle bitmap) override {
    const auto found = images_.find(bitmap);
    return found != images_.end() ? found->second.size : ZSize{};
  }

 private:
  struct Image {
    ZSize size;
    std::unique_ptr<uint32_t[]> pixels;
  };
  std::map<Handle, Image> images_;
  Handle next_ = 1;
};

ZMemoryGraphics& MemoryGraphics() noexcept {
  static ZMemoryGraphics graphics;
  return graphics;
}

std::vector<ZSystemGraphics*>& Installed() noexcept {
  static std::vector<ZSystemGraphics*> installed;
  return installed;
}

}  // namespace

ZSystemGraphics& ZSystemGraphics::Current() noexcept {
  return Installed().empty() ? MemoryGraphics() : *Installed().back();
}

void ZSystemGraphics::Install(ZSystemGraphics& graphics) { Installed().push_back(&graphics); }

void ZSystemGraphics::Remove(ZSystemGraphics& graphics) noexcept {
  std::erase(Installed(), &graphics);
}
