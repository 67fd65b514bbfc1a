// Loads outside bytes as an oscillator's tempo sync settings: whatever the document holds,
// loading ends normally, every setting lands inside its range and the rate, increment and phase
// that follow are finite and positive where they must be.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "modulation/ZSyncSettings.h"
#include "plugin/midi/ZTransportInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  ZSyncSettings sync;
  sync.Options = 0x0F;
  sync.CreateParameters(nullptr);
  sync.Store({0, &document});
  const int32_t length = sync.Length.GetValue().GetIndex();
  FuzzRequire(length >= 0 && length < ZSyncSettings::kLengthCount);
  const int32_t type = sync.Type.GetValue().GetIndex();
  FuzzRequire(type >= 0 && type < ZSyncSettings::kTypeCount);
  FuzzRequire(sync.Count.GetValue().Get() >= 1 && sync.Count.GetValue().Get() <= 64);
  FuzzRequire(std::isfinite(sync.GetRate()) && sync.GetRate() > 0.0);
  ZTransportInfo transport = ZTransportInfo::Stopped();
  double phase = 0.0;
  double increment = 0.0;
  sync.Enable.SetOn(true);
  sync.PhaseAt(transport, phase, increment, 48000.0);
  FuzzRequire(std::isfinite(phase) && std::isfinite(increment) && increment > 0.0);
  ZXMLItem again(ZString("LFO"));
  sync.Store({ZStoreContext::kStoring, &again});
  return 0;
}
