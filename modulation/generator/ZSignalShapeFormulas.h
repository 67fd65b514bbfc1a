#pragma once
// The formulas of the built-in signal shapes, run by the build (lowdrift-shapes) to make the
// tables the library holds as constant data.

#include "modulation/ZSignalShapes.h"

// Fills every table and step shape.
void BuildSignalShapes(ZSignalShapes::Data& data);
