// Presenting a window's back buffer on the X server named by DISPLAY: a whole 1000x700 editor
// and a 100x100 dirty rectangle, through shared memory (XShm) and through plain XPutImage; and
// the CPU an idle, embedded empty editor costs over 10 s of its host's ticks ("cpu_share": CPU
// seconds over wall seconds; the goal is below 0.01). Without a display each benchmark reports
// an error instead of a time.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include "gui/ZEmbeddedEditor.h"
#include "platform/x11/X11HostWindow.h"
#include "platform/x11/X11WindowServices.h"

namespace {

using platform::x11::X11HostWindow;
using platform::x11::X11WindowServices;

constexpr int32_t kWidth = 1000;
constexpr int32_t kHeight = 700;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void BM_Present(benchmark::State& state, bool sharedMemory, int32_t side) {
  auto services = X11WindowServices::Open(nullptr);
  if (services == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  services->SetSharedMemory(sharedMemory);
  if (sharedMemory && !services->UsesSharedMemory()) {
    state.SkipWithError("the server has no MIT-SHM");
    return;
  }
  platform::NativeWindowSpec spec;
  spec.width = kWidth;
  spec.height = kHeight;
  const platform::WindowHandle window = services->CreateWindow(spec);
  services->Show(window);
  const platform::NativeImage image = services->CreateImage(kWidth, kHeight);
  std::fill_n(image.pixels, size_t(kWidth) * kHeight, 0xFF336699u);
  const platform::NativeRect update =
      side == kWidth ? platform::NativeRect{0, 0, kWidth - 1, kHeight - 1}
                     : platform::NativeRect{200, 200, 200 + side - 1, 200 + side - 1};
  for (auto _ : state) {
    services->PresentImage(window, image.handle, update, update.x1, update.y1);
    // Each frame is done when the server has it.
    services->Sync();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * update.Width() * update.Height() * 4);
  services->DestroyImage(image.handle);
  services->DestroyWindow(window);
}

BENCHMARK_CAPTURE(BM_Present, Shm_Whole, true, kWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, PutImage_Whole, false, kWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, Shm_100x100, true, 100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, PutImage_100x100, false, 100)->Unit(benchmark::kMicrosecond);

// A host's loop around an open, idle empty editor: ticks at the editor's period and events
// when the display has some, for 10 s of wall time.
void BM_IdleEditorCpu(benchmark::State& state) {
  auto host = X11HostWindow::Open(nullptr, kWidth, kHeight);
  if (host == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  ZEmbeddedEditor::Options options;
  ZEmbeddedEditor editor(options);
  if (!editor.Open(host->Handle())) {
    state.SkipWithError("the editor did not open");
    return;
  }
  for (auto _ : state) {
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(10);
    auto nextTick = start;
    while (std::chrono::steady_clock::now() < end) {
      std::vector<pollfd> fds;
      for (int fd : editor.EventFds()) fds.push_back({fd, POLLIN, 0});
      // Rounded up: a wait cut to 0 ms would spin until the tick.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
          nextTick - std::chrono::steady_clock::now());
      if (poll(fds.data(), fds.size(), int(std::max<int64_t>(wait.count(), 0))) > 0) {
        editor.OnEventsReady();
      }
      if (std::chrono::steady_clock::now() >= nextTick) {
        editor.Tick();
        nextTick += std::chrono::milliseconds(editor.TickPeriodMs());
      }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_share"] = (CpuSeconds() - cpuStart) / wall;
  }
  editor.Close();
}

BENCHMARK(BM_IdleEditorCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
