#include "draw/ZFontFace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZFontLibrary.h"
#include "core/ZFreeTypeLibrary.h"
#include "core/ZLibraryContext.h"
#include "draw/ZFontTeardown.h"

namespace {

// Guarded by the library context's font list lock. Never destroyed, as the system font list.
std::vector<ZFontFace*>& SharedFaces() {
  static auto* const faces = new std::vector<ZFontFace*>;
  return *faces;
}

ZCriticalSection& FaceListLock() { return ZLibraryContext::Get().fontListLock; }

bool SameText(const ZString& a, const ZString& b) {
  return a.CompareNoCase(0, b, 0, std::numeric_limits<int32_t>::max()) == 0;
}

FT_Library Library() {
  FT_Library library = FontLibraryHandle();
  if (library == nullptr)
    throw ZException({}, ZString("The font library is not available."), ZException::kGeneral);
  return library;
}

}  // namespace

ZFontFace::ZFontFace() = default;

ZFontFace::~ZFontFace() { CloseFace(); }

void ZFontFace::CloseFace() noexcept {
  if (face_ != nullptr) detail::FreeType().FT_Done_Face(face_);
  face_ = nullptr;
}

void ZFontFace::Unload() noexcept {
  CloseFace();
  fontData_.Clear();
}

ZFontFace* ZFontFace::Acquire(const ZFontDescription& description, double size, double width) {
  ZEnsureFontTeardown();
  ZLockGuard guard(FaceListLock(), true, true);
  for (ZFontFace* face : SharedFaces()) {
    // A face is matched by the style it has: the file's own styles plus those synthesised for
    // the request, so an italic file that serves an upright request serves it again.
    if (SameText(face->Face, description.Face) && SameText(face->Path, description.Path) &&
        face->italic == (face->fileItalic_ || description.italic) &&
        face->bold == (face->fileBold_ || description.bold) &&
        std::fabs(face->size_ - size) < 0.0001 && std::fabs(face->width_ - width) < 0.0001) {
      face->refs_.fetch_add(1, std::memory_order_acq_rel);
      return face;
    }
  }
  auto face = std::make_unique<ZFontFace>();
  face->LoadFile(description.Path);
  // Shared under the name it was asked by, which a stale cache entry may spell otherwise.
  face->Face = description.Face;
  face->ApplySyntheticStyles(description.italic, description.bold);
  face->SetSize(size, width);
  face->refs_.store(1, std::memory_order_release);
  face->registered_ = true;
  SharedFaces().push_back(face.get());
  return face.release();
}

void ZFontFace::Release() {
  if (!registered_) {
    delete this;
    return;
  }
  ZLockGuard guard(FaceListLock(), true, true);
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  auto& faces = SharedFaces();
  faces.erase(std::find(faces.begin(), faces.end(), this));
  delete this;
}

void ZFontFace::DeleteShared() noexcept {
  ZLockGuard guard(FaceListLock(), true, true);
  for (ZFontFace* face : SharedFaces()) delete face;
  SharedFaces().clear();
}

int32_t ZFontFace::SharedCount() {
  ZLockGuard guard(FaceListLock(), true, true);
  return static_cast<int32_t>(SharedFaces().size());
}

void ZFontFace::LoadFile(const ZString& path) {
  fontData_.Clear();
  if (path == ZString(ZFont::kBundledFacePath)) {
    // The built-in bytes are read in place: a face only reads its font data.
    const std::span<const uint8_t> bundled = ZBundledFontData();
    fontData_.Attach(const_cast<uint8_t*>(bundled.data()), static_cast<int64_t>(bundled.size()));
  } else {
    ZFileStream file(path, ZFileStream::kRead);
    file.CopyTo(fontData_, std::numeric_limits<int64_t>::max());
  }
  LoadMemory();
  Path = path;
}

void ZFontFace::LoadMemory() {
  CloseFace();
  FT_Face face = nullptr;
  const FT_Error error =
      detail::FreeType().FT_New_Memory_Face(Library(), fontData_.GetData(),
                                            static_cast<FT_Long>(fontData_.GetSize()), 0, &face);
  if (error != 0) {
    const char* reason = error == FT_Err_Unknown_File_Format ? "Unknown font file format"
                                                             : "Invalid font file format";
    ZString message("Invalid file contents. ");
    message.Append(ZString::FromCString(reason));
    message.Append(u'.');
    throw ZException({}, message, ZException::kInvalidStreamContent);
  }
  face_ = face;
  NameFace(face_, *this);
  fileItalic_ = italic;
  fileBold_ = bold;
  ascent_ = 0;
  lineHeight_ = 0;
}

