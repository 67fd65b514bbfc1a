// The product's editor with its whole face on the scripted window system: opening it to its
// first frame (goal: under 150 ms), a full repaint of the face at 1x and 2x (goal: under 8 ms
// each, on one core) and the cost of an open editor left idle for 10 s of real time (goal: under
// 1 % of a core for the whole process; the counter "core_percent").

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "bench/ProcessCost.h"

#include "core/ZModule.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "hosts/ZHostEntry.h"
#include "platform/ipp/IppFFTPlanner.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

// One product instance, its editor made and opened on a window system of the bench's own.
class OpenProductEditor {
 public:
  OpenProductEditor() : name_("Lowdrift") {
    ZModuleAddRef(name_);
    plugin_ = CreatePlugin(ZPluginCreationContext{ZModuleRegistry::Find(name_), name_, ZString()});
    plugin_->Initialize();
    fake_->SetCaptureFrames(false);
  }
  ~OpenProductEditor() {
    if (editor_ != nullptr) editor_->Close();
    plugin_->Uninitialize();
    plugin_.reset();
    ZModuleDecRef(ZModuleRegistry::Find(name_));
  }
  OpenProductEditor(const OpenProductEditor&) = delete;
  OpenProductEditor& operator=(const OpenProductEditor&) = delete;

  // Makes the editor, opens it and presents its first frame; false when the product has none.
  bool Open() {
    if (!plugin_->CreateEditor()) return false;
    editor_ = dynamic_cast<ZEmbeddedEditor*>(plugin_->GetPluginWindow());
    if (editor_ == nullptr) return false;
    const std::shared_ptr<ZGuiPlatform> platform = platform_;
    editor_->SetPlatformSource([platform] { return platform; });
    if (!editor_->Open(host_)) return false;
    editor_->Tick();
    return true;
  }
  ZEmbeddedEditor& Editor() { return *editor_; }

 private:
  ZString name_;
  std::unique_ptr<ZAudioPlugin> plugin_;
  std::shared_ptr<ZFakeWindowServices> fake_ = std::make_shared<ZFakeWindowServices>();
  std::shared_ptr<ZGuiPlatform> platform_ = std::make_shared<ZGuiPlatform>(fake_);
  platform::WindowHandle host_ = fake_->AddForeignWindow({0, 0, 3999, 2999}, 0);
  ZEmbeddedEditor* editor_ = nullptr;
};

void BM_ProductEditorOpenToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto product = std::make_unique<OpenProductEditor>();
    state.ResumeTiming();
    if (!product->Open()) {
      state.SkipWithError("the product's editor did not open");
      break;
    }
    state.PauseTiming();
    product.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ProductEditorOpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Argument: the scale in percent of the face's design size.
void BM_ProductFaceRepaint(benchmark::State& state) {
  OpenProductEditor product;
  if (!product.Open()) {
    state.SkipWithError("the product's editor did not open");
    return;
  }
  ZEmbeddedEditor& editor = product.Editor();
  int32_t width = 0;
  int32_t height = 0;
  editor.GetSize(width, height);
  editor.Resize(int32_t(width * state.range(0) / 100), int32_t(height * state.range(0) / 100));
  editor.Tick();
  ZControl& face = editor.Window();
  const ZRect whole{0, 0, face.size.x - 1, face.size.y - 1};
  for (auto _ : state) {
    face.InvalidateRect(whole);
    face.UpdateNow();
  }
}
BENCHMARK(BM_ProductFaceRepaint)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// An open, untouched editor for 10 s of real time, ticked at its period by the clock as a host's
// idle timer ticks it: the CPU of the whole process (the ticks, the library's timer thread and
// every other thread) and the wake-ups of all its threads.
void BM_ProductEditorIdle(benchmark::State& state) {
  OpenProductEditor product;
  if (!product.Open()) {
    state.SkipWithError("the product's editor did not open");
    return;
  }
  ZEmbeddedEditor& editor = product.Editor();
  // Sizes estimated on a machine without stored plans are measured aside once, before the watch.
  ipp::FFTFinishBackgroundPlanning();
  const auto period = std::chrono::milliseconds(editor.TickPeriodMs());
  const int32_t ticks = int32_t(std::chrono::milliseconds(10000) / period);
  for (auto _ : state) {
    MeasureProcessCost(state, [&] {
      auto next = std::chrono::steady_clock::now();
      for (int32_t i = 0; i < ticks; ++i) {
        next += period;
        std::this_thread::sleep_until(next);
        editor.Tick();
      }
    });
  }
}
BENCHMARK(BM_ProductEditorIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
