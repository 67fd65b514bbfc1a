#include "draw/ZFont.h"

#include <cmath>
#include <limits>

#include "core/ZException.h"
#include "core/ZFontLibrary.h"
#include "draw/ZFontFace.h"
#include "draw/ZFontTeardown.h"

namespace {

bool SameRequest(const ZFontRequest& a, const ZFontRequest& b) {
  return a.bold == b.bold && a.italic == b.italic && a.anyStyle == b.anyStyle &&
         std::fabs(a.size - b.size) < 1e-10 && std::fabs(a.width - b.width) < 1e-10 &&
         a.name.CompareNoCase(0, b.name, 0, std::numeric_limits<int32_t>::max()) == 0;
}

}  // namespace

ZFont::~ZFont() { Clear(); }

void ZFont::AddLibraryRef() {
  ZEnsureFontTeardown();
  FontLibraryAddRef();
}

void ZFont::ReleaseLibraryRef() { FontLibraryRelease(); }

void ZFont::SetDescription(const ZFontRequest& request) {
  if (face_ != nullptr && SameRequest(request, request_)) return;
  request_ = request;
  ZFontDescription description;
  FindSystemFont(request.name, request.bold, request.italic, request.anyStyle, description);
  description.italic = request.italic;
  description.bold = request.bold;
  // The new face is taken before the old one goes, so that a failed load keeps the old one.
  ZFontFace* face = ZFontFace::Acquire(description, request.size, request.width);
  Clear();
  face_ = face;
}

void ZFont::SetDescriptionWithFallback(const ZFontRequest& request) {
  try {
    SetDescription(request);
    return;
  } catch (const ZException&) {
  }
  ZFontRequest substitute = request;
  for (const char* family : kFallbackFamilies) {
    substitute.name = ZString::FromCString(family);
    try {
      SetDescription(substitute);
      return;
    } catch (const ZException&) {
    }
  }
  // The chain ends on the bundled face, which every machine has.
  SetBundledFace(request);
}

void ZFont::SetBundledFace(const ZFontRequest& request) {
  try {
    const ZFontDescription bundled(ZString(kBundledFacePath), ZString(kBundledFaceName),
                                   request.italic, request.bold);
    ZFontFace* face = ZFontFace::Acquire(bundled, request.size, request.width);
    Clear();
    face_ = face;
    request_ = request;
  } catch (const ZException&) {
    throw ZException({}, ZString(kNoFonts), ZException::kGeneral);
  }
}

void ZFont::LoadFromStream(ZStream& stream, bool bold, bool italic, double size, double width) {
  Clear();
  face_ = new ZFontFace();
  try {
    stream.CopyTo(face_->FontData(), std::numeric_limits<int64_t>::max());
    face_->LoadMemory();
    face_->ApplySyntheticStyles(italic, bold);
    face_->SetSize(size, width);
  } catch (const ZException&) {
    face_->Unload();
    throw;
  }
}

void ZFont::Clear() noexcept {
  try {
    if (face_ != nullptr) face_->Release();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZFont::Clear");
  }
  face_ = nullptr;
}

bool ZFont::HasLoadedFace() const noexcept { return face_ != nullptr && face_->IsLoaded(); }

int32_t ZFont::GetAdvance(char16_t code) const {
  if (face_ == nullptr) return 0;
  return (face_->GetGlyph(MapCase(code))->advanceX + letterSpacing_) / 64;
}

int32_t ZFont::GetTextWidth(const ZString& text) const {
  int32_t width = 0;
  for (int32_t i = 0; i < text.Length(); ++i) width += GetAdvance(text[i]);
  return width;
}

int32_t ZFont::FitLine(const ZString& text, int32_t maxWidth, int32_t& width) const {
  int32_t w = 0;
  int32_t breakAt = 0;
  int32_t breakWidth = 0;
  int32_t taken = 0;
  for (; taken < text.Length(); ++taken) {
    const char16_t code = text[taken];
    if (code == 10) {
      breakAt = taken + 1;
      breakWidth = w;
      break;
    }
    if (code < 32 && code != 9) {
      breakAt = taken + 1;
      breakWidth = w;
      continue;
    }
    if (code == 32 || code == 9) {
      breakAt = taken + 1;
      breakWidth = w;
    }
    const int32_t next = w + GetAdvance(code);
    if (next > maxWidth) break;
    w = next;
  }
  if (taken == text.Length() || breakAt == 0) {
    width = w;
    return taken;
  }
  width = breakWidth;
  return breakAt;
}

int32_t ZFont::FitChars(const ZString& text, int32_t maxWidth, int32_t& width) const {
  int32_t w = 0;
  int32_t count = 0;
  for (; count < text.Length(); ++count) {
    const char16_t code = text[count];
    if (code == 10) break;
    if (code < 32 && code != 9) continue;
    const int32_t next = w + GetAdvance(code);
    if (next > maxWidth) break;
    w = next;
  }
  width = w;
  return count;
}
