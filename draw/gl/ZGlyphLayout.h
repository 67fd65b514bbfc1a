#pragma once
// The seam between the OpenGL drawer's text operation and the font library: the library lays a
// text out in a rectangle and hands each glyph image with the position of its top-left pixel.
// Until the library installs its layout, text draws nothing.

#include <cstdint>
#include <functional>

#include "draw/ZGeometry.h"

class ZAlphaMask;
class ZFont;
class ZString;

using ZGlyphSink = std::function<void(const ZAlphaMask& glyph, ZPoint topLeft)>;
// Lays text out in rect by the alignment flags and calls sink for every glyph that has an image
// (spaces and breaks have none). False when the font has no face: nothing is laid out.
using ZGlyphLayoutFunction = bool (*)(ZFont& font, const ZRect& rect, const ZString& text,
                                      uint32_t flags, const ZGlyphSink& sink);

// The installed layout, or null.
ZGlyphLayoutFunction ZGetGlyphLayout() noexcept;
void ZSetGlyphLayout(ZGlyphLayoutFunction layout) noexcept;
