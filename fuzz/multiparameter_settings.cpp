// Loads outside bytes as a plug-in settings document into a plug-in with real multiparameters,
// then moves every multiparameter and runs blocks of motion: whatever the document holds
// (bank counts, bank blocks, formulas, links between multiparameters), loading ends normally or
// in ZException and every target stays within 0..1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"

namespace {

void RequireNormalized(const ZParameter& parameter) {
  const double value = parameter.GetNormalized();
  if (!(value >= 0.0 && value <= 1.0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  ZMultiParameterRig rig;
  rig.Start();
  try {
    ZStoreContext loading{0, &document};
    rig.Store(loading);
  } catch (const ZException&) {
    return 0;
  }
  for (size_t m = 0; m < rig.MultiParameterList.size(); ++m) {
    ZMultiParameter& mp = rig.MP(static_cast<int32_t>(m));
    for (double value : {0.0, 0.37, 1.0}) {
      ZMultiParameterRig::Move(mp, value);
      rig.UpdateModulatorBlockSize(256);
      rig.ProcessAudio_Prepare(nullptr, 256);
    }
  }
  RequireNormalized(rig.gain);
  RequireNormalized(rig.mix);
  RequireNormalized(rig.drive);
  return 0;
}
