// The plug-in's editor on the scripted window system: from making the editor window to its
// first presented frame (goal: under 100 ms), and one resize step from the host with its
// repaint (goal: under 8 ms). The editor is the product's editor window, 1000 x 700.

#include <benchmark/benchmark.h>

#include <memory>

#include "editor/ZPluginEditorWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

class BenchPlugin : public ZAudioPlugin {
 public:
  BenchPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()}) {}
  void ProcessBasicPlugin(float**, float**, int32_t) override {}
};

struct Scripted {
  std::shared_ptr<ZFakeWindowServices> fake = std::make_shared<ZFakeWindowServices>();
  std::shared_ptr<ZGuiPlatform> platform = std::make_shared<ZGuiPlatform>(fake);
  platform::WindowHandle host = fake->AddForeignWindow({0, 0, 1999, 1399}, 0);
};

std::unique_ptr<ZEmbeddedEditor> MakeEditor(BenchPlugin& plugin, Scripted& scripted) {
  auto window = std::make_unique<ZPluginEditorWindow>(nullptr, ZString("Lowdrift"), plugin, false);
  window->bottomColor = 0xFF1E2226u;
  window->BuildGUI(ZImageVariants());
  ZEmbeddedEditor::Options options;
  options.size = {1000, 700};
  auto source = scripted.platform;
  return std::make_unique<ZEmbeddedEditor>(std::move(window), options, [source] { return source; });
}

void BM_EditorOpenToFirstFrame(benchmark::State& state) {
  BenchPlugin plugin;
  Scripted scripted;
  scripted.fake->SetCaptureFrames(false);
  for (auto _ : state) {
    std::unique_ptr<ZEmbeddedEditor> editor = MakeEditor(plugin, scripted);
    editor->Open(scripted.host);
    editor->Tick();
    editor->Close();
    benchmark::DoNotOptimize(editor.get());
  }
}
BENCHMARK(BM_EditorOpenToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_EditorResizeStep(benchmark::State& state) {
  BenchPlugin plugin;
  Scripted scripted;
  scripted.fake->SetCaptureFrames(false);
  std::unique_ptr<ZEmbeddedEditor> editor = MakeEditor(plugin, scripted);
  editor->Open(scripted.host);
  editor->Tick();
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    editor->Resize(wide ? 1200 : 1000, wide ? 840 : 700);
    editor->Tick();
  }
  editor->Close();
}
BENCHMARK(BM_EditorResizeStep)->Unit(benchmark::kMillisecond);

}  // namespace
