#include "draw/ZJPEGEncoder.h"

#include <vector>

#include "core/ZException.h"
#include "core/ZStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZJPEGError.h"

namespace {

using detail::Jpeg;
using detail::ZJPEGErrorJump;
using detail::ZJPEGLibrary;

constexpr size_t kOutputBufferSize = 4096;

struct JpegDestination {
  jpeg_destination_mgr pub{};
  ZStream* stream = nullptr;
  JOCTET buffer[kOutputBufferSize];
};

struct JpegEncoder {
  jpeg_compress_struct info{};
  ZJPEGErrorJump error;
  JpegDestination destination;
  bool created = false;
  ~JpegEncoder() {
    if (created) Jpeg().jpeg_destroy_compress(&info);
  }
};

JpegDestination& DestinationOf(j_compress_ptr info) {
  return *reinterpret_cast<JpegDestination*>(info->dest);
}

// Writes size bytes of the buffer; a stream failure jumps back to the encoder.
void Emit(j_compress_ptr info, size_t size) {
  JpegDestination& destination = DestinationOf(info);
  ZJPEGErrorJump& error = ZJPEGErrorJump::Of(reinterpret_cast<j_common_ptr>(info));
  bool failed = false;
  try {
    destination.stream->Write(destination.buffer, static_cast<int64_t>(size));
  } catch (...) {
    error.streamError = std::current_exception();
    failed = true;
  }
  if (failed) std::longjmp(error.jump, 1);
}

void InitDestination(j_compress_ptr info) {
  JpegDestination& destination = DestinationOf(info);
  destination.pub.next_output_byte = destination.buffer;
  destination.pub.free_in_buffer = kOutputBufferSize;
}

boolean EmptyBuffer(j_compress_ptr info) {
  Emit(info, kOutputBufferSize);
  InitDestination(info);
  return TRUE;
}

void TermDestination(j_compress_ptr info) {
  Emit(info, kOutputBufferSize - DestinationOf(info).pub.free_in_buffer);
}

// False after a library error or a stream failure. Holds no object with a destructor.
bool EncodeJpeg(const ZJPEGLibrary& jpeg, JpegEncoder& e, const ZBitmap& colors, int32_t quality,
                bool greyscale, JSAMPLE* row) {
  if (setjmp(e.error.jump) != 0) return false;
  jpeg.jpeg_CreateCompress(&e.info, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
  e.created = true;
  e.destination.pub.init_destination = InitDestination;
  e.destination.pub.empty_output_buffer = EmptyBuffer;
  e.destination.pub.term_destination = TermDestination;
  e.info.dest = &e.destination.pub;
  e.info.image_width = static_cast<JDIMENSION>(colors.Width());
  e.info.image_height = static_cast<JDIMENSION>(colors.Height());
  e.info.input_components = greyscale ? 1 : 3;
  e.info.in_color_space = greyscale ? JCS_GRAYSCALE : JCS_RGB;
  jpeg.jpeg_set_defaults(&e.info);
  jpeg.jpeg_set_quality(&e.info, quality, TRUE);
  jpeg.jpeg_start_compress(&e.info, TRUE);
  while (e.info.next_scanline < e.info.image_height) {
    const uint32_t* pixels = colors.Pixels() + int64_t{e.info.next_scanline} * colors.Width();
    JSAMPLE* to = row;
    for (int32_t x = 0; x < colors.Width(); ++x) {
      const uint32_t p = pixels[x];
      if (!greyscale) *to++ = static_cast<JSAMPLE>(p >> 16);
      *to++ = static_cast<JSAMPLE>(p >> 8);
      if (!greyscale) *to++ = static_cast<JSAMPLE>(p);
    }
    JSAMPROW rows[1] = {row};
    jpeg.jpeg_write_scanlines(&e.info, rows, 1);
  }
  jpeg.jpeg_finish_compress(&e.info);
  return true;
}

}  // namespace

void ZJPEGEncoder::Encode(const ZBitmap& bitmap, int32_t quality, bool greyscale, ZStream& out) {
  if (bitmap.Width() < 1 || bitmap.Height() < 1)
    throw ZException({}, ZString("An empty image cannot be stored as JPEG."),
                     ZException::kArgumentOutOfRange);
  ZBitmap colors(bitmap);
  colors.ConvertPaletteToColors();
  std::vector<JSAMPLE> row(size_t(colors.Width()) * 3);
  const ZJPEGLibrary& jpeg = Jpeg();
  JpegEncoder encoder;
  encoder.error.Install(jpeg, *reinterpret_cast<j_common_ptr>(&encoder.info));
  encoder.destination.stream = &out;
  if (!EncodeJpeg(jpeg, encoder, colors, quality, greyscale, row.data()))
    encoder.error.Throw("Error writing JPEG data - ");
}
