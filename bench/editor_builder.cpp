// The editor built from a GUI description of 500 controls bound to 500 multiparameters (goal:
// under 20 ms), and the rebuild of a GUI switch between two such variants (goal: under 50 ms).

#include <benchmark/benchmark.h>

#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZVariant.h"
#include "draw/ZBitmap.h"
#include "draw/ZImageCache.h"
#include "draw/ZZIMGWriter.h"
#include "editor/ZPluginEditorWindow.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

constexpr int32_t kControls = 500;

class BenchPlugin : public ZAudioPlugin {
 public:
  BenchPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()}) {
    ControllerCount = 0;
    MultiParameterCount = kControls;
    Initialize();
  }
  void ProcessBasicPlugin(float**, float**, int32_t) override {}
};

struct Description {
  Description() {
    ZBitmap bitmap(ZSize{1000, 700});
    bitmap.Fill(0xFF202020u);
    ZZIMGWriter::Write(bitmap, image, 0, 0, 95);
    cache.RegisterImage(ZString("plugin"), image.GetData(), static_cast<int32_t>(image.GetSize()));
    root.SetAttribute(ZXMLKey("GUICount"), ZVariant(2));
    static const char* const kTypes[] = {"", "slider", "switch", "text"};
    for (int32_t variant = 0; variant < 2; ++variant) {
      ZXMLItem& gui = *root.AddSubItem(ZString::FromCString(("GUI" + std::to_string(variant)).c_str()));
      for (int32_t i = 0; i < kControls; ++i) {
        ZXMLItem& control = *gui.AddSubItem(ZString("control"));
        const std::string pos = std::to_string(i % 40 * 25) + "," + std::to_string(i / 40 * 50);
        control.SetAttribute(ZXMLKey("type"), ZVariant(ZString::FromCString(kTypes[(i + variant) % 4])));
        control.SetAttribute(ZXMLKey("target"), ZVariant(ZString::FromCString(std::to_string(i + 1).c_str())));
        control.SetAttribute(ZXMLKey("pos"), ZVariant(ZString::FromCString(pos.c_str())));
        control.SetAttribute(ZXMLKey("size"), ZVariant(ZString("24,48")));
      }
    }
  }
  ZMemoryStream image;
  ZImageCache cache;
  ZXMLItem root{ZString("plugin")};
};

void BM_EditorBuildFromDescription(benchmark::State& state) {
  BenchPlugin plugin;
  Description description;
  try {
    ZPluginEditorWindow probe(nullptr, ZString("Lowdrift"), plugin, false);
    probe.images.cache = &description.cache;
    probe.BuildGUI(&description.root);
  } catch (const ZException& e) {
    state.SkipWithError(e.GetMessage().ToUtf8().c_str());
    return;
  }
  for (auto _ : state) {
    ZPluginEditorWindow window(nullptr, ZString("Lowdrift"), plugin, false);
    window.images.cache = &description.cache;
    window.BuildGUI(&description.root);
    benchmark::DoNotOptimize(window.children.size());
  }
}
BENCHMARK(BM_EditorBuildFromDescription)->Unit(benchmark::kMillisecond);

void BM_EditorGuiSwitchRebuild(benchmark::State& state) {
  BenchPlugin plugin;
  Description description;
  ZPluginEditorWindow window(nullptr, ZString("Lowdrift"), plugin, false);
  window.images.cache = &description.cache;
  window.SetBuilder([&](ZPluginEditorWindow& built) { built.BuildGUI(&description.root); });
  window.BuildGUI(&description.root);
  for (auto _ : state) {
    window.OnSwitchGUI(nullptr);
    benchmark::DoNotOptimize(window.children.size());
  }
}
BENCHMARK(BM_EditorGuiSwitchRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
