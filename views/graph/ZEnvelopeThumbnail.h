#pragma once

// The envelope as one poly-line over a whole drawing surface: the pictures of envelope presets.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>

#include "draw/ZGeometry.h"
#include "draw/blend/ZBlendMode.h"

class ZBitmap;
class ZControl;
class ZDrawer;
class ZEnvelope;

// The curve sampled at w - 2 columns from MinX, column k at pixel k + 1; MaxY lands on row 0 and
// MinY on row h - 2. A drawer narrower or lower than 3 pixels gets nothing.
void DrawEnvelopeThumbnail(const ZEnvelope& envelope, ZDrawer& drawer, ZBlendMode mode);

// A size x size bitmap in the control's colour 4 (transparent, with an outline at an eighth of
// the colour's alpha) with the envelope drawn over it in mode Overlay, through a drawer that
// takes the control's style colours.
std::unique_ptr<ZBitmap> MakeEnvelopeThumbnail(const ZEnvelope& envelope, ZSize size,
                                               ZControl& control);
