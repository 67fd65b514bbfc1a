#pragma once
// Texts of presets as the preset manager shows them: names in one capitalisation, and
// information texts with their markup turned into plain text. Only ASCII units change.

#include "core/ZString.h"

// The name without surrounding blanks and control units, its first letter in upper case. A name
// whose first letter or digit after the first unit is a lower-case letter keeps its own
// capitalisation; otherwise (a name typed in capitals, or one going on with a digit) every later
// letter is lowered.
ZString CapitalizeName(const ZString& text);

// Line-break tags become line feeds, every other tag and every stray ">" goes, the markup
// entities are decoded and "&nbsp;" becomes a blank. A "<" that no ">" closes keeps the rest of
// the text.
void HtmlToPlainText(ZString& text);
