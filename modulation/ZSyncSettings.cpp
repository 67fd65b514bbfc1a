#include "modulation/ZSyncSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "plugin/midi/ZTransportInfo.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/parameters/ZParameterStore.h"
#include "plugin/parameters/ZSettingStore.h"

namespace {

const char* const kSyncStandardLengths[ZSyncSettings::kLengthCount] = {
    "128",    "64",     "32",     "16",      "8",    "4", "2", "1", "1 / 2", "1 / 4", "1 / 8",
    "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
const char* const kSyncAlternativeLengths[ZSyncSettings::kLengthCount] = {
    "64",     "32",     "16",      "8",      "4",    "2", "1", "1 / 2", "1 / 4", "1 / 8", "1 / 16",
    "1 / 32", "1 / 64", "1 / 128", "1 / 256"};
const char* const kSyncTypes[ZSyncSettings::kTypeCount] = {"Straight", "Triplets", "Dotted",
                                                          "Tuplets"};
// Rate factors of Triplets, Dotted and Tuplets.
constexpr std::array<double, 3> kSyncTypeFactors = {1.5, 4.0 / 3.0, 1.25};
// The Length index a document without "Length" loads, and the origin of the stored form.
constexpr int32_t kSyncStoredLengthOrigin = 7;

}  // namespace

ZSyncSettingsBase::ZSyncSettingsBase() { Enable.BindState(enabled_); }

ZString ZSyncSettingsBase::Keyed(const char* key) const {
  ZString keyed = KeyPrefix;
  keyed.Append(ZString::FromCString(key));
  keyed.Append(KeySuffix);
  return keyed;
}

void ZSyncSettingsBase::CreateParameters(ZParameterOwner* owner) { SetupPanel(owner); }

void ZSyncSettingsBase::SetupPanel(ZParameterOwner* owner) {
  ZString name("Synchronization");
  if (KeySuffix.Length() > 0) {
    name.Append(u' ');
    name.Append(KeySuffix);
  }
  ZParameter::Register(Enable, owner, name, Keyed("sync"),
                       ZString("<name>Synchronization panel</name> contains parameters for the "
                               "to-host synchronization."));
  Enable.SetSecondName(ZString("Sync"));
  Enable.SetColour(0xFF4F6C7F);
}

ZSyncSettings::ZSyncSettings()
    : Length(ZValueRef<int32_t>::Own(9), kLengthCount, kSyncStandardLengths),
      Type(ZValueRef<int32_t>::Own(0), kTypeCount, kSyncTypes),
      Phase(ZValueRef<double>::Own(0.25), 0.0, 1.0),
      Count(ZValueRef<int32_t>::Own(1), 1, 64),
      Modify(ZValueRef<double>::Own(1.0), 0.5, 1.5) {}

void ZSyncSettings::CreateParameters(ZParameterOwner* owner) {
  ZSyncSettingsBase::CreateParameters(owner);
  const int32_t optional = ((Options & kHasPhase) != 0 ? 1 : 0) + (HasCount() ? 1 : 0) +
                           ((Options & kHasModify) != 0 ? 1 : 0);
  SetPanelLayout(optional % 2 == 0 ? 2 : 3);
  if ((Options & kAlternativeLabels) != 0)
    Length.GetValue().SetEntries(kLengthCount, kSyncAlternativeLengths);
  ZParameter::SetupList2(Length, owner, ZString("Length"), Keyed("synclength__"),
                         ZString("<name>Length</name> defines the note length to be used."), 9);
  ZParameter::SetupList2(
      Type, owner, ZString("Type"), Keyed("synctype"),
      ZString("<name>Type</name> defines the note type, such as straight notes or triplets, to "
              "be used. Together the <reference>Length</reference> and "
              "<reference>Type</reference> determine the actual time/delay. <p><example>Example: "
              "'1/4 Straight' at 120 bpm = a delay of 500 ms, '1/4 Triplet' at 160 bpm = a delay "
              "of 281.25 ms.</example>"),
      0);
  if ((Options & kHasPhase) != 0) {
    ZParameter::SetupSimple(
        Phase, owner, ZString("Phase"), Keyed("syncphase"),
        ZString("<name>Phase</name> defines the phase offset of the to-host synchronization."));
  }
  if ((Options & kHasModify) != 0) {
    ZParameter::SetupSimple(
        Modify, owner, ZString("Modify"), Keyed("syncmodify"),
        ZString("<name>Modify</name> lets you change the sync time, so that it may not be "
                "accurate anymore. This can be very musical, since a little inaccuracy is "
                "generally quite natural."));
    Modify.SetVersion(110300);
  }
  if (HasCount()) {
    ZParameter::SetupEx(Count, owner, ZString("Count"), Keyed("synccount"),
                        ZString("<name>Count</name> defines the number of the units, hence "
                                "multiplies of the sync length."),
                        1);
    Count.SetVersion((Options & kCountEarly) != 0 ? 110300 : 160900);
  }
}

double ZSyncSettings::LengthValue(int32_t index) {
  return std::ldexp(1.0, std::clamp(index, 0, kLengthCount - 1) - 7);
}

void ZSyncSettings::UpdateLength() {
  double rate = LengthValue(Length.GetValue().GetIndex());
  const int32_t type = Type.GetValue().GetIndex();
  if (type >= 1 && type <= 3) rate *= kSyncTypeFactors[static_cast<size_t>(type - 1)];
  if (HasCount()) rate /= Count.GetValue().Get();
  if ((Options & kHasModify) != 0) rate /= Modify.GetProcessing();
  SetRate(rate);
}

double ZSyncSettings::GetPhaseOffset() const {
  return (Options & kHasPhase) != 0 ? Phase.GetProcessing() : 0.0;
}

void ZSyncSettings::PhaseAt(const ZTransportInfo& transport, double& phase, double& increment,
                            double sampleRate) const {
  if (!IsEnabled() || transport.Tempo < 0.0) return;
  const double rate = GetRate();
  increment = transport.Tempo * rate / (sampleRate * 240.0);
  if (transport.Position < 0.0) return;
  phase = GetPhaseOffset() + transport.Position * 0.25 * rate;
}

void ZSyncSettings::Store(const ZStoreContext& context) {
  const bool loading = !context.IsStoring();
  ZBoolSetting::Store(Enable, context, ZString("Enabled"), false);
  int32_t length = Length.GetValue().GetIndex() - kSyncStoredLengthOrigin;
  detail::StoreInteger(context, ZString("Length"), length, 0);
  // A stored Length outside the table loads as its nearest end.
  if (loading)
    Length.GetValue().SetIndex(
        std::clamp(length + kSyncStoredLengthOrigin, 0, kLengthCount - 1));
  int32_t type = Type.GetValue().GetIndex();
  detail::StoreInteger(context, ZString("Type"), type, 0);
  if (loading) Type.GetValue().SetIndex(std::clamp(type, 0, kTypeCount - 1));
  // Loaded numbers become the processing values too, so that no ramp from the old ones follows.
  if ((Options & kHasPhase) != 0) {
    ZRealSetting::Store(Phase, context, ZString("Phase"), 0.25);
    if (loading) Phase.ApplyNow();
  }
  if (HasCount()) {
    ZIntSetting::Store(Count, context, ZString("Count"), 1);
    if (loading) Count.GetValue().Clamp();
  }
  if ((Options & kHasModify) != 0) {
    ZRealSetting::Store(Modify, context, ZString("Modify"), 1.0);
    if (loading) Modify.ApplyNow();
  }
  if (loading) UpdateLength();
}
