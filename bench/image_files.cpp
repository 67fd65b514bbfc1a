// Decoding the image files of a skin: the 84 x 4284 frame sequence of a knob as ZIMG type 2,
// a 1-megapixel PNG against a bare libpng loop reading the same file with the same
// transformations (goal: within 1.2x), a 1-megapixel run-length TGA; and the colour adjustment
// of a 512 x 512 image.
#include <benchmark/benchmark.h>
#include <png.h>

#include <string>
#include <vector>

#include "core/ZMemoryStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZColorAdjustment.h"
#include "draw/ZZIMGWriter.h"

namespace {

// Smooth colours with hard alpha edges, like rendered skin images.
ZBitmap Rendered(int32_t width, int32_t height) {
  ZBitmap bitmap(ZSize{width, height});
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t a = ((x - width / 2) * (x - width / 2) + (y % width - width / 2) * (y % width - width / 2)) <
                                 width * width / 5
                             ? 255u
                             : 0u;
      bitmap.Pixels()[x + int64_t{y} * width] =
          a << 24 | uint32_t(x * 255 / width) << 16 | uint32_t(y % 256) << 8 | 0x40u;
    }
  return bitmap;
}

std::string Bytes(ZMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

template <typename Read>
void Decode(benchmark::State& state, const std::string& bytes, Read read) {
  ZBitmap bitmap;
  for (auto _ : state) {
    ZMemoryStream in;
    in.Attach(const_cast<char*>(bytes.data()), int64_t(bytes.size()));
    read(bitmap, in);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * bitmap.Width() * bitmap.Height());
}

void BM_ZIMGFrames84x4284(benchmark::State& state) {
  ZMemoryStream out;
  ZZIMGWriter::Write(Rendered(84, 4284), out, 2, 84, 90);
  Decode(state, Bytes(out), [](ZBitmap& b, ZStream& s) { b.ReadZIMG(s); });
}
BENCHMARK(BM_ZIMGFrames84x4284)->Unit(benchmark::kMillisecond);

const std::string& Png1MP() {
  static const std::string bytes = [] {
    ZMemoryStream out;
    Rendered(1024, 1024).WritePNG(out);
    return Bytes(out);
  }();
  return bytes;
}

void BM_PNG1MP(benchmark::State& state) {
  Decode(state, Png1MP(), [](ZBitmap& b, ZStream& s) { b.ReadPNG(s); });
}
BENCHMARK(BM_PNG1MP)->Unit(benchmark::kMillisecond);

// The same file through libpng alone: memory reads, B, G, R, A rows into one buffer.
void BM_BareLibpng1MP(benchmark::State& state) {
  struct Source {
    const std::string* bytes;
    size_t at;
  };
  std::vector<uint32_t> pixels(1024 * 1024);
  for (auto _ : state) {
    Source source{&Png1MP(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &source, [](png_structp p, png_bytep data, size_t n) {
      auto* s = static_cast<Source*>(png_get_io_ptr(p));
      s->bytes->copy(reinterpret_cast<char*>(data), n, s->at);
      s->at += n;
    });
    png_read_info(png, info);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    for (uint32_t y = 0; y < png_get_image_height(png, info); ++y)
      png_read_row(png, reinterpret_cast<png_bytep>(pixels.data() + y * 1024), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1024 * 1024);
}
BENCHMARK(BM_BareLibpng1MP)->Unit(benchmark::kMillisecond);

void BM_RunLengthTGA1MP(benchmark::State& state) {
  // Runs of 16 pixels alternating with raw packets of 16.
  std::string bytes = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 32, 0x28};
  for (int32_t i = 0; i < 1024 * 1024 / 32; ++i) {
    bytes += char(0x8F);
    bytes.append({char(i), char(i >> 8), 0x40, char(0xFF)});
    bytes += char(0x0F);
    for (int32_t k = 0; k < 16; ++k) bytes.append({char(k), char(i), char(k * 3), char(0xFF)});
  }
  Decode(state, bytes, [](ZBitmap& b, ZStream& s) { b.ReadTGA(s); });
}
BENCHMARK(BM_RunLengthTGA1MP)->Unit(benchmark::kMillisecond);

void BM_ApplyColorAdjustment512(benchmark::State& state) {
  const ZBitmap source = Rendered(512, 512);
  ZColorAdjustment adjustment;
  adjustment.enabled = true;
  adjustment.colorizeColor = 0xC0D08020u;
  adjustment.brightness = 0.1;
  adjustment.contrast = 1.2;
  adjustment.saturation = -0.2;
  adjustment.hue = 0.05;
  ZBitmap bitmap;
  for (auto _ : state) {
    state.PauseTiming();
    bitmap.Recreate(source);
    state.ResumeTiming();
    bitmap.ApplyColorAdjustment(adjustment);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 512 * 512);
}
BENCHMARK(BM_ApplyColorAdjustment512)->Unit(benchmark::kMillisecond);

}  // namespace
