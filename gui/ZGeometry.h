#pragma once

// Points and rectangles of the GUI in pixels: the drawing code's own. Rectangles are inclusive:
// width = x2 - x1 + 1, and (0, 0, -1, -1) is the empty rectangle; the window layer's native
// rectangles are the same type.

#include "draw/ZGeometry.h"
