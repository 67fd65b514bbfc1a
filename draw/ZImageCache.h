#pragma once
// The image cache: GUI descriptions and skins name images, the cache turns each name into a
// bitmap and keeps it. Images come from ZIMG blocks in memory (the built-in images, registered
// once by name), from files in a folder the caller names (the skin's), or are derived: colour-
// adjusted copies under "name#key" and half-size copies made for small displays, kept with the
// image they halve. Decoding is lazy: a registered image costs its 36-byte header until it is
// first drawn.
//
// Size variants: "name" is the full size, "name2" up to "name63" smaller ones. FindImage
// collects them, smallest first; SelectSizeVariant picks one for a wanted width.
//
// Threads: [main thread] GUI thread only; no locks.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "core/ZStringMap.h"
#include "draw/ZBitmap.h"
#include "draw/ZColorAdjustment.h"

class ZImageCache;

// One image of a cache: a source (a ZIMG block, a file or another image to copy) and the bitmap
// decoded from it on first use.
class ZCachedImage {
 public:
  ZCachedImage() = default;
  ZCachedImage(const ZCachedImage&) = delete;
  ZCachedImage& operator=(const ZCachedImage&) = delete;

  // Binds the image to a file. A ZIMG file, or a path without extension (".zimg" appended),
  // is only measured now when it exists; a missing one is replaced by the same name with
  // ".png", decoded at once like every other format. Throws a ZException when a file that
  // must be decoded now cannot be.
  void SetFile(const ZString& path, const ZColorAdjustment& adjustment);
  // The bitmap, decoded and adjusted on first use. The first, failed decoding throws; it is not
  // tried again, and later calls return the bitmap as the failure left it.
  ZBitmap* GetBitmap();
  // The size, known before decoding from the header or the source.
  int32_t Width() const noexcept { return loaded_ ? bitmap_.Width() : knownSize_.width; }
  int32_t Height() const noexcept { return loaded_ ? bitmap_.Height() : knownSize_.height; }
  bool IsLoaded() const noexcept { return loaded_; }
  // The half-size copy of the bitmap, made on first use and kept with the image: every list
  // that shows it small shares the one copy, which is only read.
  ZCachedImage& Half();

 private:
  friend class ZImageCache;

  bool loaded_ = false;
  ZCachedImage* source_ = nullptr;
  ZString path_;
  const void* data_ = nullptr;
  int32_t length_ = 0;
  ZColorAdjustment adjustment_;
  ZBitmap bitmap_;
  ZSize knownSize_;
  std::unique_ptr<ZCachedImage> half_;
};

// The size variants of one image, smallest first; the images belong to their caches.
class ZImageVariants {
 public:
  // At index clamped to 0..Count().
  void Insert(int32_t index, ZCachedImage* image);
  int32_t Count() const noexcept { return static_cast<int32_t>(images_.size()); }
  ZCachedImage* Get(int32_t index) const noexcept { return images_[size_t(index)]; }

 private:
  std::vector<ZCachedImage*> images_;
};

class ZImageCache {
 public:
  static constexpr int32_t kLastVariant = 63;

  // The process's cache of the built-in images.
  static ZImageCache& Global();

  // Registers a ZIMG block (header, colour block, alpha block) under name; the block must
  // outlive the cache. Reads the header only; throws "ZIMG file is corrupt." for a bad one.
  void RegisterImage(const ZString& name, const void* data, int32_t length);
  // The image of the name (any case), or null.
  ZCachedImage* Find(const ZString& name) { return images_.Find(name); }

  // Finds the image in cache (when given), then in the global cache; else loads it from folder
  // into cache. A name holding "..", a separator or a drive is no file name and is not looked
  // for in the folder. An active adjustment takes the adjusted copy "name#key", made once.
  // Puts the image at the front of list; false when there is none.
  static bool AddVariant(ZImageVariants& list, const ZString& name, ZImageCache* cache,
                         const ZColorAdjustment& adjustment, const ZString& folder);
  // The name and its numbered variants (base name + 2, 3, ... up to 63, until one is missing).
  static void FindImage(ZImageVariants& list, const ZString& name, ZImageCache* cache,
                        const ZColorAdjustment& adjustment, const ZString& folder);
  // The first variant at least 8 pixels wide and at most 2 narrower than width (the last one
  // whatever its width); with allowHalf a half-size copy of the smallest when that still
  // fits (the image's Half), put in the list. The list must not be empty.
  static ZBitmap* SelectSizeVariant(ZImageVariants& list, int32_t width, bool allowHalf);

 private:
  ZStringMap<ZCachedImage*, true> images_;
};
