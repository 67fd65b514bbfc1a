// Loads outside bytes as an envelope, twice (with ranges the envelope keeps for itself and
// without), renders it and stores it again: whatever the document holds, loading ends normally,
// the points are ordered (to 1e-10) inside finite ranges, rendering runs over the whole range,
// and the stored form loads back to no more points, byte for byte within finite ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"

namespace {

bool Finite(double low, double high) { return std::isfinite(low) && std::isfinite(high); }

void Check(ZXMLItem& document, uint8_t flags) {
  ZEnvelope envelope;
  envelope.SetFlags(flags);
  envelope.Store({0, &document}, true);
  const bool ordered = Finite(envelope.MinX, envelope.MaxX) &&
                       Finite(envelope.MinY, envelope.MaxY) && envelope.MinX <= envelope.MaxX;
  if (ordered) {
    // Points closer than 1e-10 share a position, where held points sort first.
    for (int32_t i = 1; i < envelope.GetPointCount(); ++i)
      FuzzRequire(envelope.GetPoint(i - 1).x <= envelope.GetPoint(i).x + 1e-10);
  }
  ZEnvelopeCurve curve;
  try {
    curve.Build(envelope, false, false);
  } catch (const ZException&) {
    return;  // a point type outside the table
  }
  FuzzRequire(curve.GetSegmentCount() >= 1);
  float floats[64];
  double doubles[64];
  const double step = (envelope.MaxX - envelope.MinX) / 64;
  curve.RenderBlock(floats, envelope.MinX, step, 64);
  curve.RenderBlock(doubles, envelope.MinX, step, 64);
  curve.MapBlock(doubles, doubles, 64);
  ZXMLItem stored(ZString("Envelope"));
  envelope.Store({ZStoreContext::kStoring, &stored}, true);
  ZEnvelope again;
  again.SetFlags(flags);
  again.Store({0, &stored}, true);
  FuzzRequire(again.GetPointCount() <= envelope.GetPointCount());
  if (!ordered) return;
  ZXMLItem restored(ZString("Envelope"));
  again.Store({ZStoreContext::kStoring, &restored}, true);
  FuzzRequire(SameZBX(stored, restored));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  Check(document, ZEnvelope::kKeepCache);
  Check(document, ZEnvelope::kOwnRanges);
  return 0;
}
