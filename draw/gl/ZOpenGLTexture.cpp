#include "draw/gl/ZOpenGLTexture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/ZException.h"
#include "core/ZString.h"
#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/gl/ZGLApi.h"
#include "draw/gl/ZOpenGLGeometry.h"
#include "draw/gl/ZOpenGLState.h"

namespace {

bool Less(const ZRect& a, const ZRect& b) noexcept {
  if (a.x1 != b.x1) return a.x1 < b.x1;
  if (a.y1 != b.y1) return a.y1 < b.y1;
  if (a.x2 != b.x2) return a.x2 < b.x2;
  return a.y2 < b.y2;
}

const char* GLErrorText(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM: return "invalid enumerant";
    case GL_INVALID_VALUE: return "invalid value";
    case GL_INVALID_OPERATION: return "invalid operation";
    case GL_STACK_OVERFLOW: return "stack overflow";
    case GL_STACK_UNDERFLOW: return "stack underflow";
    case GL_OUT_OF_MEMORY: return "out of memory";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
    default: return "unknown error";
  }
}

// Errors of earlier calls must not be taken for the upload's own.
void ClearStaleErrors(ZGLApi& gl) {
  for (int32_t i = 0; i < 16 && gl.GetError() != GL_NO_ERROR; ++i) {
  }
}

// Fills a texture of size from rows of an image w x h (stride w): row i is image row
// min(i, h - 1) and the elements after the w-th repeat the row's last one.
template <class T>
void Pad(T* out, ZSize size, const T* in, int32_t w, int32_t h) {
  for (int32_t y = 0; y < size.height; ++y) {
    const T* row = in + static_cast<int64_t>(std::min(y, h - 1)) * w;
    T* to = out + static_cast<int64_t>(y) * size.width;
    std::memcpy(to, row, static_cast<size_t>(w) * sizeof(T));
    std::fill(to + w, to + size.width, row[w - 1]);
  }
}

}  // namespace

ZOpenGLTexture::ZOpenGLTexture() : name_(ZGLApi::Get().GenTexture()) {
  ZOpenGLState::Get().registry.push_back(this);
}

ZOpenGLTexture::~ZOpenGLTexture() {
  ZOpenGLState& state = ZOpenGLState::Get();
  auto it = std::find(state.registry.begin(), state.registry.end(), this);
  if (it != state.registry.end()) state.registry.erase(it);
  if (state.globalContext != nullptr && name_ != 0) {
    try {
      ZLockGuard guard(state.pendingLock, true, true);
      state.pendingDeletions.push_back(name_);
    } catch (...) {  // a name that cannot be queued is lost, never the teardown
    }
  }
  subTextures_.clear();
}

ZOpenGLTexture* ZOpenGLTexture::Of(const ZImageBase& image) noexcept {
  return static_cast<ZOpenGLTexture*>(image.Attachment(kAttachmentKey));
}

bool ZOpenGLTexture::CreateDescriptor(ZImageBase& image, ZDrawer*, ZOpenGLTexture*& out) {
  if (image.Width() <= 0 || image.Height() <= 0) return false;
  ZOpenGLTexture* t = Of(image);
  if (!image.IsChanged() && t != nullptr) {
    out = t;
    return false;
  }
  image.ClearChanged();
  if (t == nullptr) {
    try {
      auto made = std::make_unique<ZOpenGLTexture>();
      t = made.get();
      image.Attach(kAttachmentKey, std::move(made));
    } catch (const ZException&) {
      return false;
    } catch (...) {
      ZReportSystemException(ZString("ZOpenGLTexture::CreateDescriptor"));
      return false;
    }
  }
  out = t;
  t->sourceRect_ = image.Bounds();
  t->flags_ &= static_cast<uint8_t>(~kUploaded);
  t->subTextures_.clear();
  t->subTextures_.shrink_to_fit();
  return true;
}

ZOpenGLTexture* ZOpenGLTexture::Get(ZBitmap& bitmap, ZDrawer* drawer, bool repeat) {
  ZOpenGLTexture* t = nullptr;
  const bool needs = CreateDescriptor(bitmap, drawer, t);
  if (t == nullptr) return nullptr;
  if (!needs && t->IsUploaded()) return t;
  t->ownerBitmap_ = &bitmap;
  try {
    t->UploadBitmap(bitmap, repeat);
    return t;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZOpenGLTexture::Get (create texture)"));
  }
  // A failed upload is tried again at the next draw.
  t->flags_ &= static_cast<uint8_t>(~kUploaded);
  bitmap.SetChanged();
  return nullptr;
}

