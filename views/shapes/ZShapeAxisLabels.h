#pragma once

// Axis-label formatters of the shape editors' graphs.

#include "core/ZString.h"

class ZGraphEditor;

// The value with two decimals ("0.50"); magnitudes below 1e-6 read "0.00".
void FormatLabelTwoDecimals(ZString& out, ZGraphEditor& editor, double value);
