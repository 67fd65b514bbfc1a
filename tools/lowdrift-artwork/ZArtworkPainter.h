#pragma once
// The drawing routines of the recipe table. Each draws one recipe's image: frames frames of
// width x height stacked downwards, at oversampling times that size, in straight alpha.

#include <cstdint>
#include <string>

#include "draw/ZBitmap.h"
#include "tools/lowdrift-artwork/ZArtworkRecipe.h"

// Throws a ZException naming the row for a routine it does not know.
ZBitmap PaintArtwork(const ZArtworkRecipe& recipe);

// A standard icon (white, its coverage in the alpha) of the given side; the glyph is chosen by
// the recipe's routine and arguments.
ZBitmap PaintIcon(const ZArtworkRecipe& recipe, int32_t side);
