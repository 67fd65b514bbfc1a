// Loads outside bytes as the stored state of an automatic volume module, older states with the
// "parameterUltraSlow" switch among them: whatever the document holds, loading ends normally and
// leaves the document as it was, "Speed mode" stays inside its table (Slow or Fast wherever the
// older switch is present), a block comes out finite, and the state stored then loads into a
// second module that stores the same bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/DocumentFuzz.h"
#include "fuzz/ModuleFuzz.h"
#include "io/ZXMLItem.h"
#include "modules/autovolume/ZAutoVolume.h"
#include "plugin/parameters/ZParameterStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  ZXMLItem before;
  before.Assign(document);
  FuzzModule<ZAutoVolume>& first = KeptFuzzModule<ZAutoVolume>(0);
  first.Store(document, false);
  FuzzRequire(SameZBX(document, before));

  const int32_t mode = first.module.SpeedModeParameter.GetValue().GetIndex();
  FuzzRequire(mode >= 0 && mode < ZAutoVolume::kSpeedModeCount);
  const ZVariant* ultraSlow =
      detail::FindAttribute(ZStoreContext{0, &document}, ZString("parameterUltraSlow"));
  if (ultraSlow != nullptr)
    FuzzRequire(mode == (ultraSlow->GetBool() ? ZAutoVolume::kSlow : ZAutoVolume::kFast));

  first.module.Setup();
  first.RequireFiniteBlock();
  FuzzRequireStateRoundTrip(first);
  return 0;
}
