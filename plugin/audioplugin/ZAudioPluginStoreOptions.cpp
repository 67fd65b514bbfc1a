// The engine options and the MIDI controller slots of the settings document.

#include <algorithm>

#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "values/ZValue.h"

namespace {

constexpr int32_t kDefaultLFOBlockSize = 256;
// Slot values: controller numbers 0 ... 127, then the special sources up to 135 (no input).
constexpr int32_t kNoSlotSource = 135;
constexpr int32_t kDefaultSlotSources[16] = {1,   2,   11,  135, 135, 135, 135, 135,
                                             135, 135, 135, 135, 135, 135, 135, 135};

}  // namespace

void ZAudioPlugin::StoreEngineOptions(const ZStoreContext& context) {
  ZSharedSettings& shared = *SharedSettings;
  if (context.IsStoring() || !detail::IsPresetDocument(*context.item)) {
    detail::StoreBlockSize(context, ZXMLKey("MaxLFOBlockSize"), shared.MaxLFOBlockSize,
                           kDefaultLFOBlockSize);
    if ((OptionFlagsF & kOffersParallelization) != 0)
      detail::StoreFlag(context, ZXMLKey("Parallelization"), Parallelization, false);
  }
  ZPluginAutomation& automation = GetAutomation();
  detail::StoreFlag(context, ZXMLKey("SampleAccurateEvents"), automation.SampleAccurateEvents,
                    true);
  if ((GetInputBusCount() == 0 || (FeatureFlagsA & kTakesMIDI) != 0) && !IsChildPlugin())
    detail::StoreFlag(context, ZXMLKey("MIDIThru"), automation.MIDIThru, false);
  if ((OptionFlagsJ & kOffersSinc) != 0)
    detail::StoreFlag(context, ZXMLKey("Sinc"), shared.Sinc, false);
  if ((OptionFlagsJ & kOffersSynchronizePhase) != 0 &&
      (OptionFlagsD & kPhaseSyncFromParent) == 0) {
    const ZXMLKey key("SynchronizePhase");
    if (context.IsStoring()) {
      context.item->SetAttribute(key, ZVariant(static_cast<int8_t>(shared.SynchronizePhase ? 1 : 0)));
    } else if (context.item->HasAttribute(key)) {
      shared.SynchronizePhase = context.item->GetAttribute().GetBool();
    }
  }
}

void ZAudioPlugin::StoreMIDIControllerSlots(const ZStoreContext& context) {
  for (int32_t n = 1; n <= 16; ++n) {
    int32_t& slot = MIDIControllerSlots[n - 1];
    detail::StoreNumber(context, ZXMLKey(detail::NumberedName("MC", n)), slot,
                        kDefaultSlotSources[n - 1]);
    if (slot < 0 || slot > kNoSlotSource) slot = kNoSlotSource;
  }
  if ((OptionFlagsD & kReadsMPE) == 0) return;
  for (int32_t n = 1; n <= 16; ++n) {
    detail::StoreFlag(context, ZXMLKey(detail::NumberedName("MCmpe", n)),
                      MIDIControllerSlotMPE[n - 1], false);
  }
}