void ZFontFace::NameFace(FT_FaceRec_* face, ZFontDescription& out) {
  if (face->family_name == nullptr || face->family_name[0] == 0)
    throw ZException({}, ZString(kInvalidFamily), ZException::kGeneral);
  out.Face = ZString::FromCString(face->family_name);
  if (face->style_name != nullptr && face->style_name[0] != 0) {
    const ZString style = ZString::FromCString(face->style_name);
    if (!SameText(style, "regular") && !SameText(style, "italic") && !SameText(style, "bold")) {
      out.Face.Append(u' ');
      out.Face.Append(style);
    }
  }
  out.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  out.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

void ZFontFace::ApplySyntheticStyles(bool italicWanted, bool boldWanted) {
  if (face_ == nullptr) return;
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
  if (italicWanted && !italic) {
    italic = true;
    if (boldWanted && !bold) {
      bold = true;
      matrix.xx = 0x14000;
    }
    matrix.xy = 0x4000;
  } else if (boldWanted && !bold) {
    bold = true;
    matrix.xx = 0x14000;
  } else {
    return;
  }
  detail::FreeType().FT_Set_Transform(face_, &matrix, nullptr);
}

void ZFontFace::SetSize(double size, double width) {
  if (face_ == nullptr) throw ZException({}, ZString(kUnacceptableSize), ZException::kGeneral);
  const detail::ZFreeTypeLibrary& freeType = detail::FreeType();
  for (;;) {
    const FT_Error error =
        width >= 0 && size >= 0
            ? freeType.FT_Set_Char_Size(face_, static_cast<FT_F26Dot6>(64 * width),
                                        static_cast<FT_F26Dot6>(64 * size), 0, 0)
            : freeType.FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(-width),
                                          static_cast<FT_UInt>(-size));
    if (error == 0 && face_->size->metrics.height > 0) break;
    size *= static_cast<double>(0.9f);
    if (size <= 1.0) throw ZException({}, ZString(kUnacceptableSize), ZException::kGeneral);
  }
  const FT_Size_Metrics& metrics = face_->size->metrics;
  ascent_ = static_cast<int32_t>(metrics.ascender / 64);
  descent_ = -static_cast<int32_t>(metrics.descender / 64);
  lineHeight_ = std::max(static_cast<int32_t>(metrics.height / 64), ascent_ + descent_);
  size_ = size;
  width_ = width;
}

const ZGlyph* ZFontFace::GetGlyph(char16_t code) {
  if (code < 256 && table_[code].loaded.load(std::memory_order_acquire)) return &table_[code];
  ZLockGuard guard(glyphLock_, true, true);
  if (code < 256) {
    ZGlyph& glyph = table_[code];
    if (!glyph.loaded.load(std::memory_order_relaxed)) LoadGlyph(code, glyph);
    return &glyph;
  }
  const auto key = static_cast<uint16_t>(code);
  if (buckets_ == nullptr) buckets_ = std::make_unique<ZArray<MapEntry, 4>[]>(32);
  ZArray<MapEntry, 4>& bucket = buckets_[key & 31];
  int32_t lo = 0;
  int32_t hi = bucket.Count();
  while (lo < hi) {
    const int32_t mid = (lo + hi) / 2;
    if (bucket[mid].code < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < bucket.Count() && bucket[lo].code == key) return bucket[lo].glyph;
  auto glyph = std::make_unique<ZGlyph>();
  LoadGlyph(key, *glyph);
  mapGlyphs_.push_back(std::move(glyph));
  bucket.InsertAt(lo, MapEntry{key, mapGlyphs_.back().get()});
  return mapGlyphs_.back().get();
}

void ZFontFace::LoadGlyph(uint32_t code, ZGlyph& glyph) {
  RenderGlyph(code, glyph);
  glyph.loaded.store(true, std::memory_order_release);
}

void ZFontFace::RenderGlyph(uint32_t code, ZGlyph& glyph) {
  if (face_ == nullptr) return;
  const detail::ZFreeTypeLibrary& freeType = detail::FreeType();
  glyph.index = static_cast<int32_t>(freeType.FT_Get_Char_Index(face_, code));
  if (glyph.index == 0 ||
      freeType.FT_Load_Glyph(face_, static_cast<FT_UInt>(glyph.index),
                             FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0)
    return;
  const FT_GlyphSlot slot = face_->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.width > 0 && bitmap.rows > 0 &&
      (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.pixel_mode == FT_PIXEL_MODE_MONO)) {
    const auto width = static_cast<int32_t>(bitmap.width);
    const auto rows = static_cast<int32_t>(bitmap.rows);
    auto mask = std::make_unique<ZAlphaMask>();
    mask->SetSize(ZSize{width, rows});
    // Rows are pitch bytes apart, padded or running upwards (negative pitch) as FreeType chose.
    const int64_t pitch = bitmap.pitch;
    const uint8_t* row = bitmap.buffer + (pitch < 0 ? -pitch * (rows - 1) : 0);
    uint8_t* to = mask->Coverage();
    for (int32_t y = 0; y < rows; ++y, row += pitch, to += width) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        std::memcpy(to, row, static_cast<size_t>(width));
      } else {
        for (int32_t x = 0; x < width; ++x) to[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
      }
    }
    glyph.mask = std::move(mask);
  }
  glyph.advanceX = static_cast<int32_t>(slot->advance.x);
  glyph.advanceY = static_cast<int32_t>(slot->advance.y / 64);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
}
