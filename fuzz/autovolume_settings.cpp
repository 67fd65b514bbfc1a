// Loads outside bytes as the stored state of an automatic volume module, older states with the
// "parameterUltraSlow" switch among them: whatever the document holds, loading ends normally and
// leaves the document as it was, "Speed mode" stays inside its table (Slow or Fast wherever the
// older switch is present), a block comes out finite, and the state stored then loads into a
// second module that stores the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "modules/autovolume/ZAutoVolume.h"
#include "plugin/parameters/ZParameterStore.h"

namespace {

constexpr int32_t kFuzzVolumeBlock = 256;

struct FuzzVolume {
  FuzzVolume() {
    volume.Initialize();
    volume.SetSampleRate(48000.0);
    volume.HostMaxBlockSize = kFuzzVolumeBlock;
    volume.SetChannelCount(2);
    volume.Setup();
  }
  ~FuzzVolume() { volume.Uninitialize(); }
  FuzzVolume(const FuzzVolume&) = delete;
  FuzzVolume& operator=(const FuzzVolume&) = delete;

  void Store(ZXMLItem& document, bool storing) {
    ZStoreContext context{static_cast<uint8_t>(storing ? ZStoreContext::kStoring : 0), &document};
    volume.StoreLock(context, true, true);
  }

  ZAutoVolume volume{ZPluginCreationContext{nullptr, ZString("Fuzz"), ZString()}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  ZXMLItem before;
  before.Assign(document);
  auto first = std::make_unique<FuzzVolume>();
  first->Store(document, false);
  FuzzRequire(SameZBX(document, before));

  const int32_t mode = first->volume.SpeedModeParameter.GetValue().GetIndex();
  FuzzRequire(mode >= 0 && mode < ZAutoVolume::kSpeedModeCount);
  const ZVariant* ultraSlow =
      detail::FindAttribute(ZStoreContext{0, &document}, ZString("parameterUltraSlow"));
  if (ultraSlow != nullptr)
    FuzzRequire(mode == (ultraSlow->GetBool() ? ZAutoVolume::kSlow : ZAutoVolume::kFast));

  // Input and side-chain, at a level the gate lets through.
  std::vector<float> channels[4];
  float* inputs[4];
  float* outputs[2];
  for (int c = 0; c < 4; ++c) {
    channels[c].assign(kFuzzVolumeBlock, 0.0f);
    for (int32_t i = 0; i < kFuzzVolumeBlock; ++i)
      channels[c][static_cast<size_t>(i)] = 0.25f * std::sin(0.05f * float(i + 7 * c));
    inputs[c] = channels[c].data();
  }
  std::vector<float> out[2] = {std::vector<float>(kFuzzVolumeBlock),
                               std::vector<float>(kFuzzVolumeBlock)};
  outputs[0] = out[0].data();
  outputs[1] = out[1].data();
  first->volume.Setup();
  first->volume.ProcessBasicPlugin(inputs, outputs, kFuzzVolumeBlock);
  for (const std::vector<float>& channel : out)
    for (const float sample : channel) FuzzRequire(std::isfinite(sample));

  ZXMLItem stored(ZString("Module"));
  first->Store(stored, true);
  first.reset();
  FuzzVolume second;
  second.Store(stored, false);
  ZXMLItem again(ZString("Module"));
  second.Store(again, true);
  FuzzRequire(SameZBX(stored, again));
  return 0;
}
