#pragma once
// The bundled face loaded into a font at a pixel size (a style's font, for tests and
// benchmarks); the caller holds a reference on the font library (ZFont::AddLibraryRef) while the
// font lives.

#include <cstdint>

#include "core/ZMemoryStream.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"

inline void LoadBundledFace(ZFont& font, double pixels) {
  ZMemoryStream stream;
  const auto data = ZBundledFontData();
  stream.Write(data.data(), static_cast<int64_t>(data.size()));
  stream.Seek(0, 0);
  font.LoadFromStream(stream, false, false, pixels, 0);
}
