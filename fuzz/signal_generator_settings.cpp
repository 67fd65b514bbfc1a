// Loads outside bytes as a signal generator's settings document and stores it again: whatever
// the document holds, loading either ends normally or throws ZException with the generator's
// settings untouched; a loaded generator keeps its counts inside its arrays, renders a finite
// table, and its stored form loads back.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "modulation/ZSignalGenerator.h"
#include "values/ZValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  ZSignalGenerator generator;
  try {
    generator.Store({0, &document});
  } catch (const ZException&) {
    FuzzRequire(generator.Settings.Mode == ZSignalGeneratorSettings::kModeNormal);
    FuzzRequire(generator.LiveShape.Shape == 5.0);
    return 0;
  }
  const ZSignalGeneratorSettings& s = generator.Settings;
  FuzzRequire(s.StepItemCount >= 1 && s.StepItemCount <= ZSignalGeneratorSettings::kStepCount);
  FuzzRequire(s.Count >= 1 && s.Count <= ZSignalGeneratorSettings::kHarmonicCount);
  for (const double x : {0.0, 0.3, 0.77}) FuzzRequire(std::isfinite(generator.Lookup(x)));
  ZXMLItem stored(ZString("Signal"));
  generator.Store({ZStoreContext::kStoring, &stored});
  ZSignalGenerator again;
  again.Store({0, &stored});
  FuzzRequire(again.Settings.Mode == s.Mode);
  return 0;
}
