// Text: AlignedTextOut of a 10 kB paragraph in AlphaBlend with the bundled face, beside cairo's
// image backend showing the same glyphs at the same places through its FreeType font face with
// the same load flags; the layout alone; and the start of the system font list with a warm
// font cache against one that opens every file.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "draw/ZTextLayout.h"

#ifdef LOWDRIFT_HAVE_CAIRO_FT
#include <cairo-ft.h>
#include <cairo.h>

#include "core/ZFontLibrary.h"
#endif

namespace {

constexpr int32_t kWidth = 1400;
constexpr int32_t kHeight = 1700;
constexpr double kSize = 13;
constexpr uint32_t kColor = 0xE0203040u;

// The bench's own home: its font folders, its cache and a fontconfig that names no folder.
struct BenchHome {
  BenchHome() {
    root = std::filesystem::temp_directory_path() / ("lowdrift_bench_text_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "config");
    std::ofstream(root / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);
    ZFont::AddLibraryRef();
  }
  ~BenchHome() {
    ZFont::ReleaseLibraryRef();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
};

BenchHome& Home() {
  static BenchHome home;
  return home;
}

ZString Paragraph() {
  static const char* const kWords[] = {"gain",  "threshold", "ratio", "attack",  "release",
                                       "knee",  "makeup",    "bands", "crossover", "drive",
                                       "mix,",  "output.",   "Low",   "shelf",   "Q"};
  std::string text;
  for (uint32_t i = 0; text.size() < 10000; i = i * 7 + 3) {
    text += kWords[i % std::size(kWords)];
    text += ' ';
  }
  return ZString::FromUtf8(text);
}

struct Fixture {
  Fixture() {
    Home();
    font.SetDescription(ZFontRequest{ZString(ZFont::kBundledFaceName), false, false, true, kSize, 0});
    bitmap.SetSize(ZSize{kWidth, kHeight});
    bitmap.Fill(0xFFF0F0F0u);
    ZStringTextSource source(text, &font);
    ZTextLayout layout(rect, source, 0);
    ZTextItem item;
    while (layout.NextItem(item)) glyphs += item.mask != nullptr;
  }
  ZFont font;
  ZBitmap bitmap;
  ZString text = Paragraph();
  ZRect rect{10, 10, kWidth - 11, kHeight - 11};
  int64_t glyphs = 0;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_AlignedTextOut_Paragraph(benchmark::State& state) {
  Fixture& f = Shared();
  ZDrawerToZBitmap drawer(&f.bitmap);
  for (auto _ : state) {
    drawer.AlignedTextOut(f.font, f.rect, f.text, 0, kColor, 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * f.glyphs);
  state.counters["glyphs"] = static_cast<double>(f.glyphs);
}
BENCHMARK(BM_AlignedTextOut_Paragraph)->Unit(benchmark::kMicrosecond);

void BM_Layout_Paragraph(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    ZStringTextSource source(f.text, &f.font);
    ZTextLayout layout(f.rect, source, 0);
    ZTextItem item;
    int64_t items = 0;
    while (layout.NextItem(item)) ++items;
    benchmark::DoNotOptimize(items);
  }
  state.SetItemsProcessed(state.iterations() * f.glyphs);
}
BENCHMARK(BM_Layout_Paragraph)->Unit(benchmark::kMicrosecond);

#ifdef LOWDRIFT_HAVE_CAIRO_FT
// The same glyphs at the same pens and baselines, shown in one call.
void BM_Cairo_Paragraph(benchmark::State& state) {
  Fixture& f = Shared();
  FT_Face face = nullptr;
  const std::span<const uint8_t> data = ZBundledFontData();
  FT_New_Memory_Face(FontLibraryHandle(), data.data(), static_cast<FT_Long>(data.size()), 0, &face);
  cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_FORCE_AUTOHINT);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0, 0xE0 / 255.0);
  cairo_set_font_face(cr, cairoFace);
  cairo_set_font_size(cr, kSize);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, options);
  std::vector<cairo_glyph_t> glyphs;
  {
    ZStringTextSource source(f.text, &f.font);
    ZTextLayout layout(f.rect, source, 0);
    ZTextItem item;
    const int32_t ascent = f.font.GetFace()->GetAscent();
    while (layout.NextItem(item)) {
      if (item.mask == nullptr) continue;
      const ZGlyph* glyph = layout.GetCurrentGlyph();
      glyphs.push_back(cairo_glyph_t{static_cast<unsigned long>(glyph->index),
                                     static_cast<double>(item.box.x1),
                                     static_cast<double>(item.box.y1 + ascent)});
    }
  }
  for (auto _ : state) {
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    cairo_surface_flush(surface);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(glyphs.size()));
  cairo_font_options_destroy(options);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_font_face_destroy(cairoFace);
  FT_Done_Face(face);
}
BENCHMARK(BM_Cairo_Paragraph)->Unit(benchmark::kMicrosecond);
#endif

// Twenty font files in the "Fonts" data folder; warm: their cache entries spare every open.
void BM_SystemFontScan(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  const std::filesystem::path fonts = Home().root / "data" / "Quorvane" / "Fonts";
  const std::filesystem::path cache = Home().root / "config" / "Quorvane" / "SystemFonts11all.cache";
  std::filesystem::create_directories(fonts);
  const std::span<const uint8_t> data = ZBundledFontData();
  for (int i = 0; i < 20; ++i)
    std::ofstream(fonts / ("face" + std::to_string(i) + ".ttf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  ZFont::ReScanSystemFonts();
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      std::filesystem::remove(cache);
      state.ResumeTiming();
    }
    ZFont::ReScanSystemFonts();
    benchmark::DoNotOptimize(ZFont::GetSystemFontCount());
  }
  std::filesystem::remove_all(fonts);
  std::filesystem::remove(cache);
}
BENCHMARK(BM_SystemFontScan)->Arg(1)->Arg(0)->ArgName("warm")->Unit(benchmark::kMicrosecond);

}  // namespace
