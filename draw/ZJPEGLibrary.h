#pragma once
// libjpeg-turbo's functions for the JPEG coders, loaded with the first JPEG image read or
// written: a process that handles none maps none of the library.

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/SharedLibrary_linux.h"

#define LOWDRIFT_JPEG_FUNCTIONS(F)                                                            \
  F(jpeg_CreateCompress) F(jpeg_CreateDecompress) F(jpeg_destroy_compress)                    \
  F(jpeg_destroy_decompress) F(jpeg_finish_compress) F(jpeg_finish_decompress)                \
  F(jpeg_has_multiple_scans) F(jpeg_read_header) F(jpeg_read_scanlines)                       \
  F(jpeg_resync_to_restart) F(jpeg_set_defaults) F(jpeg_set_quality) F(jpeg_start_compress)   \
  F(jpeg_start_decompress) F(jpeg_std_error) F(jpeg_write_scanlines)

namespace detail {

// Named as the library's functions, so that the coders' calls read as its own.
struct ZJPEGLibrary {
  LOWDRIFT_JPEG_FUNCTIONS(LOWDRIFT_FUNCTION_MEMBER)
};

// The library, loaded once; throws a ZException when it or one of its functions is missing.
const ZJPEGLibrary& Jpeg();

}  // namespace detail
