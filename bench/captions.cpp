// Captions: measuring and painting 1000 one-line captions with the text shadow on, at 1x (12 px
// font) and 2x (24 px font, the target twice as large) with the bundled face.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZMemoryStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "draw/ZStyleInterface.h"
#include "values/ZCaption.h"

namespace {

constexpr int32_t kCaptions = 1000;

// One font (the bundled face), white texts, no spacing or borders.
class BenchStyle : public ZStyleInterface {
 public:
  explicit BenchStyle(double size) {
    ZMemoryStream stream;
    const auto data = ZBundledFontData();
    stream.Write(data.data(), static_cast<int64_t>(data.size()));
    stream.Seek(0, 0);
    font.LoadFromStream(stream, false, false, size, 0);
  }
  ZAlphaMask* GetStdAlphaMask(int32_t, const ZControl*, uint8_t) override { return nullptr; }
  ZBitmap* GetStdBitmap(int32_t, const ZControl*, uint8_t) override { return nullptr; }
  ZFont* GetFont(int32_t, const ZControl*, uint8_t) override { return &font; }
  uint32_t GetColor(int32_t, const ZControl*, uint8_t) override { return 0xFFE0E0E0u; }
  uint32_t AdjustColor(uint32_t color, const ZControl*, uint8_t) override { return color; }
  int32_t GetMetric(int32_t) override { return 0; }
  int32_t ScaleX(int32_t length) override { return length; }
  int32_t ScaleY(int32_t length) override { return length; }
  int32_t GetControlFontIndex(const ZControl&) override { return 0; }

  ZFont font;
};

struct CaptionBench {
  explicit CaptionBench(int32_t scale)
      : style(12.0 * scale), target(ZSize{400 * scale, 40 * scale}), drawer(&target, &style) {
    drawer.SetTextShadowAlpha(160);
    for (int32_t i = 0; i < kCaptions; ++i) {
      ZString text("Band ");
      text.Append(ZString::FromInteger(i, 10, 0, u' '));
      text.Append(ZString(" # Gain"));
      captions.push_back(ZCaptionRef::FromString(text, 25));
    }
    rect = ZRect{0, 0, 400 * scale - 1, 40 * scale - 1};
  }

  BenchStyle style;
  ZBitmap target;
  ZDrawerToZBitmap drawer;
  std::vector<ZCaptionRef> captions;
  ZRect rect;
};

void BM_CaptionMeasure(benchmark::State& state) {
  ZFont::AddLibraryRef();
  {
    CaptionBench bench(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
      int64_t sum = 0;
      for (const ZCaptionRef& caption : bench.captions) {
        int32_t w = 0, h = 0;
        ZCaption::MeasureSize(caption, bench.drawer, w, h);
        sum += w + h;
      }
      benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCaptions);
  }
  ZFont::ReleaseLibraryRef();
}

void BM_CaptionPaint(benchmark::State& state) {
  ZFont::AddLibraryRef();
  {
    CaptionBench bench(static_cast<int32_t>(state.range(0)));
    const uint8_t centred = 0;
    for (auto _ : state) {
      for (const ZCaptionRef& caption : bench.captions)
        ZCaption::Paint(caption, bench.drawer, bench.rect, &centred, 255);
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCaptions);
  }
  ZFont::ReleaseLibraryRef();
}

}  // namespace

BENCHMARK(BM_CaptionMeasure)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptionPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
