// PNG through libpng. The library reports errors by a long jump back to the function that set
// its jump target; those functions hold no object with a destructor, and the stream callbacks
// catch what the stream throws and hand it over before jumping, so no jump crosses a C++ frame
// that owns memory.

#include <png.h>

#include <csetjmp>
#include <exception>

#include "core/ZException.h"
#include "core/ZLoadedFunctions.h"
#include "core/ZStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZImageStreams.h"

namespace {

#define LOWDRIFT_PNG_FUNCTIONS(F)                                                             \
  F(png_create_info_struct) F(png_create_read_struct) F(png_create_write_struct)              \
  F(png_destroy_read_struct) F(png_destroy_write_struct) F(png_error) F(png_get_IHDR)         \
  F(png_get_PLTE) F(png_get_io_ptr) F(png_get_rowbytes) F(png_get_tRNS) F(png_longjmp)        \
  F(png_read_info) F(png_read_row) F(png_read_update_info) F(png_set_IHDR) F(png_set_PLTE)    \
  F(png_set_bgr) F(png_set_compression_level) F(png_set_expand_gray_1_2_4_to_8)              \
  F(png_set_filler) F(png_set_gray_to_rgb) F(png_set_interlace_handling)                      \
  F(png_set_longjmp_fn) F(png_set_packing) F(png_set_read_fn) F(png_set_scale_16)             \
  F(png_set_tRNS) F(png_set_write_fn) F(png_write_end) F(png_write_info) F(png_write_row)

// Named as libpng's functions, so that the calls below read as its own.
struct PngLibrary {
  LOWDRIFT_PNG_FUNCTIONS(LOWDRIFT_FUNCTION_MEMBER)
};

[[noreturn]] void ThrowPng(const char* message) {
  throw ZException({}, ZString::FromCString(message), ZException::kGeneral);
}

// libpng is loaded with the first PNG image read or written: a process that handles none maps
// none of it.
const PngLibrary& Png() {
  return ZRequireLoadedFunctions<PngLibrary>("libpng16.so.16",
                                             LOWDRIFT_RESOLVE_ALL(LOWDRIFT_PNG_FUNCTIONS),
                                             "The PNG library could not be loaded.");
}

// The library's jump target for errors (what png_jmpbuf names).
std::jmp_buf& JumpTarget(png_structp png) {
  return *Png().png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf));
}

struct PngContext {
  ZStream* stream = nullptr;
  // What the stream threw inside a callback, thrown on once the library is left.
  std::exception_ptr streamError;
};

void OnError(png_structp png, png_const_charp /*message*/) { Png().png_longjmp(png, 1); }
void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Runs call on the callback's context; what the stream throws is kept for the caller and ends
// the library's work with an error, after the handler's frame is gone.
template <typename Call>
void CallStream(png_structp png, Call call) {
  auto* context = static_cast<PngContext*>(Png().png_get_io_ptr(png));
  bool failed = false;
  try {
    call(*context);
  } catch (...) {
    context->streamError = std::current_exception();
    failed = true;
  }
  if (failed) Png().png_error(png, "stream error");
}

void ReadData(png_structp png, png_bytep data, size_t length) {
  int64_t got = -1;
  CallStream(png, [&](PngContext& c) { got = detail::ReadUpTo(*c.stream, data, int64_t(length)); });
  if (got != static_cast<int64_t>(length)) Png().png_error(png, "read error");
}

void WriteData(png_structp png, png_bytep data, size_t length) {
  CallStream(png, [&](PngContext& c) { c.stream->Write(data, static_cast<int64_t>(length)); });
}

void FlushData(png_structp png) {
  CallStream(png, [](PngContext& c) { c.stream->Flush(); });
}

// The library's structures, freed whatever happens.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngContext context;
  ~PngReader() {
    if (png != nullptr)
      Png().png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngContext context;
  ~PngWriter() {
    if (png != nullptr) Png().png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  }
};

// Reads every pass of every row into row(y), which returns where the row's samples go.
template <typename Row>
void ReadRows(const PngLibrary& lib, png_structp png, int32_t height, int32_t passes, Row row) {
  for (int32_t pass = 0; pass < passes; ++pass)
    for (int32_t y = 0; y < height; ++y) lib.png_read_row(png, row(y), nullptr);
}

