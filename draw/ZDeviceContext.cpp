#include "draw/ZDeviceContext.h"

#include "core/ZException.h"

namespace {

[[noreturn]] void ThrowOperationError() {
  throw ZException({}, ZString("GDI operation error."), ZException::kGraphicsDeviceFailure);
}

[[noreturn]] void ThrowNotInitialized() {
  throw ZException({}, ZString("Specified GDI object is not initialized."), ZException::kGeneral);
}

}  // namespace

ZGDIObject::ZGDIObject(ZSystemGraphics& graphics, Handle bitmap)
    : record_(new Record{bitmap, 0, &graphics, true, 1}) {
  const ZSize size = bitmap != 0 ? graphics.BitmapSize(bitmap) : ZSize{};
  width_ = size.width;
  height_ = size.height;
  clip_ = ZRect{0, 0, width_ - 1, height_ - 1};
}

ZGDIObject::ZGDIObject(const ZGDIObject& other) noexcept
    : record_(other.record_), width_(other.width_), height_(other.height_), clip_(other.clip_) {
  if (record_ != nullptr) ++record_->count;
}

ZGDIObject& ZGDIObject::operator=(const ZGDIObject& other) noexcept {
  if (other.record_ != nullptr) ++other.record_->count;
  Reset();
  record_ = other.record_;
  width_ = other.width_;
  height_ = other.height_;
  clip_ = other.clip_;
  return *this;
}

ZGDIObject::~ZGDIObject() { Reset(); }

void ZGDIObject::Reset() noexcept {
  if (record_ == nullptr) return;
  if (--record_->count == 0) {
    if (record_->handle != 0 && record_->owned) record_->graphics->DeleteBitmap(record_->handle);
    delete record_;
  }
  record_ = nullptr;
  width_ = height_ = 0;
  clip_ = ZRect{};
}

ZDeviceContext::ZDeviceContext(uint64_t window) { AttachWindow(window); }

ZDeviceContext ZDeviceContext::Lent(Handle context) {
  ZDeviceContext lent;
  lent.record_ = new Record{context, &ZSystemGraphics::Current(), false, Kind::Other, 0, 1};
  return lent;
}

ZDeviceContext::ZDeviceContext(const ZDeviceContext& other) noexcept : record_(other.record_) {
  if (record_ != nullptr) ++record_->count;
}

ZDeviceContext& ZDeviceContext::operator=(const ZDeviceContext& other) noexcept {
  if (other.record_ != nullptr) ++other.record_->count;
  Drop();
  record_ = other.record_;
  return *this;
}

ZDeviceContext::~ZDeviceContext() { Drop(); }

ZSystemGraphics& ZDeviceContext::Graphics() const noexcept {
  return record_ != nullptr ? *record_->graphics : ZSystemGraphics::Current();
}

void ZDeviceContext::ReleaseHandle() noexcept {
  if (record_->kind == Kind::Window)
    record_->graphics->ReleaseWindowContext(record_->window, record_->handle);
  else
    record_->graphics->DeleteContext(record_->handle);
}

void ZDeviceContext::Drop() noexcept {
  if (record_ == nullptr) return;
  if (--record_->count == 0) {
    if (record_->handle != 0 && record_->owned) ReleaseHandle();
    delete record_;
  }
  record_ = nullptr;
}

void ZDeviceContext::AttachWindow(uint64_t window) {
  Drop();
  ZSystemGraphics& graphics = ZSystemGraphics::Current();
  const Handle handle = graphics.GetWindowContext(window);
  if (handle == 0)
    throw ZException({}, ZString("Could not create a device context for a window."),
                     ZException::kGeneral);
  record_ = new Record{handle, &graphics, true, Kind::Window, window, 1};
}

void ZDeviceContext::CreateCompatible(const ZDeviceContext& other) {
  ZSystemGraphics& graphics = other.Graphics();
  const Handle handle = graphics.CreateCompatibleContext(other.GetHandle());
  // The new context is made before the old record goes: other may share it.
  if (handle == 0)
    throw ZException({}, ZString("Could not create a compatible device context."),
                     ZException::kGeneral);
  Drop();
  record_ = new Record{handle, &graphics, true, Kind::Other, 0, 1};
}

void ZDeviceContext::SelectObject(ZGDIObject& object) {
  if (object.record_ == nullptr || object.record_->handle == 0) ThrowNotInitialized();
  Handle previous = 0;
  if (record_ == nullptr || !Graphics().SelectBitmap(GetHandle(), object.record_->handle, previous))
    ThrowOperationError();
  object.record_->previous = previous;
}

void ZDeviceContext::RestoreObject(ZGDIObject& object) {
  if (object.record_ == nullptr) ThrowNotInitialized();
  if (record_ == nullptr) return;
  Handle ignored = 0;
  Graphics().SelectBitmap(GetHandle(), object.record_->previous, ignored);
}

void ZDeviceContext::DrawFocusRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (record_ == nullptr || !Graphics().DrawFocusRect(GetHandle(), ZRect{x1, y1, x2, y2}))
    ThrowOperationError();
}

void ZDeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height,
                            const ZDeviceContext& src, int32_t sx, int32_t sy, uint32_t rop) {
  if (record_ == nullptr ||
      !Graphics().BitBlt(GetHandle(), x, y, width, height, src.GetHandle(), sx, sy, rop))
    ThrowOperationError();
}
