// Loads outside bytes as an arpeggiator's settings into a plug-in that has one, then plays held
// notes through a few blocks: whatever the document holds, loading ends normally or with
// ZException, every integer setting lies inside its range, the banks in use exist, and the
// document stores again.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "modulation/ZArp.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "values/ZValue.h"

namespace {

class ArpFuzzPlugin : public ZAudioPlugin {
 public:
  ArpFuzzPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("ArpFuzz"), ZString()}) {
    ControllerCount = 0;
    OptionFlagsI |= kHasArpeggiator;
    Initialize();
    ProcessingSampleRate = 4800.0;
  }
  ZArp& Arp() { return static_cast<ZArp&>(*Arpeggiator); }
};

template <class P>
bool InRange(const P& parameter) {
  const auto& value = parameter.GetValue();
  return value.Get() >= value.GetMin() && value.Get() <= value.GetMax();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  static const bool installed = [] {
    ZArp::Install();
    return true;
  }();
  (void)installed;
  ArpFuzzPlugin plugin;
  ZArp& arp = plugin.Arp();
  try {
    arp.Store({0, &document}, true);
  } catch (const ZException&) {
    return 0;
  }
  FuzzRequire(InRange(arp.Steps) && InRange(arp.Octaves) && InRange(arp.SequenceLength) &&
              InRange(arp.Channel) && InRange(arp.Bank) && InRange(arp.Tempo) &&
              InRange(arp.Shuffle) && InRange(arp.NoteLength));
  arp.Enabled.SetOn(true);
  for (int32_t note : {0, 60, 64, 127}) {
    ZMIDINoteEvent event;
    event.Note = static_cast<int8_t>(note);
    event.Kind = ZMIDINoteEvent::kNoteOn;
    event.Velocity = 0.5;
    arp.ProcessNote(event);
  }
  for (int32_t block = 0; block < 4; ++block) arp.Process(int64_t{1024});
  FuzzRequire(arp.FindBank(arp.Bank.GetValue().Get()) != nullptr);
  ZXMLItem stored(ZString("Arp"));
  arp.Store({ZStoreContext::kStoring, &stored}, true);
  return 0;
}
