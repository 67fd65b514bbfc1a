// Loads outside bytes as an ADSR's settings, renders them and plays a voice through every stage:
// whatever the document holds, loading ends normally or with ZException, every setting stays
// inside its range, the stage boundaries never decrease, and the voice's values are finite.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "modulation/ZADSR.h"
#include "values/ZValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  ZADSR adsr;
  adsr.SetSampleRate(4800.0);
  try {
    adsr.Store({0, &document});
  } catch (const ZException&) {
    return 0;
  }
  for (int32_t k = 0; k < ZADSR::kSettingCount; ++k) {
    FuzzRequire(adsr.ParameterSettings[k] >= ZADSR::kSettingRanges[k].min);
    FuzzRequire(adsr.ParameterSettings[k] <= ZADSR::kSettingRanges[k].max);
  }
  const ZADSR::Shape& s = adsr.RenderState;
  FuzzRequire(s.DelayEnd <= s.AttackEnd && s.AttackEnd <= s.HoldEnd && s.HoldEnd <= s.DecayEnd &&
              s.DecayEnd <= s.SustainPoint && s.SustainPoint <= s.ReleaseEnd && s.DecayEnd >= 1);
  ZADSR::Voice voice;
  voice.Reserve(64);
  adsr.NoteOn(voice, 3);
  for (int32_t i = 0; i < 64; ++i) FuzzRequire(std::isfinite(adsr.Step(voice, 97.0)));
  adsr.NoteOn(voice, 0);
  adsr.NoteOff(voice, 1);
  for (int32_t i = 0; i < 64; ++i) FuzzRequire(std::isfinite(adsr.Step(voice, 997.0)));
  ZXMLItem stored(ZString("MIDIEnvelope"));
  adsr.Store({ZStoreContext::kStoring, &stored});
  return 0;
}