// False after a library error. Holds no object with a destructor between the jump target and
// the library's calls; a ZException of the bitmap (a size past the limit, a palette too large)
// leaves it the ordinary way.
bool DecodePng(PngReader& r, ZBitmap& image) {
  const PngLibrary& lib = Png();
  if (setjmp(JumpTarget(r.png)) != 0) return false;
  lib.png_set_read_fn(r.png, &r.context, ReadData);
  lib.png_read_info(r.png, r.info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colorType = 0;
  lib.png_get_IHDR(r.png, r.info, &width, &height, &depth, &colorType, nullptr, nullptr,
                   nullptr);
  const ZSize size{static_cast<int32_t>(width), static_cast<int32_t>(height)};
  // Each row's bytes and filter byte come out of deflate, which packs at most 1,032 bytes into
  // one.
  const int64_t rowBytes = int64_t(lib.png_get_rowbytes(r.png, r.info)) + 1;
  detail::RequireFillable(*r.context.stream, size, int64_t{size.height} * rowBytes / 1032, "PNG");
  if (depth == 16) lib.png_set_scale_16(r.png);
  if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) lib.png_set_expand_gray_1_2_4_to_8(r.png);
  if (colorType == PNG_COLOR_TYPE_PALETTE && depth < 8) lib.png_set_packing(r.png);
  if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) lib.png_set_gray_to_rgb(r.png);
  if (colorType == PNG_COLOR_TYPE_RGB) lib.png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
  const bool colors = colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA ||
                      colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
  // B, G, R, A: the bitmap's own byte order, so rows go straight into the pixels.
  if (colors) lib.png_set_bgr(r.png);
  const int32_t passes = lib.png_set_interlace_handling(r.png);
  lib.png_read_update_info(r.png, r.info);
  if (colors) {
    image.SetSizeForDecoding(size, nullptr);
    ReadRows(lib, r.png, size.height, passes, [&](int32_t y) {
      return reinterpret_cast<png_bytep>(image.Pixels() + int64_t{y} * size.width);
    });
    return true;
  }
  uint32_t palette[ZBitmap::kPaletteSize];
  std::fill_n(palette, ZBitmap::kPaletteSize, 0xFFFFFFFFu);
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp entries = nullptr;
    int count = 0;
    lib.png_get_PLTE(r.png, r.info, &entries, &count);
    if (count > ZBitmap::kPaletteSize) ThrowPng("Error loading PNG palette.");
    for (int i = 0; i < count; ++i)
      palette[i] = 0xFF000000u | uint32_t{entries[i].red} << 16 | uint32_t{entries[i].green} << 8 |
                   entries[i].blue;
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (lib.png_get_tRNS(r.png, r.info, &alphas, &alphaCount, nullptr) != 0) {
      for (int i = 0; i < alphaCount && i < ZBitmap::kPaletteSize; ++i)
        palette[i] = (palette[i] & 0x00FFFFFFu) | uint32_t{alphas[i]} << 24;
    }
  } else {
    for (uint32_t i = 0; i < uint32_t(ZBitmap::kPaletteSize); ++i)
      palette[i] = 0xFF000000u | i << 16 | i << 8 | i;
  }
  image.SetSizeForDecoding(size, palette);
  ReadRows(lib, r.png, size.height, passes,
           [&](int32_t y) { return image.Indices() + int64_t{y} * size.width; });
  return true;
}

bool EncodePng(PngWriter& w, const ZBitmap& image) {
  const PngLibrary& lib = Png();
  if (setjmp(JumpTarget(w.png)) != 0) return false;
  lib.png_set_write_fn(w.png, &w.context, WriteData, FlushData);
  lib.png_set_compression_level(w.png, 9);
  const bool palette = image.IsPaletteMode();
  lib.png_set_IHDR(w.png, w.info, png_uint_32(image.Width()), png_uint_32(image.Height()), 8,
                   palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color entries[ZBitmap::kPaletteSize];
  png_byte alphas[ZBitmap::kPaletteSize];
  if (palette) {
    bool translucent = false;
    for (int32_t i = 0; i < ZBitmap::kPaletteSize; ++i) {
      const uint32_t c = image.Palette()[i];
      entries[i] = {png_byte(c >> 16), png_byte(c >> 8), png_byte(c)};
      alphas[i] = png_byte(c >> 24);
      translucent = translucent || alphas[i] != 255;
    }
    lib.png_set_PLTE(w.png, w.info, entries, ZBitmap::kPaletteSize);
    if (translucent) lib.png_set_tRNS(w.png, w.info, alphas, ZBitmap::kPaletteSize, nullptr);
  } else {
    lib.png_set_bgr(w.png);
  }
  lib.png_write_info(w.png, w.info);
  for (int32_t y = 0; y < image.Height(); ++y) {
    const int64_t row = int64_t{y} * image.Width();
    lib.png_write_row(w.png, palette ? image.Indices() + row
                                     : reinterpret_cast<const png_byte*>(image.Pixels() + row));
  }
  lib.png_write_end(w.png, w.info);
  return true;
}

}  // namespace

void ZBitmap::RequireSavablePNG() const {
  if (width_ < 1 || height_ < 1) ThrowPng("Empty image cannot be saved to PNG.");
}

void ZBitmap::ReadPNG(ZStream& stream) {
  PngReader r;
  r.context.stream = &stream;
  r.png = Png().png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (r.png == nullptr) ThrowPng("Could not initialize libpng.");
  r.info = Png().png_create_info_struct(r.png);
  if (r.info == nullptr) ThrowPng("Could not initialize libpng info structure.");
  ZBitmap image;
  if (!DecodePng(r, image)) {
    if (r.context.streamError) std::rethrow_exception(r.context.streamError);
    ThrowPng("Error loading a PNG file.");
  }
  TakeStorage(image);
}

void ZBitmap::WritePNG(ZStream& stream) const {
  RequireSavablePNG();
  PngWriter w;
  w.context.stream = &stream;
  w.png = Png().png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (w.png == nullptr) ThrowPng("Could not initialize libpng.");
  w.info = Png().png_create_info_struct(w.png);
  if (w.info == nullptr) ThrowPng("Could not initialize libpng info structure.");
  if (!EncodePng(w, *this)) {
    if (w.context.streamError) std::rethrow_exception(w.context.streamError);
    ThrowPng("Error writing a PNG file.");
  }
}
