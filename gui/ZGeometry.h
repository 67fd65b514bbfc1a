#pragma once

// Points and rectangles of the GUI in pixels: those of the drawing code. Rectangles are
// inclusive: width = x2 - x1 + 1, and (0, 0, -1, -1) is the empty rectangle; the window layer's
// native rectangles are the same.

#include "draw/ZGeometry.h"
