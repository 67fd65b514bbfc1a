#include "draw/ZZIMGWriter.h"

#include <memory>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZZlibStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZJPEGEncoder.h"
#include "draw/ZZIMGFormat.h"

namespace {

constexpr int32_t kBestCompression = 100;

void Deflate(const void* data, int64_t size, ZMemoryStream& out) {
  ZZlibStream deflater;
  deflater.Init(&out, true, kBestCompression);
  deflater.Write(data, size);
  deflater.Finish();
  deflater.End();
}

int32_t BlockLength(ZMemoryStream& block) {
  if (block.GetSize() > INT32_MAX)
    throw ZException({}, ZString("The image is too large for a ZIMG block."),
                     ZException::kArgumentOutOfRange);
  return static_cast<int32_t>(block.GetSize());
}

}  // namespace

void ZZIMGWriter::Write(const ZBitmap& bitmap, ZStream& stream, int32_t type, int32_t framePeriod,
                        int32_t quality) {
  if (type != ZZIMGHeader::kZlibPixels && type != ZZIMGHeader::kJPEGWithAlpha)
    throw ZException({}, ZString("ZIMG images are written as type 0 or 2."),
                     ZException::kArgumentOutOfRange);
  ZBitmap colors(bitmap);
  colors.ConvertPaletteToColors();
  const int64_t count = int64_t{colors.Width()} * colors.Height();
  ZZIMGHeader header;
  header.width = colors.Width();
  header.height = colors.Height();
  header.framePeriod = framePeriod;
  header.type = type;
  ZMemoryStream color;
  ZMemoryStream alpha;
  if (type == ZZIMGHeader::kZlibPixels) {
    Deflate(colors.Pixels(), count * 4, color);
  } else {
    ZJPEGEncoder::Encode(colors, quality, false, color);
    // Stored against the first frame: s = A - A(first frame) - 128, which the reader undoes.
    std::unique_ptr<uint8_t[]> bytes = std::make_unique_for_overwrite<uint8_t[]>(size_t(count));
    const int64_t n = int64_t{framePeriod} * colors.Width();
    const bool predicted = framePeriod > 0 && n < count;
    for (int64_t i = 0; i < count; ++i) {
      const auto a = static_cast<uint8_t>(colors.Pixels()[i] >> 24);
      bytes[i] = predicted && i >= n
                     ? static_cast<uint8_t>(a - static_cast<uint8_t>(colors.Pixels()[i % n] >> 24) - 128)
                     : a;
    }
    Deflate(bytes.get(), count, alpha);
    header.alphaLength = BlockLength(alpha);
  }
  header.colorLength = BlockLength(color);
  uint8_t bytes[ZZIMGHeader::kSize];
  header.Store(bytes);
  stream.Write(bytes, sizeof bytes);
  stream.Write(color.GetData(), color.GetSize());
  stream.Write(alpha.GetData(), alpha.GetSize());
}
