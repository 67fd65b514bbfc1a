// The product's built-in skin: loading and initialising the "Neon" style from the product's
// resource block at zoom 1 and 2 (ms; goal under 30 ms at zoom 2), and the skin gallery (the
// standard controls, 276 icons and 154 editor images) repainted whole at scale 1 and 2 (ms;
// the gallery of controls alone has a budget of 4 ms and 8 ms).

#include <benchmark/benchmark.h>

#include <memory>

#include "core/ZMemoryStream.h"
#include "draw/ZFont.h"
#include "io/ZResourceLibrary.h"
#include "product/ZProductArtwork.h"
#include "product/ZProductDocuments.h"
#include "tools/lowdrift-artwork/ZArtworkGallery.h"
#include "widgets/styles/ZTexturedStyle.h"

namespace {

struct FontLibrary {
  FontLibrary() { ZFont::AddLibraryRef(); }
  ~FontLibrary() { ZFont::ReleaseLibraryRef(); }
};

ZArtworkBytes Bytes(std::span<const uint8_t> span) { return {span.begin(), span.end()}; }

// The style library as the product embeds it.
ZArtworkBytes StyleLibrary() {
  ZMemoryStream block;
  block.Write(kProductResourceBlock.data(), int64_t(kProductResourceBlock.size()));
  block.Seek(0, 0);
  ZResourceLibrary outer;
  outer.Load(block);
  ZMemoryStream style;
  outer.GetResourceStream(outer.Find(ZString("zstyle")))->CopyTo(style, int64_t{1} << 30);
  return {style.GetData(), style.GetData() + style.GetSize()};
}

// The outputs of the drawing tool, taken back from what the product embeds.
ZArtworkOutputs ProductOutputs() {
  ZArtworkOutputs art;
  art.styleLibrary = StyleLibrary();
  for (size_t i = 0; i < art.smallIcons.size(); ++i) {
    art.smallIcons[i] = Bytes(kProductStdImages.smallMasks[i]);
    art.largeIcons[i] = Bytes(kProductStdImages.largeMasks[i]);
  }
  for (size_t i = 0; i < art.cursors.size(); ++i) {
    const ZStdCursorData& cursor = kProductStdImages.cursors[i];
    art.cursors[i] = {cursor.hotX, cursor.hotY, Bytes(cursor.image)};
  }
  for (const ZProductArtworkImage& image : kProductArtwork)
    art.productImages.push_back(
        {image.name, image.width, image.height, image.frames, Bytes(image.zimg)});
  return art;
}

void BM_NeonLoadAndInitialize(benchmark::State& state) {
  const FontLibrary fonts;
  const ZArtworkBytes library = StyleLibrary();
  ZXMLItem settings(ZString("StyleConfiguration"));
  settings.SetAttribute(ZXMLKey("Resize"), ZVariant(double(state.range(0))));
  for (auto _ : state) {
    ZMemoryStream stream;
    stream.Write(library.data(), int64_t(library.size()));
    stream.Seek(0, 0);
    ZTexturedStyle style;
    style.LoadResources(stream);
    style.ZStyle::ApplySettings(settings);
    style.Initialize(nullptr);
    benchmark::DoNotOptimize(
        style.Description().knobs[0].image.states[0].images[0]->bitmap.Pixels());
  }
}
BENCHMARK(BM_NeonLoadAndInitialize)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SkinGalleryRepaint(benchmark::State& state) {
  const FontLibrary fonts;
  const ZArtworkOutputs art = ProductOutputs();
  ZArtworkGallery gallery(art, double(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(gallery.Paint().Pixels());
}
BENCHMARK(BM_SkinGalleryRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
