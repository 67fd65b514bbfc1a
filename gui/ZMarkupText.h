#pragma once
// Outside text (a file name, a user's word) shown inside rich-text markup: every character that
// could open a tag or an entity becomes its entity, so the text stays text whatever it holds;
// quotes and line breaks stay as they are.

#include "core/ZString.h"

ZString EscapeMarkupText(const ZString& text);
