#pragma once

// Help texts are written in the editor's rich-text markup; the HTML help export turns them into
// HTML with plain text transformations (no parsing): the semantic tags of the default tag sets
// and the paragraph and heading tags become HTML, inline icons (which only the editor can draw)
// are dropped, and every other tag reaches the page unchanged.

#include "core/ZString.h"

// The text with its special characters outside tags escaped (see EscapeOutsideTags), then the
// 38 replacements in their order, each over the whole text, markup found in any letter case.
ZString HelpMarkupToHtml(const ZString& text);
// Removes every "<img icon...>" tag (an unclosed one to the end of the text); where the text
// goes on with neither a capital letter nor a digit, "This" takes the icon's place.
void RemoveIconTags(ZString& text);
// Plain text (a caption, a name the user gave) for the page: "&", "<", ">" and '"' as entities.
ZString EscapeHtml(const ZString& text);
// Markup for the page: "&" everywhere, and "<" and ">" that belong to no tag, as entities. A tag
// is "<" followed by a letter, "/" or "!", up to the next ">" with no "<" in between.
ZString EscapeOutsideTags(const ZString& text);
