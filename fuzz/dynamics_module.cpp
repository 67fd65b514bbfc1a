// Loads outside bytes as a dynamics module's settings: a load either ends normally or fails with
// ZException, never changes the document it reads, leaves valid shape modes and a custom shape
// of at least two points, and a module that loaded processes noise to finite samples and stores,
// loads and stores again to the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "modules/dynamics/ZDynamics.h"
#include "tests/plugin/containers/ZStoredDocuments.h"

namespace {

struct DynamicsFuzzModule {
  DynamicsFuzzModule() {
    module.Initialize();
    module.SetSampleRate(48000.0);
    module.SetChannelCount(2);
    module.Setup();
  }
  ~DynamicsFuzzModule() { module.Uninitialize(); }

  bool ProcessesFinite() {
    std::vector<float> left(256), right(256), outLeft(256), outRight(256);
    for (size_t i = 0; i < left.size(); ++i)
      left[i] = right[i] = static_cast<float>(std::sin(0.05 * double(i)));
    float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    module.PrepareBlock();
    module.ProcessBasicPlugin(inputs, outputs, 256);
    for (size_t i = 0; i < left.size(); ++i)
      if (!std::isfinite(outLeft[i]) || !std::isfinite(outRight[i])) return false;
    return true;
  }

  ZDynamics module{ZPluginCreationContext{nullptr, ZString("Dynamics"), ZString()}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  DynamicsFuzzModule rig;
  const auto load = [&](ZXMLItem& d) { containertest::LoadState(rig.module, d); };
  if (!LoadLeavesDocument(document, load)) return 0;
  const ZDetectorShapeState& shapes = rig.module.Shapes;
  FuzzRequire(shapes.AttackMode >= 0 && shapes.AttackMode <= kShapeCustomLog);
  FuzzRequire(shapes.ReleaseMode >= 0 && shapes.ReleaseMode <= kShapeCustomLog);
  FuzzRequire(rig.module.CustomShape.GetPointCount() >= 2);
  FuzzRequire(rig.ProcessesFinite());

  auto first = containertest::StoredState(rig.module, "Dynamics");
  DynamicsFuzzModule again;
  containertest::LoadState(again.module, *first);
  auto second = containertest::StoredState(again.module, "Dynamics");
  FuzzRequire(SameZBX(*first, *second));
  return 0;
}