ZOpenGLTexture* ZOpenGLTexture::Get(ZBitmap& bitmap, ZRect& rect, ZDrawer* drawer, bool repeat) {
  try {
    // The bitmap's own texture serves every clamped draw that fits, and repeats of the whole
    // bitmap where textures take exact sizes (padded, its edges would repeat with it). A
    // texture first drawn the other way changes its wrapping.
    const ZOpenGLState& state = ZOpenGLState::Get();
    const int32_t limit = state.maxTextureSize;
    const bool fits = bitmap.Width() <= limit && bitmap.Height() <= limit;
    if (fits && (!repeat || (rect == bitmap.Bounds() && state.exactSize))) {
      ZOpenGLTexture* t = Get(bitmap, drawer, repeat);
      if (t != nullptr && t->Repeats() != repeat) {
        ZGLApi::Get().BindTexture(t->name_);
        t->SetWrap(repeat);
        ZGLApi::Get().BindTexture(0);
      }
      return t;
    }
    ZOpenGLTexture* m = nullptr;
    CreateDescriptor(bitmap, drawer, m);
    if (m == nullptr) return nullptr;
    m->ownerBitmap_ = &bitmap;
    ZOpenGLTexture* t = nullptr;
    const int32_t i = m->FindSubTexture(rect);
    if (i >= 0) {
      t = m->SubTexture(i);
    } else {
      auto made = std::make_unique<ZOpenGLTexture>();
      t = made.get();
      t->ownerBitmap_ = &bitmap;
      t->sourceRect_ = rect;
      m->InsertSubTexture(std::move(made));
      ZBitmap part(ZSize{rect.x2 - rect.x1 + 1, rect.y2 - rect.y1 + 1});
      ZRect whole = part.Bounds();
      if (bitmap.IsPaletteMode()) {
        ZBitmap colors(bitmap);
        colors.ConvertPaletteToColors();
        part.CopyRect(whole, colors, ZPoint{rect.x1, rect.y1});
      } else {
        part.CopyRect(whole, bitmap, ZPoint{rect.x1, rect.y1});
      }
      t->UploadBitmap(part, repeat);
    }
    if (!repeat) rect = ZRect{0, 0, t->imageSize_.width - 1, t->imageSize_.height - 1};
    return t;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZOpenGLTexture::Get"));
  }
  return nullptr;
}

ZOpenGLTexture* ZOpenGLTexture::Get(ZAlphaMask& mask, ZDrawer* drawer) {
  ZOpenGLTexture* t = nullptr;
  const bool needs = CreateDescriptor(mask, drawer, t);
  if (!needs) return t != nullptr && t->IsUploaded() ? t : nullptr;
  if (t == nullptr) return nullptr;
  t->ownerMask_ = &mask;
  try {
    t->UploadAlphaMask(mask);
    return t;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZOpenGLTexture::Get (create texture alphamask)"));
  }
  t->flags_ &= static_cast<uint8_t>(~kUploaded);
  mask.SetChanged();
  return nullptr;
}

void ZOpenGLTexture::BeginUpload(const ZImageBase& image) {
  flags_ = static_cast<uint8_t>(kUploaded | (image.Flags() & ZImageBase::kNearestFilter));
  ZGLApi& gl = ZGLApi::Get();
  ClearStaleErrors(gl);
  gl.BindTexture(name_);
  imageSize_ = image.Size();
  textureSize_ = imageSize_;
  sMax_ = 1.0;
  tMax_ = 1.0;
}

void ZOpenGLTexture::UploadBitmap(const ZBitmap& bitmap, bool repeat) {
  if (bitmap.IsPaletteMode()) {
    ZBitmap colors(bitmap);
    colors.ConvertPaletteToColors();
    UploadBitmap(colors, repeat);
    return;
  }
  BeginUpload(bitmap);
  ZGLApi& gl = ZGLApi::Get();
  ZOpenGLState& state = ZOpenGLState::Get();
  if (state.exactSize) {
    gl.TexImage2D(GL_RGBA, imageSize_.width, imageSize_.height, GL_BGRA, GL_UNSIGNED_BYTE,
                  bitmap.Pixels());
    if (gl.GetError() == GL_NO_ERROR) {
      FinishUpload(repeat);
      return;
    }
    state.exactSize = false;
  }
  textureSize_ = {zgl::PowerOfTwo(imageSize_.width), zgl::PowerOfTwo(imageSize_.height)};
  ZBitmap sized;
  if (repeat) {
    sized.ResampleFrom(bitmap, textureSize_, 1);
  } else {
    sized.SetSize(textureSize_);
    Pad(sized.Pixels(), textureSize_, bitmap.Pixels(), imageSize_.width, imageSize_.height);
    sMax_ = static_cast<double>(imageSize_.width) / textureSize_.width;
    tMax_ = static_cast<double>(imageSize_.height) / textureSize_.height;
  }
  gl.TexImage2D(GL_RGBA, textureSize_.width, textureSize_.height, GL_BGRA, GL_UNSIGNED_BYTE,
                sized.Pixels());
  FinishUpload(repeat);
}

