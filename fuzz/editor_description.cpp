// GUI descriptions built into an editor window over a plug-in of 104 multiparameters and
// painted once: each builds an editor or fails with ZException, never anything else.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/ZMemoryStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZImageCache.h"
#include "draw/ZZIMGWriter.h"
#include "editor/ZPluginEditorWindow.h"
#include "fuzz/DocumentFuzz.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

class FuzzPlugin : public ZAudioPlugin {
 public:
  FuzzPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()}) {
    ControllerCount = 0;
    MultiParameterCount = 104;
    Initialize();
  }
  void ProcessBasicPlugin(float**, float**, int32_t) override {}
};

struct Fixture {
  Fixture() {
    for (const char* name : {"plugin", "knob"}) {
      ZBitmap bitmap(ZSize{64, 128});
      bitmap.Fill(0xFF406080u);
      auto& bytes = *images.emplace_back(std::make_unique<ZMemoryStream>());
      ZZIMGWriter::Write(bitmap, bytes, 0, 0, 95);
      cache.RegisterImage(ZString::FromCString(name), bytes.GetData(),
                          static_cast<int32_t>(bytes.GetSize()));
    }
  }
  FuzzPlugin plugin;
  ZImageCache cache;
  std::vector<std::unique_ptr<ZMemoryStream>> images;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  ZXMLItem description;
  if (!LoadFuzzDocument(data, size, description)) return 0;
  ZPluginEditorWindow window(nullptr, ZString("Lowdrift"), fixture.plugin, false);
  window.images.cache = &fixture.cache;
  try {
    window.BuildGUI(&description);
  } catch (const ZException&) {
    return 0;
  }
  window.size = {std::clamp(window.size.x, 1, 2048), std::clamp(window.size.y, 1, 2048)};
  window.OnResize({0, 0}, window.size);
  ZBitmap frame(ZSize{window.size.x, window.size.y});
  window.PerformPaintDispatch(frame);
  return 0;
}
