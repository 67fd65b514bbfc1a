// A modular module's settings in its "Plugin" element: names, switches, banks, routing, MIDI
// filter and triggers, then the module plug-in's own state.

#include <algorithm>
#include <array>
#include <climits>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "plugin/containers/ZModuleSettingKeys.h"
#include "plugin/parameters/ZParameterStore.h"
#include "plugin/parameters/ZSettingStore.h"

namespace {

// TVOBy by name, index 0 first.
constexpr std::array<const char*, 3> kVelocitySourceNames = {"Note-on velocity", "Constant",
                                                              "Length"};

void StoreVelocitySource(const ZStoreContext& context, int32_t& source) {
  const ZXMLKey key("TVOBy");
  if (context.IsStoring()) {
    if (source > 0 && source < static_cast<int32_t>(kVelocitySourceNames.size()))
      context.item->SetAttribute(key, ZVariant(ZString::FromCString(kVelocitySourceNames[source])));
    return;
  }
  source = 0;
  if (!context.item->HasAttribute(key)) return;
  const ZString name = context.item->GetAttribute().ToString();
  for (int32_t i = 1; i < static_cast<int32_t>(kVelocitySourceNames.size()); ++i)
    if (name.CompareNoCase(0, ZString::FromCString(kVelocitySourceNames[i]), 0, INT_MAX) == 0) source = i;
}

}  // namespace

void ZAudioPluginModular::Processor::StoreSettings(const ZStoreContext& context) {
  detail::StoreText(context, "Name", Name, true, true);
  LoadedName = Name;
  detail::StoreText(context, "FullName", Id, true, true);
  ZBoolSetting::Store(Enabled, context, ZString("Enabled"), true);
  detail::StoreFlag(context, "Mute", Mute, false);
  detail::StoreFlag(context, "DWB", DWB, false);
  StoreBanks(context);
  StoreRouting(context);
  detail::StoreInteger(context, "FeedbackChannel", FeedbackChannel, -1);
  // Why bounded: only slots 0 to 15 exist.
  if (!context.IsStoring())
    FeedbackChannel = FeedbackChannel < 0 ? -1 : std::min(FeedbackChannel, ZAudioFeed::kSlotCount - 1);
  detail::StoreReal(context, "FeedbackGain", FeedbackGain, 1.0);
  detail::StoreFlag(context, "EnableMIDIInput", EnableMIDIInput, false);
  detail::StoreInteger(context, "MIDIChannel", MIDIChannel, 0);
  detail::StoreInteger(context, "NoteMin", NoteMin, 0);
  detail::StoreInteger(context, "NoteMax", NoteMax, 127);
  detail::StoreInteger(context, "SynchronizePhaseIndex", Plugin->SyncGroup, -1);
  detail::StoreText(context, "Notes", Notes, false, false);
  StoreTriggers(context);
  StorePluginSettings(context);
  const ZXMLKey bypass("Bypass");
  if (!context.IsStoring() && context.item->HasAttribute(bypass)) {
    const bool on = context.item->GetAttribute().GetBool();
    if (Plugin->Bypass.IsOn() != on) Plugin->Bypass.SetOn(on);
  }
}

void ZAudioPluginModular::Processor::StoreBanks(const ZStoreContext& context) {
  detail::StoreInteger(context, "BankCount", BankCount, 1);
  if (!context.IsStoring()) BankCount = std::clamp(BankCount, 1, kMaxBankCount);
  detail::StoreInteger(context, "CurrentBank", CurrentBank, 0);
  detail::StoreText(context, "BankUpdateMP", BankUpdateMP, false, false);
  detail::StoreInteger(context, "BankUpdateLevel", BankUpdateLevel, 0);
  const ZXMLKey root("BankUpdateRoot");
  if (!context.IsStoring() && context.item->HasAttribute(root))
    BankUpdateLevel = context.item->GetAttribute().GetBool() ? kBankUpdateRoot : 0;
  SyncBanks(true);
  ZIntSetting::Store(Bank, context, ZString("Bank"), 0);
  for (int32_t n = 0; n < BankCount; ++n) {
    const ZString name = detail::NumberedName("Bank", n);
    ZXMLItem& bank = *Banks[static_cast<size_t>(n)];
    if (context.IsStoring()) {
      context.item->AddSubItem(name)->Assign(bank).SetName(name);
    } else if (const ZXMLItem* stored = context.item->FindSubItem(name)) {
      bank.Assign(*stored);
    } else {
      bank.Clear();
      bank.SetName(name);
    }
  }
}

void ZAudioPluginModular::Processor::StoreRouting(const ZStoreContext& context) {
  // Why the bounds: the per-line arrays hold one entry a line, and a stored count past them
  // names no line.
  const int32_t lines = InputIndex.Count();
  if (TypeEntry->InputCount < 0) {
    detail::StoreInteger(context, "InputCount", InputCount, 2);
    if (!context.IsStoring()) InputCount = std::min(InputCount, lines);
  }
  detail::StoreMask(context, "MaskIn", MaskIn, 1);
  detail::StoreMask(context, "MaskInSteal", MaskInSteal, 0);
  for (int32_t n = 0; n < std::clamp(InputCount, 0, lines); ++n) {
    detail::StoreInteger(context, detail::NumberedName("InputIndex", n), InputIndex[n],
                   -1);
    bool steal = InputSteal[n] != 0;
    detail::StoreFlag(context, detail::NumberedName("InputSteal", n), steal,
                    false);
    InputSteal[n] = steal ? 1 : 0;
  }
  if (TypeEntry->OutputCount < 0) {
    detail::StoreInteger(context, "OutputCount", OutputCount, 2);
    if (!context.IsStoring()) OutputCount = std::min(OutputCount, OutputIndex.Count());
  }
  detail::StoreMask(context, "MaskOut", MaskOut, 1);
  for (int32_t n = 0; n < std::clamp(OutputCount, 0, OutputIndex.Count()); ++n)
    detail::StoreInteger(context, detail::NumberedName("OutputIndex", n),
                   OutputIndex[n], 0);
}

void ZAudioPluginModular::Processor::StoreTriggers(const ZStoreContext& context) {
  // The two containers keep different fields under "TSustainOn" and "TSustainOff".
  if (Container->MIDIOnly) {
    detail::StoreInteger(context, "TVelocityOn", TVelocityOn, 0);
    detail::StoreInteger(context, "TVelocityMax", TVelocityMax, 127);
    detail::StoreFlag(context, "TSustainOn", AcceptWhileSustained, true);
    detail::StoreFlag(context, "TSustainOff", AcceptWhileReleased, true);
    return;
  }
  detail::StoreFlag(context, "TNoteOn", TNoteOn, true);
  detail::StoreFlag(context, "TNoteOff", TNoteOff, false);
  detail::StoreFlag(context, "TSustainOn", TSustainOn, false);
  detail::StoreFlag(context, "TSustainOff", TSustainOff, false);
  detail::StoreFlag(context, "TCCOn", TCCOn, false);
  detail::StoreFlag(context, "TCCOff", TCCOff, false);
  detail::StoreInteger(context, "TCC", TCC, 66);
  detail::StoreReal(context, "TProbability", TProbability, 1.0);
  detail::StoreReal(context, "TVOIncPerSec", TVOIncPerSec, -0.1);
  detail::StoreFlag(context, "TVOOverride", TVOOverride, false);
  StoreVelocitySource(context, TVOBy);
}
