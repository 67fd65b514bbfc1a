#pragma once
// A programmable filter outside any rack (standalone, or embedded as a container's per-path
// child), set up for 48 kHz stereo, and the lookups its tests share.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "modules/surgesieve/ZSurgeSieve.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace sievetest {

inline ZParameter* SieveFindByKey(ZAudioPlugin& module, const char* key) {
  for (ZParameter* parameter : module.GetRegisteredParameters())
    if (parameter->GetKey().ToUtf8() == key) return parameter;
  return nullptr;
}

template <class P>
void SieveSet(P& parameter, double value) {
  moduletest::SetKnob(parameter, parameter.GetValue().ValueToNormalized(value));
}

class SieveUnit {
 public:
  explicit SieveUnit(bool embedded, int32_t channels = 2) {
    if (embedded)
      module.SetPluginFlags(static_cast<uint8_t>(module.GetPluginFlags() | ZSurgeSieve::kEmbeddedChild));
    module.Initialize();
    module.SetSampleRate(48000.0);
    module.SetChannelCount(channels);
    module.HostMaxBlockSize = 512;
    module.Setup();
  }
  ~SieveUnit() { module.Uninitialize(); }
  SieveUnit(const SieveUnit&) = delete;
  SieveUnit& operator=(const SieveUnit&) = delete;

  // SieveBoth channels through the module's own chain in blocks of block samples; the inputs are
  // also the side-chain bus.
  moduletest::Stereo Run(const moduletest::Stereo& input, size_t block = 512) {
    moduletest::Stereo in = input, out(2, std::vector<float>(input[0].size()));
    for (size_t start = 0; start < in[0].size(); start += block) {
      const auto n = static_cast<int32_t>(std::min(block, in[0].size() - start));
      float* inputs[4] = {in[0].data() + start, in[1].data() + start, in[0].data() + start,
                          in[1].data() + start};
      float* outputs[2] = {out[0].data() + start, out[1].data() + start};
      module.PrepareBlock();
      module.ProcessBasicPlugin(inputs, outputs, n);
    }
    return out;
  }

  ZSurgeSieve module{ZPluginCreationContext{nullptr, ZString("SurgeSieve"), ZString()}};
};

// The same signal on both channels.
inline moduletest::Stereo SieveBoth(const std::vector<float>& signal) { return {signal, signal}; }

}  // namespace sievetest
