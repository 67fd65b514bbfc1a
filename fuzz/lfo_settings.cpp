// Loads outside bytes as a modulator set's element: whatever the document holds, loading ends
// normally, every index lands inside what it indexes, the rate stays finite and in range, the
// document read is left as it was, and a block runs on the loaded set.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "modulation/ZLFO.h"
#include "platform/ipp/IppFFTPlanner.h"

namespace {

class FuzzLFOPlugin : public ZAudioPlugin {
 public:
  FuzzLFOPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Fuzz"), ZString()}) {
    ControllerCount = 0;
    LFOCount = 1;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  // Measured plans for the pitch follower would spend the first input's time limit planning.
  ipp::FFTSetPlanning(ipp::FFTPlanning::Estimated);
  ZAudioPlugin::ZLFO::Install();
  FuzzLFOPlugin plugin;
  plugin.Initialize();
  plugin.SetSampleRate(48000.0);
  plugin.HostMaxBlockSize = 256;
  plugin.SetChannelCount(2);
  plugin.Setup();
  auto& set = static_cast<ZAudioPlugin::ZLFO&>(*plugin.LFOList[0]);
  ZXMLItem before;
  before.Assign(document);
  set.StoreSettings({0, &document});
  FuzzRequire(SameZBX(document, before));
  const double frequency = set.Frequency.GetValue().Get();
  FuzzRequire(std::isfinite(frequency) && frequency >= 0.001 && frequency <= 100.0);
  FuzzRequire(set.Mode.load() >= 0 && set.Mode.load() <= 4);
  FuzzRequire(set.PhaseSyncGroup.load() >= 0 && set.PhaseSyncGroup.load() <= 4);
  FuzzRequire(set.FeedbackChannel.load() == 0);
  const int32_t fft = set.Pitch.FFTSize.GetValue().Get();
  FuzzRequire(fft >= 8 && fft <= 14);
  set.Enabled.SetOn(true);
  set.ProcessBlock(nullptr, 256, 2);
  FuzzRequire(std::isfinite(set.Phase));
  ZXMLItem again(ZString("LFO0"));
  set.StoreSettings({ZStoreContext::kStoring, &again});
  ZPluginModulationFactory::Installed() = {};
  return 0;
}
