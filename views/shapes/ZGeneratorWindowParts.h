#pragma once
// The pieces the signal-generator windows build their panels from.
//
// Threads: [GUI thread]

#include <cstdint>

#include "core/ZString.h"
#include "values/ZCaption.h"

class ZControl;
class ZPanel;

ZString GeneratorWindowText(const char* text);
// A label caption in the windows' label style.
ZCaptionRef GeneratorWindowCaption(const char* text);
ZCaptionRef GeneratorWindowCaption(const ZString& text);
// A framed, titled panel under owner with a grid of the columns (none for 0) and the help text
// (none for null).
ZPanel& AddGeneratorWindowPanel(ZControl& owner, const char* id, const char* caption,
                                int32_t columns, const char* help);
