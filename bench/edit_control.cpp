// The edit control: two keystrokes (a character typed in the middle, then Backspace) in a
// multi-line edit holding about 10,000 wrapped lines, with the line table brought up to date
// from the changed line (arg 1) and rebuilt whole (arg 0); and one paint of a 40-line page of it.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "gui/ZStyle.h"
#include "tests/draw/ZBundledFace.h"
#include "widgets/controls/ZEdit.h"

namespace {

struct FontLibrary {
  FontLibrary() { ZFont::AddLibraryRef(); }
  ~FontLibrary() { ZFont::ReleaseLibraryRef(); }
};

constexpr int32_t kPageLines = 40;
constexpr int32_t kWidth = 400;

struct LongEdit {
  LongEdit() {
    LoadBundledFace(style.fonts[0], 12);
    lineHeight = style.fonts[0].GetFace()->GetLineHeight();
    edit.ownStyle = &style;
    edit.SetMultiLine(true);
    edit.clientRect = ZRect{0, 0, kWidth - 1, kPageLines * lineHeight - 1};
    edit.visibleRect = edit.clientRect;
    ZString text;
    const ZString words[] = {ZString("level "), ZString("drift "), ZString("of "),
                             ZString("the "), ZString("compressor "), ZString("band ")};
    for (int32_t i = 0; i < 150000; ++i) text.Append(words[i % 6]);
    edit.SetText(text);
    edit.SetCaret(text.Length() / 2);
  }
  ZInputEvent Event(int32_t type, char16_t c, uint32_t key) {
    ZInputEvent e;
    e.type = type;
    e.character = c;
    e.keyCode = key;
    return e;
  }

  const FontLibrary library;
  ZStyle style;
  ZEdit edit{nullptr, ZString("Edit"), ZString(), false};
  int32_t lineHeight = 0;
};

void EditKeystroke(benchmark::State& state) {
  LongEdit e;
  const bool incremental = state.range(0) != 0;
  ZInputEvent typed = e.Event(ZInputEvent::kCharacter, u'x', 0);
  ZInputEvent back = e.Event(ZInputEvent::kKeyDown, 0, 8);
  for (auto _ : state) {
    e.edit.OnEvent(typed);
    if (!incremental) e.edit.RebuildLines();
    e.edit.OnEvent(back);
    if (!incremental) e.edit.RebuildLines();
  }
  ZEventQueue::Global().ExecutePendingEvents();
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["lines"] = e.edit.lines.Count();
}
BENCHMARK(EditKeystroke)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void EditPaintPage(benchmark::State& state) {
  LongEdit e;
  ZBitmap target(ZSize{kWidth, kPageLines * e.lineHeight});
  e.edit.firstVisibleLine = 5000;
  for (auto _ : state) {
    ZDrawerToZBitmap drawer(&target, &e.style, &e.edit, 1);
    e.edit.Paint(drawer);
    benchmark::DoNotOptimize(target.Pixels());
  }
  state.counters["lines"] = e.edit.lines.Count();
}
BENCHMARK(EditPaintPage)->Unit(benchmark::kMicrosecond);

}  // namespace
