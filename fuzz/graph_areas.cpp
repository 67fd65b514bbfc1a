// Loads outside bytes as an equaliser graph's "Areas" element: whatever the document holds, the
// load ends normally without changing the document, every area's frequencies stay finite and
// within 20 Hz .. 20 kHz, and storing and loading again gives the same areas and settings.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/DocumentFuzz.h"
#include "plugin/equalizer/ZGraphAreas.h"

namespace {

bool SameAreas(const ZGraphAreas& a, const ZGraphAreas& b) {
  bool same = a.Areas.size() == b.Areas.size() && a.RowHeight == b.RowHeight &&
              a.FromTop == b.FromTop && a.InvertRows == b.InvertRows &&
              a.MaximizeRows == b.MaximizeRows &&
              (a.Alpha == b.Alpha || (std::isnan(a.Alpha) && std::isnan(b.Alpha))) &&
              (a.BorderAlpha == b.BorderAlpha ||
               (std::isnan(a.BorderAlpha) && std::isnan(b.BorderAlpha)));
  for (size_t i = 0; same && i < a.Areas.size(); ++i) {
    const ZGraphArea& x = *a.Areas[i];
    const ZGraphArea& y = *b.Areas[i];
    same = x.Name == y.Name && x.Color == y.Color && x.State == y.State && x.Row == y.Row &&
           x.Height == y.Height && std::fabs(x.Minimum.Get() - y.Minimum.Get()) < 1e-8 &&
           std::fabs(x.Maximum.Get() - y.Maximum.Get()) < 1e-8;
  }
  return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  DocumentSnapshot before(document);
  ZGraphAreas layer;
  layer.Store(ZStoreContext{0, &document});
  FuzzRequire(before.Matches(document));
  for (const auto& area : layer.Areas) {
    for (double v : {area->Minimum.Get(), area->Maximum.Get()})
      FuzzRequire(std::isfinite(v) && v >= 1.3010299956639813 && v <= 4.301029995663981);
  }
  ZXMLItem stored(ZString("Areas"));
  layer.Store(ZStoreContext{ZStoreContext::kStoring, &stored});
  ZGraphAreas again;
  again.Store(ZStoreContext{0, &stored});
  FuzzRequire(SameAreas(again, layer));
  return 0;
}
