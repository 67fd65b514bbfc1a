#pragma once
// FreeType's functions, loaded with the first text drawn or measured: an instance without a
// window maps none of the library (nor the image and compression libraries it depends on).

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/SharedLibrary_linux.h"

#define LOWDRIFT_FREETYPE_FUNCTIONS(F)                                                        \
  F(FT_Done_Face) F(FT_Done_FreeType) F(FT_Get_Char_Index) F(FT_Init_FreeType)                \
  F(FT_Load_Glyph) F(FT_New_Face) F(FT_New_Memory_Face) F(FT_Set_Char_Size)                   \
  F(FT_Set_Pixel_Sizes) F(FT_Set_Transform)

namespace detail {

// Named as the library's functions, so that the font code's calls read as its own.
struct ZFreeTypeLibrary {
  LOWDRIFT_FREETYPE_FUNCTIONS(LOWDRIFT_FUNCTION_MEMBER)
};

// The library, loaded once; null when it or one of its functions is missing.
const ZFreeTypeLibrary* LoadFreeType();
// As LoadFreeType, for code that holds a face or a started library (so the library is there);
// throws a ZException when it is missing.
const ZFreeTypeLibrary& FreeType();

}  // namespace detail
