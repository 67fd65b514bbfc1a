// JPEG decoding through libjpeg-turbo from a ZStream. Fatal library errors and stream failures
// end in a long jump back to DecodeJpeg, which holds no object with a destructor; the exception
// is thrown from its caller.

#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZStringFormatter.h"
#include "draw/ZBitmap.h"
#include "draw/ZImageStreams.h"
#include "draw/ZJPEGError.h"

namespace {

constexpr size_t kInputBufferSize = 4096;
// The library's working memory beyond the image's rows (progressive files keep every
// coefficient): more would need a backing store, which ends the decoding with an error.
constexpr long kMaxLibraryMemory = 512L << 20;
// The densest a picture can be coded: every frame has a scan, a scan spends at least a bit on
// each 8 x 8 block of a component, and a component sampled four times more coarsely than the
// picture covers 32 x 32 pixels with a block.
constexpr int64_t kMostPixelsPerByte = 32 * 32 * 8;

struct JpegSource {
  jpeg_source_mgr pub;
  ZStream* stream;
  JOCTET* buffer;
  boolean startOfFile;
  boolean ended;  // the stream ran out and the fake end marker was given
};

using detail::Jpeg;
using detail::ZJPEGErrorJump;
using detail::ZJPEGLibrary;

struct JpegDecoder {
  jpeg_decompress_struct info{};
  ZJPEGErrorJump error;
  bool created = false;
  ~JpegDecoder() {
    if (created) Jpeg().jpeg_destroy_decompress(&info);
  }
};

void InitSource(j_decompress_ptr info) {
  reinterpret_cast<JpegSource*>(info->src)->startOfFile = TRUE;
}

boolean FillInput(j_decompress_ptr info) {
  auto* source = reinterpret_cast<JpegSource*>(info->src);
  ZJPEGErrorJump& error = ZJPEGErrorJump::Of(reinterpret_cast<j_common_ptr>(info));
  int64_t got = 0;
  bool failed = false;
  try {
    got = source->stream->Read(source->buffer, kInputBufferSize);
  } catch (...) {
    error.streamError = std::current_exception();
    failed = true;
  }
  if (failed) std::longjmp(error.jump, 1);
  if (got < 1) {
    if (source->startOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
    // A stream that ends with the last scan but without its end marker (a JPEG in a window of
    // a ZIMG image) ends at a fake marker. Scan data cut short shows as a warning of the scan's
    // decoder, which refuses the file (RefuseWarnings).
    WARNMS(info, JWRN_JPEG_EOF);
    source->ended = TRUE;
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    got = 2;
  }
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = static_cast<size_t>(got);
  source->startOfFile = FALSE;
  return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = info->src;
  while (count > static_cast<long>(source->bytes_in_buffer)) {
    count -= static_cast<long>(source->bytes_in_buffer);
    FillInput(info);
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr /*info*/) {}

// The library goes on past damaged data with a warning (scan data cut short, corrupt data
// before a marker, a bad progression) and fills in grey: the file is refused with the
// warning's text instead. Only a missing end marker is let pass.
void RefuseWarnings(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code != JWRN_JPEG_EOF) info->err->error_exit(info);
}

// False after a fatal library error or a stream failure.
bool DecodeJpeg(const ZJPEGLibrary& jpeg, JpegDecoder& d, ZStream& stream, ZBitmap& image) {
  if (setjmp(d.error.jump) != 0) return false;
  jpeg.jpeg_CreateDecompress(&d.info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
  d.created = true;
  d.info.mem->max_memory_to_use = kMaxLibraryMemory;
  if (d.info.src == nullptr) {
    auto* source = static_cast<JpegSource*>(d.info.mem->alloc_small(
        reinterpret_cast<j_common_ptr>(&d.info), JPOOL_PERMANENT, sizeof(JpegSource)));
    source->buffer = static_cast<JOCTET*>(d.info.mem->alloc_small(
        reinterpret_cast<j_common_ptr>(&d.info), JPOOL_PERMANENT, kInputBufferSize));
    d.info.src = &source->pub;
  }
  auto* source = reinterpret_cast<JpegSource*>(d.info.src);
  source->pub.init_source = InitSource;
  source->pub.fill_input_buffer = FillInput;
  source->pub.skip_input_data = SkipInput;
  source->pub.resync_to_restart = jpeg.jpeg_resync_to_restart;
  source->pub.term_source = TermSource;
  source->pub.bytes_in_buffer = 0;
  source->pub.next_input_byte = nullptr;
  source->stream = &stream;
  source->ended = FALSE;
  jpeg.jpeg_read_header(&d.info, TRUE);
  d.info.out_color_space = JCS_RGB;
  // The size goes through the bitmap's limit before the library allocates for it.
  const ZSize size{static_cast<int32_t>(d.info.image_width), static_cast<int32_t>(d.info.image_height)};
  detail::RequireFillable(stream, size, (int64_t{size.width} * size.height) / kMostPixelsPerByte,
                          "JPEG");
  image.SetSizeForDecoding(size, nullptr);
  jpeg.jpeg_start_decompress(&d.info);
  if (static_cast<int32_t>(d.info.output_width) != size.width ||
      static_cast<int32_t>(d.info.output_height) != size.height || d.info.output_components != 3) {
    ERREXIT(&d.info, JERR_CONVERSION_NOTIMPL);
  }
  JSAMPARRAY row = d.info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE,
                                            d.info.output_width * 3, 1);
  while (d.info.output_scanline < d.info.output_height) {
    const int64_t y = d.info.output_scanline;
    jpeg.jpeg_read_scanlines(&d.info, row, 1);
    uint32_t* to = image.Pixels() + y * size.width;
    const JSAMPLE* from = row[0];
    for (int32_t x = 0; x < size.width; ++x, from += 3)
      to[x] = 0xFF000000u | uint32_t{from[0]} << 16 | uint32_t{from[1]} << 8 | from[2];
  }
  // A progressive file is read whole before its first row: one cut after a scan ends without
  // a warning, its later scans missing.
  if (source->ended && jpeg.jpeg_has_multiple_scans(&d.info)) ERREXIT(&d.info, JERR_INPUT_EOF);
  jpeg.jpeg_finish_decompress(&d.info);
  return true;
}

}  // namespace

void ZBitmap::ReadJPEG(ZStream& stream) {
  const ZJPEGLibrary& jpeg = Jpeg();
  JpegDecoder decoder;
  decoder.error.Install(jpeg, *reinterpret_cast<j_common_ptr>(&decoder.info));
  decoder.error.errors.emit_message = RefuseWarnings;
  ZBitmap image;
  if (!DecodeJpeg(jpeg, decoder, stream, image)) decoder.error.Throw("Error loading JPEG file - ");
  TakeStorage(image);
}

void detail::ZJPEGErrorJump::Throw(const char* prefix) const {
  if (streamError) std::rethrow_exception(streamError);
  throw ZException::FromFormatter(
      {}, ZStringFormatter("{0}{1}").AppendString(ZString::FromCString(prefix)).AppendString(ZString::FromUtf8(message)),
      ZException::kGeneral);
}
