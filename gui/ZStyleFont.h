#pragma once

// ZStyleFont: one of a style's fonts. The style owns the face through a handle, so it keeps and
// frees faces without knowing how the font library makes them.

#include <memory>

#include "core/ZString.h"

class ZFont;

// A loaded face; destroying the handle releases the face and its glyph caches.
class ZFontHandle {
 public:
  virtual ~ZFontHandle() = default;
  virtual ZFont& Font() noexcept = 0;
};

struct ZStyleFont {
  ZString faceName;
  std::unique_ptr<ZFontHandle> face;

  bool HasFace() const noexcept { return face != nullptr; }
  // Null without a face.
  ZFont* Get() const noexcept { return face != nullptr ? &face->Font() : nullptr; }
  // Releases the face.
  void Clear() noexcept { face.reset(); }
};
