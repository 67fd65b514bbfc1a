#pragma once
// Names from the disk shown inside rich-text markup: every character that could open a tag or
// an entity becomes its entity, so a name stays text whatever it holds.

#include "core/ZString.h"

ZString EscapeMarkupText(const ZString& text);
