// Loads outside bytes as a parameter's modulation settings and modulates blocks with them:
// whatever the document holds, loading ends normally or in ZException, the loaded counts and
// sources stay inside the model, and every modulated value stays within 0..1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "modulation/ZModulationSourceList.h"
#include "modulation/ZModulationVoice.h"
#include "modulation/ZModulator.h"
#include "plugin/parameters/ZModulationContext.h"

namespace {

constexpr int32_t kSourceCount = 3;

// Three sources: a constant, a ramp and one that is switched off.
class FuzzSources final : public ZModulationSourceList {
 public:
  int32_t FindSource(const ZString& name) const override {
    for (int32_t i = 0; i < kSourceCount; ++i)
      if (name == GetSourceName(i)) return i;
    return -1;
  }
  ZString GetSourceName(int32_t index) const override {
    switch (index) {
      case 0: return ZString("Env 1");
      case 1: return ZString("LFO 1");
      case 2: return ZString("Velocity");
      default: return ZString();
    }
  }
  bool IsSourceOn(int32_t index) const override { return index != 2; }
  bool IsSourceConstant(int32_t index) const override { return index != 1; }
  bool IsConstantFor(ZModulationContext*, int32_t index, int32_t) override { return index != 1; }
  double GetValue(ZModulationContext*, const ZParameter*, int32_t index, int32_t) override {
    return index * 0.4;
  }
  const float* GetSourceBlock(ZModulationContext*, const ZParameter*, int32_t,
                              int32_t count) override {
    for (int32_t i = 0; i < count; ++i) block_[i] = static_cast<float>(i) / 64.0f;
    return block_;
  }
  ZAnalogDriftSettings GetDriftSettings() const override { return {true, 0.5, 0.5, 48000.0}; }

 private:
  float block_[64] = {};
};


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  FuzzSources sources;
  ZModulator modulator(&sources, nullptr);
  try {
    modulator.Store({0, &document});
  } catch (const ZException&) {
    return 0;
  }
  FuzzRequire(modulator.Count >= 0 && modulator.Count <= ZModulator::kRowCount);
  for (int32_t row = 0; row < ZModulator::kRowCount; ++row) {
    const int32_t slots = modulator.SlotCounts[row];
    FuzzRequire(slots >= 0 && slots <= ZModulator::kSlotCount);
    FuzzRequire(row < modulator.Count || slots == 0);
    for (int32_t j = 0; j < slots; ++j) {
      const int32_t source = modulator.GetSlot(row, j).SourceIndex;
      FuzzRequire(source >= 0 && source < kSourceCount);
    }
  }
  double values[64];
  float floats[64];
  for (int32_t i = 0; i < 64; ++i) floats[i] = static_cast<float>(values[i] = i / 63.0);
  ZModulationVoice voice(size);
  ZModulationContext context;
  context.Voice = &voice;
  modulator.ModulateBlock(&context, values, 64);
  modulator.ModulateBlock(&context, floats, 64);
  for (int32_t i = 0; i < 64; ++i) {
    FuzzRequire(values[i] >= 0.0 && values[i] <= 1.0);
    FuzzRequire(floats[i] >= 0.0f && floats[i] <= 1.0f);
  }
  ZXMLItem again(ZString("MOD#Gain"));
  modulator.Store({ZStoreContext::kStoring, &again});
  return 0;
}
