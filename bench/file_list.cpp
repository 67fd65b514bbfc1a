// The file list over one folder of 20,000 files: listing, filtering, sorting and laying it out
// (goal: under 60 ms; arg 1 with file icons and so a fixed row height, arg 0 with measured rows)
// and one Next step of the file selector (goal: under 1 ms). The layout pass alone shows the
// list box's share of a fill.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/BenchFolder.h"
#include "draw/ZFont.h"
#include "gui/ZButtonBase.h"
#include "gui/ZStyle.h"
#include "io/ZFileTypeList.h"
#include "tests/draw/ZBundledFace.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/files/ZFileListBox.h"
#include "widgets/files/ZFileSelector.h"

namespace {

constexpr int kFiles = 20000;

// The bundled face at 12 pixels, as the lists of a window have it.
struct ListStyle {
  ListStyle() { LoadBundledFace(style.fonts[0], 12); }
  void Apply(ZControl& control) {
    control.ownStyle = &style;
    control.clientRect = ZRect{0, 0, 399, 299};
  }
  // The faces go before the library.
  struct Library {
    Library() { ZFont::AddLibraryRef(); }
    ~Library() { ZFont::ReleaseLibraryRef(); }
  } library;
  ZStyle style;
};

const std::string& BigFolder() {
  return detail::BenchFolder([](const std::string& folder) {
    for (int i = 0; i < kFiles; ++i)
      std::ofstream(folder + "/Take " + std::to_string((i * 7919) % kFiles) + ".wav");
  });
}

void BM_FillAndSort(benchmark::State& state) {
  const ZString path = ZString::FromUtf8(BigFolder());
  ZFileTypeList wav;
  wav.Add(ZString("Wave"), ZString("wav"));
  const bool icons = state.range(0) != 0;
  ListStyle look;
  ZFileListBox list(nullptr, ZString("FileList"), false, icons);
  look.Apply(list);
  for (auto _ : state) {
    list.Fill(path, &wav);
    if (list.GetCount() != kFiles) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(list.GetEntry(0));
  }
}
BENCHMARK(BM_FillAndSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The list box's share of a fill: the layout pass over 20,000 rows.
void BM_LayoutPass(benchmark::State& state) {
  ListStyle look;
  ZFileListBox list(nullptr, ZString("FileList"), false, state.range(0) != 0);
  look.Apply(list);
  list.Fill(ZString::FromUtf8(BigFolder()), nullptr);
  for (auto _ : state) list.Actualise();
}
BENCHMARK(BM_LayoutPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NextStep(benchmark::State& state) {
  ListStyle look;
  ZPanel host(nullptr, ZString("Host"), false);
  look.Apply(host);
  // Owned by host.
  auto& selector = *new ZFileSelector(&host, ZString("Selector"), ZString::FromUtf8(BigFolder()),
                                      nullptr, ZFileSelector::kNavigationButtons |
                                                   ZFileSelector::kSingleList);
  look.Apply(*selector.fileList);
  if (selector.fileList->GetCount() != kFiles) state.SkipWithError("wrong count");
  auto* next = selector.fileList->FindDescendant(ZString("Next"));
  ZClickEventPayload click{nullptr, next, nullptr, {}};
  for (auto _ : state) {
    if (selector.fileList->GetCurrentIndex() == kFiles - 1) selector.fileList->SetSelection(0, false);
    selector.OnStepClicked(&click);
    ZEventQueue::Global().ExecutePendingEvents();
  }
  state.counters["index"] = selector.fileList->GetCurrentIndex();
}
BENCHMARK(BM_NextStep)->Unit(benchmark::kMicrosecond);

}  // namespace
