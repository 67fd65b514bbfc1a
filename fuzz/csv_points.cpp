// Reads outside bytes as a CSV file of graph points into an envelope with uneven ranges. Every
// input must give points inside the ranges, sorted by x, or a ZException.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "dsp/curves/ZEnvelope.h"
#include "views/graph/ZGraphPointSources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZMemoryStream in;
  in.Write(data, static_cast<int64_t>(size));
  in.Seek(0, 0);
  ZEnvelope envelope;
  envelope.MinX = -2.0;
  envelope.MaxX = 3.0;
  envelope.MinY = 0.5;
  envelope.MaxY = 0.75;
  try {
    const int32_t count = ReadCSVPoints(in, envelope);
    if (count != envelope.GetPointCount()) std::abort();
  } catch (const ZException&) {
    return 0;
  }
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i) {
    const ZControlPoint& p = envelope.GetPoint(i);
    if (!(p.x >= -2.0 && p.x <= 3.0 && p.y >= 0.5 && p.y <= 0.75)) std::abort();
    if (i > 0 && envelope.GetPoint(i - 1).x > p.x) std::abort();
  }
  return 0;
}
