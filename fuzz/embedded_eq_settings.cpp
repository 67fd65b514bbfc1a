// Loads outside bytes as the embedded equaliser's graph settings (and, from the same element, the
// cabinet's profile slots): a load either ends normally or fails with ZException leaving the
// stored settings as they were; the document is never changed; band points end inside the graph
// and filter slopes inside their tables; storing, loading and storing again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "dsp/cabinet/ZCabinetProfileSet.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/equalizer/ZEmbeddedEqualizer.h"
#include "plugin/equalizer/ZEqModuleParameters.h"
#include "values/ZValue.h"

namespace {

class FuzzHost : public ZAudioPlugin {
 public:
  FuzzHost() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Fuzz"), ZString()}) {
    ControllerCount = 0;
  }
};

struct FuzzEqualizer {
  FuzzEqualizer() {
    eq.Attach(&host, 5);
    CreateHighPassParameters(eq, &host, ZString());
    CreateLowPassParameters(eq, &host, ZString());
  }
  void Bytes(ZMemoryStream& out) {
    ZXMLItem item(ZString("Eq"));
    eq.StoreGraphSettings(ZStoreContext{ZStoreContext::kStoring, &item});
    out.Clear();
    item.SaveZBX(out, false);
  }
  FuzzHost host;
  ZEmbeddedEqualizer eq;
};

bool SameBytes(ZMemoryStream& a, ZMemoryStream& b) {
  return a.GetSize() == b.GetSize() &&
         std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetSize())) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  ZMemoryStream documentBefore, documentAfter, settingsBefore, settingsAfter;
  document.SaveZBX(documentBefore, false);

  FuzzEqualizer target;
  target.Bytes(settingsBefore);
  try {
    target.eq.StoreGraphSettings(ZStoreContext{0, &document});
  } catch (const ZException&) {
    target.Bytes(settingsAfter);
    FuzzRequire(SameBytes(settingsBefore, settingsAfter));
    return 0;
  }
  ZCabinetProfileSet profiles;
  try {
    profiles.Store(ZStoreContext{0, &document});
  } catch (const ZException&) {
  }
  document.SaveZBX(documentAfter, false);
  FuzzRequire(SameBytes(documentBefore, documentAfter));
  for (int32_t i = 0; i < target.eq.BandCount(); ++i) {
    const EqShape& band = target.eq.Band(i);
    FuzzRequire(band.X >= ZEqualizerEngine::kMinX && band.X <= ZEqualizerEngine::kMaxX);
    FuzzRequire(band.Y >= ZEqualizerEngine::kMinY && band.Y <= ZEqualizerEngine::kMaxY);
  }
  const int32_t highType = target.eq.HighPassType->GetValue().GetIndex();
  const int32_t lowType = target.eq.LowPassType->GetValue().GetIndex();
  FuzzRequire(highType >= 0 && highType < 12 && lowType >= 0 && lowType < 12);

  ZMemoryStream first, second;
  target.Bytes(first);
  ZXMLItem stored(ZString("Eq"));
  target.eq.StoreGraphSettings(ZStoreContext{ZStoreContext::kStoring, &stored});
  FuzzEqualizer again;
  again.eq.StoreGraphSettings(ZStoreContext{0, &stored});
  again.Bytes(second);
  FuzzRequire(SameBytes(first, second));
  return 0;
}
