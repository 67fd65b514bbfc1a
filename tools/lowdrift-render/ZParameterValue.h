#pragma once
// What a --param text sets a parameter to, checked before anything renders.

#include <string>

class ZVST3Effect;
struct ZVST3Parameter;

// The normalised value of text for the parameter: a choice's item by its text or by its index
// (0 for the first); anything else as the plug-in reads it. Throws ZException for a text the
// plug-in cannot read, an index past the last item, and a number outside the parameter's range
// (the message names the range), which the plug-in's own reading would clamp without a word.
double ZReadParameterValue(const ZVST3Effect& effect, const ZVST3Parameter& parameter,
                           const std::string& text);
