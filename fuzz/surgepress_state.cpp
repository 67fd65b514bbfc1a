// Loads outside bytes as the large compressor's state: a load either ends normally or fails with
// ZException, never changes the document it reads; a module that loaded processes to finite
// output, and stores, loads and stores again to the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "modules/dynamics/ZSurgePress.h"
#include "tests/plugin/audioplugin/ZAudioPluginStoreFixture.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace {

struct SurgePressRig {
  SurgePressRig() {
    press.Initialize();
    press.SetSampleRate(48000.0);
    press.SetChannelCount(2);
    press.Setup();
  }
  ~SurgePressRig() { press.Uninitialize(); }

  ZSurgePress press{containertest::Context("SurgePress")};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  SurgePressRig rig;
  const auto load = [&](ZXMLItem& d) { storetest::LoadFrom(rig.press, d); };
  if (!LoadLeavesDocument(document, load)) return 0;
  rig.press.Setup();
  rig.press.ResetProcessing();
  std::vector<float> left(300, 0.5f), right(300, -0.25f), outLeft(300), outRight(300);
  float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  rig.press.ProcessBasicPlugin(inputs, outputs, 300);
  for (size_t i = 0; i < outLeft.size(); ++i)
    FuzzRequire(std::isfinite(outLeft[i]) && std::isfinite(outRight[i]));

  ZXMLItem first(ZString("Module"));
  storetest::StoreInto(rig.press, first);
  SurgePressRig again;
  storetest::LoadFrom(again.press, first);
  ZXMLItem second(ZString("Module"));
  storetest::StoreInto(again.press, second);
  FuzzRequire(SameZBX(first, second));
  return 0;
}
