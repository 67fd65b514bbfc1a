// Rich text with the bundled face at 1x: a 40-item popup menu read, laid out and painted; a
// 2 KB help text repainted with its cached layout; and the first layout of that text.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "tests/gui/ZRichTextStyle.h"
#include "values/ZRichText.h"
#include "widgets/menus/ZMenuItem.h"

namespace {

constexpr int32_t kMenuItems = 40;
constexpr int32_t kMenuWidth = 260;
constexpr int32_t kHelpWidth = 480;

struct RichTextBench {
  RichTextBench() : target(ZSize{kHelpWidth, 1200}), drawer(&target, &style) {}
  ZRichTextStyle style;
  ZBitmap target;
  ZDrawerToZBitmap drawer;
};

// About 2 KB of help markup after the default tag sets: headings, named controls, a list.
ZString HelpText() {
  ZString text = ZRichText::DefaultTagSets();
  text.Append(ZString("<header1>Compressor</header1>"));
  for (int32_t i = 0; i < 6; ++i) {
    text.Append(ZString(
        "<p>The <name>Threshold</name> control sets the level above which the <control>gain "
        "reduction</control> starts; <value>-20 dB</value> is a good start for vocals. Use "
        "<shortcut>Ctrl+click</shortcut> to reset it to its <reference>default</reference>."));
    text.Append(ZString("<li>Attack</li><li size=1>Release <i>in milliseconds</i></li>"));
  }
  return text;
}

void BM_RichTextMenu(benchmark::State& state) {
  ZFont::AddLibraryRef();
  {
    RichTextBench bench;
    std::vector<ZString> rows;
    for (int32_t i = 0; i < kMenuItems; ++i) {
      ZString caption("Menu item ");
      caption.Append(ZString::FromInteger(i, 10, 0, u' '));
      rows.push_back(
          ZMenuItem::BuildCellMarkup(92 + i % 2, caption, ZString("What the item does")));
    }
    for (auto _ : state) {
      int32_t y = 0;
      for (const ZString& row : rows) {
        ZRichText document(true);
        document.SetText(row);
        const int32_t height =
            document.MeasureDocumentHeight(bench.drawer, -1, kMenuWidth, nullptr);
        document.PaintInRect(bench.drawer, ZRect{0, y, kMenuWidth - 1, y + height - 1}, -1, 0,
                             false);
        y = (y + height) % 1000;
      }
      benchmark::DoNotOptimize(bench.target.Pixels());
    }
    state.SetItemsProcessed(state.iterations() * kMenuItems);
  }
  ZFont::ReleaseLibraryRef();
}
BENCHMARK(BM_RichTextMenu)->Unit(benchmark::kMicrosecond);

void BM_RichTextHelpRepaint(benchmark::State& state) {
  ZFont::AddLibraryRef();
  {
    RichTextBench bench;
    ZRichText document;
    document.SetText(HelpText());
    const ZRect rect{0, 0, kHelpWidth - 1, 1199};
    document.PaintInRect(bench.drawer, rect, -1, 0, false);
    for (auto _ : state) {
      document.PaintInRect(bench.drawer, rect, -1, 0, false);
      benchmark::DoNotOptimize(bench.target.Pixels());
    }
  }
  ZFont::ReleaseLibraryRef();
}
BENCHMARK(BM_RichTextHelpRepaint)->Unit(benchmark::kMicrosecond);

void BM_RichTextHelpFirstLayout(benchmark::State& state) {
  ZFont::AddLibraryRef();
  {
    RichTextBench bench;
    ZRichText document;
    document.SetText(HelpText());
    ZRichTextPaintContext context{&document, &bench.drawer, 0, 0xFF404040u};
    for (auto _ : state) benchmark::DoNotOptimize(document.Layout(context, kHelpWidth, 1200));
  }
  ZFont::ReleaseLibraryRef();
}
BENCHMARK(BM_RichTextHelpFirstLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