void ZOpenGLTexture::UploadAlphaMask(const ZAlphaMask& mask) {
  BeginUpload(mask);
  textureSize_ = {zgl::MaskTextureSide(imageSize_.width), zgl::MaskTextureSide(imageSize_.height)};
  sMax_ = static_cast<double>(imageSize_.width) / textureSize_.width;
  tMax_ = static_cast<double>(imageSize_.height) / textureSize_.height;
  std::vector<uint8_t> padded(static_cast<size_t>(textureSize_.width) * textureSize_.height);
  Pad(padded.data(), textureSize_, mask.Coverage(), imageSize_.width, imageSize_.height);
  ZGLApi::Get().TexImage2D(GL_ALPHA, textureSize_.width, textureSize_.height, GL_ALPHA,
                           GL_UNSIGNED_BYTE, padded.data());
  FinishUpload(false);
}

void ZOpenGLTexture::FinishUpload(bool repeat) {
  ZGLApi& gl = ZGLApi::Get();
  const GLenum error = gl.GetError();
  if (error != GL_NO_ERROR) {
    gl.BindTexture(0);
    ZString message("Error loading OpenGL texture: ");
    message.Append(ZString::FromCString(GLErrorText(error)));
    throw ZException(ZString("ZOpenGLTexture::FinishUpload"), message, ZException::kGeneral);
  }
  gl.TexParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameter(GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  SetWrap(repeat);
  gl.BindTexture(0);
}

void ZOpenGLTexture::SetWrap(bool repeat) {
  ZGLApi& gl = ZGLApi::Get();
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl.TexParameter(GL_TEXTURE_WRAP_S, wrap);
  gl.TexParameter(GL_TEXTURE_WRAP_T, wrap);
  flags_ = static_cast<uint8_t>(repeat ? flags_ | kRepeats : flags_ & ~kRepeats);
}

int32_t ZOpenGLTexture::FindSubTexture(const ZRect& rect) const noexcept {
  auto it = std::lower_bound(
      subTextures_.begin(), subTextures_.end(), rect,
      [](const std::unique_ptr<ZOpenGLTexture>& t, const ZRect& r) {
        return Less(t->sourceRect_, r);
      });
  if (it == subTextures_.end() || (*it)->sourceRect_ != rect) return -1;
  return static_cast<int32_t>(it - subTextures_.begin());
}

void ZOpenGLTexture::InsertSubTexture(std::unique_ptr<ZOpenGLTexture> texture) {
  const ZRect key = texture->sourceRect_;
  auto it = std::lower_bound(
      subTextures_.begin(), subTextures_.end(), key,
      [](const std::unique_ptr<ZOpenGLTexture>& t, const ZRect& r) {
        return Less(t->sourceRect_, r);
      });
  subTextures_.insert(it, std::move(texture));
}

void ZOpenGLTexture::FlushPendingDeletions() {
  ZOpenGLState& state = ZOpenGLState::Get();
  ZLockGuard guard(state.pendingLock, true, true);
  if (state.pendingDeletions.empty()) return;
  ZGLApi::Get().DeleteTextures(static_cast<GLsizei>(state.pendingDeletions.size()),
                               state.pendingDeletions.data());
  state.pendingDeletions.clear();
}

void ZOpenGLTexture::ReleaseFromOwner(ZOpenGLTexture* texture) {
  ZImageBase* owner = nullptr;
  if (texture->ownerBitmap_ != nullptr && Of(*texture->ownerBitmap_) == texture)
    owner = texture->ownerBitmap_;
  else if (texture->ownerMask_ != nullptr && Of(*texture->ownerMask_) == texture)
    owner = texture->ownerMask_;
  if (owner != nullptr) {
    owner->Attach(kAttachmentKey, nullptr);
    return;
  }
  // A sub-texture: its descriptor owns it.
  if (texture->ownerBitmap_ != nullptr) {
    if (ZOpenGLTexture* m = Of(*texture->ownerBitmap_)) {
      auto& subs = m->subTextures_;
      auto it = std::find_if(subs.begin(), subs.end(),
                             [&](const auto& s) { return s.get() == texture; });
      if (it != subs.end()) {
        subs.erase(it);
        return;
      }
    }
  }
  delete texture;  // NOLINT: a texture that no image holds belongs to the registry alone
}
