// Style initialisation: a full base style (50 metrics, eight fonts on the bundled face, the five
// standard bitmaps) at zoom 1 and 2, including the first use of every standard mask, decoded
// from 138 compressed masks of each size set. The goal is under 20 ms at zoom 2.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZByteOrder.h"
#include "core/ZMemoryStream.h"
#include "core/ZZlibStream.h"
#include "draw/ZFont.h"
#include "gui/ZStyle.h"

namespace {

std::vector<uint8_t> CompressedMask(int32_t side, uint8_t seed) {
  std::vector<uint8_t> plain(20 + size_t(side) * size_t(side));
  std::memcpy(plain.data(), "MASK", 4);
  ZStoreLE32(plain.data() + 4, uint32_t(side));
  ZStoreLE32(plain.data() + 8, uint32_t(side));
  ZStoreLE32(plain.data() + 12, 0);
  ZStoreLE32(plain.data() + 16, 0);
  for (size_t i = 20; i < plain.size(); ++i) plain[i] = uint8_t((i * 37 + seed) & 0xFF);
  ZMemoryStream out;
  ZZlibStream zlib;
  zlib.Init(&out, true, 90);
  zlib.Write(plain.data(), int64_t(plain.size()));
  zlib.Finish();
  zlib.End();
  return {out.GetData(), out.GetData() + out.GetSize()};
}

// Icon-sized masks in both sets: 16 pixels small, 32 large.
struct ZBenchImages {
  ZBenchImages() {
    for (int32_t i = 0; i < ZStyle::kStdAlphaMaskCount; ++i) {
      small[size_t(i)] = CompressedMask(16, uint8_t(i));
      large[size_t(i)] = CompressedMask(32, uint8_t(i));
      data.smallMasks[size_t(i)] = small[size_t(i)];
      data.largeMasks[size_t(i)] = large[size_t(i)];
    }
  }
  std::vector<uint8_t> small[ZStyle::kStdAlphaMaskCount];
  std::vector<uint8_t> large[ZStyle::kStdAlphaMaskCount];
  ZStdImageData data;
};

// The style library's bytes: a root with the eight font items and no resources.
std::vector<uint8_t> StyleBytes() {
  ZXMLItem root(ZString("style"));
  ZXMLItem* fonts = root.AddSubItem(ZString("fonts"));
  for (const char* name : {"normal", "bold", "italic", "small", "large1", "large2", "large3"})
    fonts->AddSubItem(ZString::FromCString(name))->SetAttribute(ZXMLKey("height"), ZVariant(12));
  ZMemoryStream definition;
  root.SaveZBX(definition, false);
  std::vector<uint8_t> file(12);
  ZStoreLE32(file.data() + 4, uint32_t(definition.GetSize()));
  file.insert(file.end(), definition.GetData(), definition.GetData() + definition.GetSize());
  return file;
}

void BM_StyleInitialize(benchmark::State& state) {
  static const ZBenchImages images;
  ZStyle::SetStdImageData(&images.data);
  ZFont::AddLibraryRef();
  const std::vector<uint8_t> bytes = StyleBytes();
  ZXMLItem settings(ZString("StyleConfiguration"));
  settings.SetAttribute(ZXMLKey("Resize"), ZVariant(double(state.range(0))));
  for (auto _ : state) {
    ZStyle style;
    ZMemoryStream stream;
    stream.Write(bytes.data(), int64_t(bytes.size()));
    stream.Seek(0, 0);
    style.LoadResources(stream);
    style.ApplySettings(settings);
    style.Initialize(nullptr);
    for (int32_t i = 0; i < ZStyle::kStdAlphaMaskCount; ++i)
      benchmark::DoNotOptimize(style.GetStdAlphaMask(i, nullptr, 1)->Coverage());
  }
  ZFont::ReleaseLibraryRef();
  ZStyle::SetStdImageData(nullptr);
}
BENCHMARK(BM_StyleInitialize)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
