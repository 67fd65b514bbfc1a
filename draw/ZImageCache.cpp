#include "draw/ZImageCache.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZMemoryStream.h"
#include "core/ZPath.h"
#include "core/ZStringFormatter.h"
#include "io/ZFile.h"

namespace {

bool IsZIMGExtension(const ZString& extension) {
  return ZString::CompareNoCase(extension.Ref(), ZString("zimg").Ref()) == 0;
}

bool IsDigit(char16_t unit) noexcept { return unit >= u'0' && unit <= u'9'; }

}  // namespace

void ZCachedImage::SetFile(const ZString& path, const ZColorAdjustment& adjustment) {
  const ZString extension = ZFile::GetExtension(path);
  if (!extension.IsEmpty() && !IsZIMGExtension(extension)) {
    bitmap_.LoadFromFile(path);
    bitmap_.ApplyColorAdjustment(adjustment);
    loaded_ = true;
    return;
  }
  adjustment_ = adjustment;
  path_ = path;
  if (extension.IsEmpty()) path_.Append(ZString(".zimg"));
  if (FileIsRegular(path_)) {
    ZFileStream file(path_, ZFileStream::kRead);
    knownSize_ = ZBitmap::ReadZIMGHeader(file);
    return;
  }
  path_ = ChangeFileExtension(path_, ZString("png"));
  bitmap_.LoadFromFile(path_);
  bitmap_.ApplyColorAdjustment(adjustment_);
  loaded_ = true;
}

ZBitmap* ZCachedImage::GetBitmap() {
  if (loaded_) return &bitmap_;
  loaded_ = true;
  knownSize_ = {};
  try {
    if (source_ != nullptr) {
      const ZBitmap* source = source_->GetBitmap();
      bitmap_.ReleaseSystemObjects();
      bitmap_.Recreate(*source);
    } else if (data_ != nullptr) {
      ZMemoryStream block;
      block.Attach(const_cast<void*>(data_), length_);
      bitmap_.ReadZIMG(block);
    } else {
      ZFileStream file(path_, ZFileStream::kRead);
      bitmap_.ReadZIMG(file);
    }
  } catch (const ZException&) {
    if (source_ != nullptr)
      throw ZException({}, ZString("Error loading image from a copy."), ZException::kGeneral);
    if (data_ != nullptr)
      throw ZException({}, ZString("Error loading image from a data storage."), ZException::kGeneral);
    throw ZException::FromFormatter(
        {}, ZStringFormatter("Error loading image {0}.").AppendString(path_), ZException::kGeneral);
  }
  bitmap_.ApplyColorAdjustment(adjustment_);
  return &bitmap_;
}

ZCachedImage& ZCachedImage::Half() {
  if (half_ == nullptr) {
    auto half = std::make_unique<ZCachedImage>();
    half->bitmap_.HalveFrom(*GetBitmap());
    half->loaded_ = true;
    half_ = std::move(half);
  }
  return *half_;
}

void ZImageVariants::Insert(int32_t index, ZCachedImage* image) {
  const auto at = static_cast<size_t>(std::clamp(index, 0, Count()));
  images_.insert(images_.begin() + static_cast<std::ptrdiff_t>(at), image);
}

ZImageCache& ZImageCache::Global() {
  static ZImageCache cache;
  return cache;
}

void ZImageCache::RegisterImage(const ZString& name, const void* data, int32_t length) {
  auto image = std::make_unique<ZCachedImage>();
  image->data_ = data;
  image->length_ = std::max(length, 0);
  ZMemoryStream block;
  block.Attach(const_cast<void*>(data), image->length_);
  image->knownSize_ = ZBitmap::ReadZIMGHeader(block);
  images_.Insert(name, image.get());
  image.release();
}

bool ZImageCache::AddVariant(ZImageVariants& list, const ZString& name, ZImageCache* cache,
                             const ZColorAdjustment& adjustment, const ZString& folder) {
  ZImageCache& global = Global();
  ZCachedImage* image = cache != nullptr ? cache->Find(name) : nullptr;
  if (image == nullptr) image = global.Find(name);
  if (image == nullptr) {
    if (cache == nullptr || folder.IsEmpty()) return false;
    auto loaded = std::make_unique<ZCachedImage>();
    try {
      // Names come from skins and GUI descriptions: none may lead out of the folder.
      loaded->SetFile(CombinePathChecked(folder, name), ZColorAdjustment{});
    } catch (const ZException&) {
      return false;
    }
    image = loaded.get();
    cache->images_.Insert(name, image);
    loaded.release();
  }
  if (cache != nullptr && adjustment.IsActive()) {
    ZString key = name;
    key.Append(u'#');
    ZString text;
    adjustment.GetKey(text);
    key.Append(text);
    ZCachedImage* copy = cache->Find(key);
    if (copy == nullptr) copy = global.Find(key);
    if (copy == nullptr) {
      auto made = std::make_unique<ZCachedImage>();
      made->source_ = image;
      made->adjustment_ = adjustment;
      made->knownSize_ = {image->Width(), image->Height()};
      copy = made.get();
      cache->images_.Insert(key, copy);
      made.release();
    }
    image = copy;
  }
  list.Insert(0, image);
  return true;
}

void ZImageCache::FindImage(ZImageVariants& list, const ZString& name, ZImageCache* cache,
                            const ZColorAdjustment& adjustment, const ZString& folder) {
  if (name.IsEmpty() || !AddVariant(list, name, cache, adjustment, folder)) return;
  int32_t baseLength = name.Length();
  while (baseLength > 1 && IsDigit(name.At(baseLength - 1))) --baseLength;
  const ZString base = name.Mid(0, baseLength);
  for (int32_t k = 2; k <= kLastVariant; ++k) {
    ZString variant = base;
    variant.Append(ZString::FromInteger(k, 10, 0, u' '));
    if (!AddVariant(list, variant, cache, adjustment, folder)) return;
  }
}

ZBitmap* ZImageCache::SelectSizeVariant(ZImageVariants& list, int32_t width, bool allowHalf) {
  const int32_t count = list.Count();
  for (int32_t i = 0; i < count; ++i) {
    ZCachedImage* image = list.Get(i);
    const int32_t w = image->Width();
    if (w < 8 || (i != count - 1 && w + 2 < width)) continue;
    const int32_t h = image->Height();
    if (allowHalf && i == 0 && w % 2 == 0 && h % 2 == 0 && w / 2 + 2 >= width) {
      ZCachedImage& half = image->Half();
      list.Insert(0, &half);
      return &half.bitmap_;
    }
    return image->GetBitmap();
  }
  return list.Get(count - 1)->GetBitmap();
}
