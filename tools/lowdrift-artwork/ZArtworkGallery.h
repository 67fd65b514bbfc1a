#pragma once
// The skin at a glance: the standard controls painted with the built-in style at a zoom, then
// contact sheets of the standard icons (both sets) and of the editor images (first frames).

#include "draw/ZBitmap.h"
#include "tools/lowdrift-artwork/ZArtworkOutputs.h"

ZBitmap PaintArtworkGallery(const ZArtworkOutputs& art, double scale);
