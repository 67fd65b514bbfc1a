#pragma once
// What the skin fuzz targets share: the scripted window system, the font library and an image
// cache holding patterned film strips by name, encoded as ZIMG. There is no image folder, so no
// name a document holds reaches the file system.

#include <cstdint>
#include <list>
#include <string>

#include "core/ZMemoryStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZImageCache.h"
#include "draw/ZZIMGWriter.h"
#include "fuzz/GuiFuzz.h"

struct FuzzSkinImages {
  FuzzSkinImages() { ZFont::AddLibraryRef(); }

  // A width x height picture whose pixel i is alpha | i * step.
  void Register(const char* name, int32_t width, int32_t height, uint32_t alpha, uint32_t step) {
    ZBitmap bitmap(ZSize{width, height});
    for (int32_t i = 0; i < width * height; ++i) bitmap.Pixels()[i] = alpha | uint32_t(i) * step;
    ZMemoryStream out;
    ZZIMGWriter::Write(bitmap, out, 0, 0, 95);
    blocks.emplace_back(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
    cache.RegisterImage(ZString::FromCString(name), blocks.back().data(),
                        int32_t(blocks.back().size()));
  }

  FuzzGui gui;
  std::list<std::string> blocks;
  ZImageCache cache;
};
