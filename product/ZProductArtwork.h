#pragma once
// The product's artwork, drawn at build time by tools/lowdrift-artwork from the recipe table
// product/skin/Recipes.txt: the editor images with the size of their recipe rows, and the
// standard masks and cursors of the styles.

#include <array>
#include <cstdint>
#include <span>

#include "gui/ZStyle.h"

struct ZProductArtworkImage {
  const char* name;
  std::span<const uint8_t> zimg;
  // Of the whole image; frames are stacked downwards.
  int32_t width;
  int32_t height;
  int32_t frames;
};

// By name, case ignored, as the product's image table.
extern const std::array<ZProductArtworkImage, 154> kProductArtwork;
extern const ZStdImageData kProductStdImages;
