// Loads outside bytes as a crossover module's state inside a rack: a load either ends normally
// or fails with ZException, never changes the document it reads, gives finite band outputs, and a
// module that loaded stores, loads and stores again to the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "modules/crossover/ZCrossover.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "tests/plugin/containers/ZStoredDocuments.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace {

// A rack at 48 kHz, stereo, with one crossover of three bands on line 0.
struct CrossoverFuzzRack {
  CrossoverFuzzRack() {
    const ZModuleTypeEntry& type = container.AddModuleType(
        std::make_unique<ZModuleTypeEntry>(ZString("Cross"), ZString(), ZString(), ZString("Fuzz"),
                                           &ZCrossover::Create, 1, -3, false));
    container.Initialize();
    container.SetSampleRate(48000.0);
    container.HostMaxBlockSize = 256;
    container.SetChannelCount(2);
    container.Setup();
    module = static_cast<ZCrossover*>(&container.CreateModule({0, 0}, type).GetModule());
    container.RebuildRoutingLocked();
  }
  ~CrossoverFuzzRack() { container.Uninitialize(); }

  // Noise-like blocks through the rack; false when an output sample is not finite.
  bool RunsFinite() {
    std::vector<float> left(256), right(256);
    for (size_t i = 0; i < left.size(); ++i) {
      left[i] = std::sin(0.37f * float(i));
      right[i] = std::cos(0.11f * float(i));
    }
    std::vector<float> outLeft(256), outRight(256);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    for (int block = 0; block < 4; ++block) {
      container.ProcessBlock(in, out, 256, ZTransportInfo());
      for (size_t i = 0; i < outLeft.size(); ++i)
        if (!std::isfinite(outLeft[i]) || !std::isfinite(outRight[i])) return false;
    }
    return true;
  }

  ZAudioPluginModular container{containertest::Context("Rack")};
  ZCrossover* module = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  CrossoverFuzzRack rack;
  const auto load = [&](ZXMLItem& d) { containertest::LoadState(*rack.module, d); };
  if (!LoadLeavesDocument(document, load)) return 0;
  rack.container.Setup();
  FuzzRequire(rack.module->GetBandCount() >= 1 &&
              rack.module->GetBandCount() <= rack.module->GetBusCount());
  FuzzRequire(rack.RunsFinite());

  auto first = containertest::StoredState(*rack.module, "Module");
  CrossoverFuzzRack again;
  containertest::LoadState(*again.module, *first);
  auto second = containertest::StoredState(*again.module, "Module");
  FuzzRequire(SameZBX(*first, *second));
  return 0;
}
