// Loads outside bytes as an equaliser band element: whatever the document holds, a load either
// ends normally or fails with ZException leaving the band as it was; the enumerations stay within
// their tables, the Q position within 0..1, the document is not changed, and storing and loading
// again gives the same band.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dsp/eq/EqShape.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"

namespace {

bool SameReal(double again, double first) {
  return again == first || std::fabs(again - first) < 1e-9 || std::isnan(first);
}

bool SameBand(const EqShape& a, const EqShape& b) {
  bool same = SameReal(a.X, b.X) && SameReal(a.Y, b.Y) && a.Enabled == b.Enabled &&
              std::fabs(a.Q - b.Q) < 1e-6 && a.Type == b.Type && a.Order == b.Order &&
              a.Left == b.Left && a.Right == b.Right && a.Mute == b.Mute &&
              SameReal(a.HarmonicsDepth, b.HarmonicsDepth) &&
              a.HarmonicsMaxCount == b.HarmonicsMaxCount &&
              SameReal(a.HarmonicsSemitones, b.HarmonicsSemitones) &&
              a.HarmonicsLinear == b.HarmonicsLinear;
  for (int32_t i = 0; i < EqShape::kHarmonicCount; ++i) {
    same = same && a.HarmonicEnabled[i] == b.HarmonicEnabled[i];
  }
  const EqBandDynamics& d = a.Dynamics;
  const EqBandDynamics& e = b.Dynamics;
  return same && d.Enabled == e.Enabled && SameReal(d.Depth, e.Depth) &&
         SameReal(d.Attack, e.Attack) && SameReal(d.Release, e.Release) && d.Mode == e.Mode &&
         d.Shape == e.Shape && d.LinkGridEnabled == e.LinkGridEnabled &&
         d.GainShapeEnabled == e.GainShapeEnabled && SameReal(d.HighPassQ, e.HighPassQ) &&
         d.HarmonicsByFundamental == e.HarmonicsByFundamental;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  DocumentSnapshot before(document);
  EqShape band;
  band.Dynamics.LinkGrid.Resize(3, 3);
  try {
    band.Store(ZStoreContext{0, &document});
  } catch (const ZException&) {
    EqShape fresh;
    fresh.Dynamics.LinkGrid.Resize(3, 3);
    FuzzRequire(SameBand(band, fresh));
    return 0;
  }
  FuzzRequire(before.Matches(document));
  FuzzRequire(band.Type >= 0 && band.Type < kEqBandTypeCount);
  FuzzRequire(band.Q >= 0.0 && band.Q <= 1.0);
  FuzzRequire(band.Dynamics.Mode >= 0 && band.Dynamics.Mode < 3);
  FuzzRequire(band.Dynamics.Shape >= 0 && band.Dynamics.Shape < 3);

  ZXMLItem stored(ZString("point"));
  band.Store(ZStoreContext{ZStoreContext::kStoring, &stored});
  EqShape again;
  again.Dynamics.LinkGrid.Resize(3, 3);
  again.Store(ZStoreContext{0, &stored});
  FuzzRequire(SameBand(again, band));
  return 0;
}
