#pragma once
// ZOpenGLTexture: the OpenGL texture of a ZBitmap or ZAlphaMask, made the first time the image
// is drawn and uploaded again only after the image changed. A bitmap's descriptor also holds
// sub-textures for rectangles that must repeat or that come from a bitmap larger than the largest
// texture, sorted by rectangle. Textures are padded to powers of two while exact sizes are off
// (edge pixels repeated, or the image resampled when it repeats). Names of destroyed textures
// wait in the process's pending list until a context is current.
//
// Threads: [main thread] with a context current, except destruction, which only queues.

#include <cstdint>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "draw/ZGeometry.h"
#include "draw/ZImageBase.h"

class ZAlphaMask;
class ZBitmap;
class ZDrawer;
class ZImageBase;

class ZOpenGLTexture final : public ZImageAttachment {
 public:
  // The attachment key under which an image holds its descriptor.
  static constexpr int32_t kAttachmentKey = 0x474C;
  static constexpr uint8_t kUploaded = 1;
  static constexpr uint8_t kNearest = 2;
  static constexpr uint8_t kRepeats = 4;

  // Generates the name and joins the registry.
  ZOpenGLTexture();
  ZOpenGLTexture(const ZOpenGLTexture&) = delete;
  ZOpenGLTexture& operator=(const ZOpenGLTexture&) = delete;
  // Leaves the registry, queues the name (while a global context exists) and deletes the
  // sub-textures.
  ~ZOpenGLTexture() override;

  // The image's descriptor, or null.
  static ZOpenGLTexture* Of(const ZImageBase& image) noexcept;
  // Makes sure a non-empty image has a descriptor; true when the caller must upload now (the
  // image changed or the descriptor is new). out keeps its value for an empty image.
  static bool CreateDescriptor(ZImageBase& image, ZDrawer* drawer, ZOpenGLTexture*& out);
  // The bitmap's descriptor, uploaded; null for an empty bitmap.
  static ZOpenGLTexture* Get(ZBitmap& bitmap, ZDrawer* drawer, bool repeat);
  // The texture to draw rect of the bitmap with, wrapping as repeat says; rewrites rect to the
  // whole of a sub-texture handed back without repeat.
  static ZOpenGLTexture* Get(ZBitmap& bitmap, ZRect& rect, ZDrawer* drawer, bool repeat);
  static ZOpenGLTexture* Get(ZAlphaMask& mask, ZDrawer* drawer);
  // Deletes the queued names; a context must be current.
  static void FlushPendingDeletions();
  // Detaches and deletes the descriptor of the image that owns texture, or texture itself when it
  // belongs to none.
  static void ReleaseFromOwner(ZOpenGLTexture* texture);

  void UploadBitmap(const ZBitmap& bitmap, bool repeat);
  void UploadAlphaMask(const ZAlphaMask& mask);
  // Throws ZException "Error loading OpenGL texture: <error>" when OpenGL reports one; sets the
  // filters and the wrapping otherwise.
  void FinishUpload(bool repeat);
  int32_t FindSubTexture(const ZRect& rect) const noexcept;
  // Owns texture from here on.
  void InsertSubTexture(std::unique_ptr<ZOpenGLTexture> texture);

  GLuint Name() const noexcept { return name_; }
  uint8_t Flags() const noexcept { return flags_; }
  bool IsUploaded() const noexcept { return (flags_ & kUploaded) != 0; }
  bool IsNearest() const noexcept { return (flags_ & kNearest) != 0; }
  bool Repeats() const noexcept { return (flags_ & kRepeats) != 0; }
  ZSize ImageSize() const noexcept { return imageSize_; }
  ZSize TextureSize() const noexcept { return textureSize_; }
  double SMax() const noexcept { return sMax_; }
  double TMax() const noexcept { return tMax_; }
  const ZRect& SourceRect() const noexcept { return sourceRect_; }
  int32_t SubTextureCount() const noexcept { return static_cast<int32_t>(subTextures_.size()); }
  ZOpenGLTexture* SubTexture(int32_t index) const noexcept {
    return subTextures_[static_cast<size_t>(index)].get();
  }
  ZBitmap* OwnerBitmap() const noexcept { return ownerBitmap_; }
  ZAlphaMask* OwnerMask() const noexcept { return ownerMask_; }

 private:
  void BeginUpload(const ZImageBase& image);
  // Sets the wrapping of the bound texture.
  void SetWrap(bool repeat);

  ZBitmap* ownerBitmap_ = nullptr;
  ZAlphaMask* ownerMask_ = nullptr;
  GLuint name_ = 0;
  uint8_t flags_ = 0;
  ZSize imageSize_;
  ZSize textureSize_;
  double sMax_ = 1.0;
  double tMax_ = 1.0;
  ZRect sourceRect_;
  std::vector<std::unique_ptr<ZOpenGLTexture>> subTextures_;
};
