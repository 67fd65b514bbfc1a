#pragma once
// What lowdrift-artwork makes of the recipe table and the style description, in memory: the
// built-in style library (description plus its images), the standard masks, cursors and the
// product's editor images. Every byte depends only on the inputs (fixed zlib level, no times).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lowdrift-artwork/ZArtworkRecipe.h"

using ZArtworkBytes = std::vector<uint8_t>;

struct ZArtworkProductImage {
  std::string name;
  int32_t width = 0;  // of the whole image
  int32_t height = 0;
  int32_t frames = 1;
  ZArtworkBytes zimg;
};

struct ZArtworkCursor {
  int32_t hotX = 0;
  int32_t hotY = 0;
  ZArtworkBytes image;  // zlib-compressed PNG at twice the shown size
};

struct ZArtworkOutputs {
  static constexpr int32_t kIconCount = 138;
  static constexpr int32_t kCursorCount = 16;
  static constexpr int32_t kProductImageCount = 154;
  static constexpr int32_t kSmallIconSide = 13;
  static constexpr int32_t kLargeIconSide = 26;

  ZArtworkBytes styleLibrary;  // a resource library whose root is the style description
  std::array<ZArtworkBytes, kIconCount> smallIcons;  // zlib-compressed "MASK" streams
  std::array<ZArtworkBytes, kIconCount> largeIcons;
  std::array<ZArtworkCursor, kCursorCount> cursors;
  std::vector<ZArtworkProductImage> productImages;  // by name, case ignored
};

// Throws a ZException for a malformed table, a missing or extra row of a fixed set, or an image
// the description names that no row draws.
ZArtworkOutputs MakeArtwork(const std::vector<ZArtworkRecipe>& recipes,
                            const std::string& stylePath);

// The resource block of the product: a library whose one resource "zstyle" is the style library.
ZArtworkBytes MakeResourceBlock(const ZArtworkBytes& styleLibrary);
