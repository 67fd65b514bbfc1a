// Loads outside bytes as a settings document into the MIDI controller assignments, the note
// controllers, the main assignments and a link owner, then plays MIDI through the loaded
// records: whatever the document holds, loading ends normally or in ZException, and the loaded
// records only ever move their targets within 0..1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "plugin/midi/ZMIDIMappingDispatch.h"
#include "plugin/midi/ZMIDIProcessor.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterLinkOwner.h"

namespace {

class FuzzMappingHost : public ZMIDIMappingHost {
 public:
  int32_t GetHostEntryCount() const override { return 2; }
  ZParameter* GetHostEntryParameter(int32_t index) const override {
    return index == 0 ? &gain : index == 1 ? &mix : nullptr;
  }
  int32_t ResolveParameterName(ZString name, ZString*) override {
    if (name == ZString("Gain")) return 0;
    if (name == ZString("Mix")) return 1;
    return -1;
  }
  ZString GetParameterName(int32_t index) const override {
    return index == 0 ? ZString("Gain") : index == 1 ? ZString("Mix") : ZString();
  }
  void MoveParameterFromMIDI(int32_t, double value) override { Check(value); }
  void ReportParameterEdit(int32_t, double value) override { Check(value); }
  void QueueMIDIMessage(int32_t, const uint8_t*) override {}
  void AddMappingParameter(ZParameter&, const ZString&, int32_t) override {}

  static void Check(double value) {
    if (!(value >= 0.0 && value <= 1.0)) std::abort();
  }

  mutable ZPercentParameter gain{ZValueRef<double>::Own(0.5), 0.0, 1.0};
  mutable ZPercentParameter mix{ZValueRef<double>::Own(0.5), 0.0, 1.0};
};

class FuzzPlugin : public FuzzMappingHost, public ZMIDIMappingDispatch<ZMIDIProcessor> {
 public:
  FuzzPlugin() { CreateMIDIMapping(this, 4); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  FuzzPlugin plugin;
  ZPluginMIDIMapping& mapping = plugin.GetMIDIMapping();
  ZParameterLinkOwner links(&plugin);
  try {
    mapping.StoreControllers({ZStoreContext::kHashKeys, &document});
    mapping.StoreMainAssignments({ZStoreContext::kHashKeys, &document});
    links.StoreLinks({ZStoreContext::kHashKeys, &document});
  } catch (const ZException&) {
    return 0;
  }
  mapping.ControllersEnabled = true;
  mapping.NoteControllersEnabled = true;
  static const uint8_t kMessages[][3] = {
      {0x90, 60, 100}, {0xB0, 1, 64}, {0xB0, 33, 5},  {0xB0, 20, 127}, {0xD0, 90, 0},
      {0xE0, 0, 0x60}, {0x80, 60, 0}, {0x93, 48, 1},  {0xB3, 64, 127}, {0x83, 48, 0},
      {0xB3, 64, 0},   {0xA1, 1, 127}, {0x9F, 127, 127}, {0xEF, 0x7F, 0x7F},
  };
  for (const auto& m : kMessages) {
    const uint8_t bytes[4] = {m[0], m[1], m[2], 0};
    plugin.ProcessMIDIEvent(0, bytes);
  }
  ZXMLItem again(ZString("Settings"));
  mapping.StoreControllers({ZStoreContext::kStoring, &again});
  links.StoreLinks({ZStoreContext::kStoring, &again});
  return 0;
}
