#pragma once
// A style font of the bundled face at a pixel size, for tests and benchmarks; the caller holds
// a reference on the font library (ZFont::AddLibraryRef) while it lives.

#include <cstdint>

#include "core/ZMemoryStream.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "gui/ZStyleFont.h"

class ZBundledFace : public ZFontHandle {
 public:
  explicit ZBundledFace(double pixels) {
    ZMemoryStream stream;
    const auto data = ZBundledFontData();
    stream.Write(data.data(), static_cast<int64_t>(data.size()));
    stream.Seek(0, 0);
    font_.LoadFromStream(stream, false, false, pixels, 0);
  }
  ZFont& Font() noexcept override { return font_; }

 private:
  ZFont font_;
};
