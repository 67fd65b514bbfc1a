#include "plugin/containers/ZModuleRecord.h"

#include <algorithm>
#include <cmath>

#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZChannelPeak.h"
#include "plugin/containers/ZAudioPluginModuleHost.h"
#include "plugin/containers/ZModuleSettingKeys.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/parameters/ZParameterStore.h"
#include "plugin/parameters/ZSettingStore.h"
#include "values/ZStoreSection.h"

namespace {

// A meter is an output the host may read: never a setting, so never stored.
void SetupMeter(ZNumberParameter& meter, const char* name) {
  ZParameter::SetupSimple(meter, nullptr, ZString::FromCString(name), ZString(), ZString());
  meter.SetFlagsB(static_cast<uint8_t>(meter.GetFlagsB() & ~ZParameterBase::kStored));
  meter.SetFlagsD(static_cast<uint8_t>(meter.GetFlagsD() | ZParameterBase::kOutput));
}

// Lowers a dB meter's floor (the meters are made with -24 to 24) and rests it there.
void SetMeterFloor(ZNumberParameter& meter, double minimum, double value) {
  ZNumericValue& number = meter.GetValue();
  number.SetRange(minimum, number.GetMax());
  number.Set(value);
  meter.SetProcessing(value);
}

}  // namespace

ZModuleRecord::ZModuleRecord(ZAudioPluginModuleHost& owner, const ZModuleTypeEntry& type,
                             const ZString& id)
    : Owner(&owner),
      TypeEntry(&type),
      Plugin(type.CreatePlugin(owner.GetCreationContext())),
      LoadedName(type.ShortName),
      Id(id),
      Name(type.TypeName),
      MeterIn(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      MeterInDb(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      MeterOut(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      MeterOutDb(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      MeterGainReduction(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      MeterLevelDetector(ZValueRef<double>::Own(0.0), 0.0, 1.0) {
  ZParameter::SetupNamed(Enabled, nullptr, ZString("Enabled"), ZString(), ZString(), true, 0,
                         false);
  owner.AttachChild(Plugin.get(),
                    (owner.ContainerFlags & ZAudioPluginModuleHost::kForwardModuleLatency) != 0);
  if (!owner.MIDIOnly) SetupMeters();
  Plugin->Renamed.AddListener(this, &ZModuleRecord::OnModuleChanged);
}

ZModuleRecord::~ZModuleRecord() {
  // Before the meters go: a flush must not post them any more.
  LeaveParkedList();
  try {
    Plugin->Uninitialize();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZModuleRecord::~ZModuleRecord"));
  }
}

void ZModuleRecord::SetupMeters() {
  for (ZNumberParameter* linear : {&MeterIn, &MeterOut, &MeterLevelDetector})
    linear->GetValue().SetIncrements(0.00025, 0.0025);
  SetupMeter(MeterIn, "Meters - In");
  SetupMeter(MeterInDb, "Meters - In dB");
  SetupMeter(MeterOut, "Meters - Out");
  SetupMeter(MeterOutDb, "Meters - Out dB");
  SetupMeter(MeterGainReduction, "Meters - Gain reduction");
  SetupMeter(MeterLevelDetector, "Meters - Level detector");
  SetMeterFloor(MeterInDb, -80.0, -80.0);
  SetMeterFloor(MeterOutDb, -80.0, -80.0);
  SetMeterFloor(MeterGainReduction, -40.0, 0.0);
}

void ZModuleRecord::SetupChild() { Owner->ConfigureChild(Plugin.get(), true); }

bool ZModuleRecord::MetersEnabled() const {
  return (Owner->ContainerFlags & ZAudioPluginModuleHost::kMetersEnabled) != 0;
}

void ZModuleRecord::RegisterHostParameters(ZAudioPluginWithFX& plugin, const ZString& prefix) {
  if (plugin.MIDIOnly || !MetersEnabled()) return;
  for (ZNumberParameter* meter : {&MeterIn, &MeterInDb, &MeterOut, &MeterOutDb})
    plugin.AddParameter(meter, prefix);
  if (Plugin->HasGainReductionMeter) plugin.AddParameter(&MeterGainReduction, prefix);
  if (Plugin->HasLevelDetectorMeter) plugin.AddParameter(&MeterLevelDetector, prefix);
}

bool ZModuleRecord::IsActive() const { return !Plugin->MIDIOnly; }

void ZModuleRecord::OnModuleChanged(ZPluginEvent*) {
  Renamed = true;
  Owner->RefreshEditorValues();
}

void ZModuleRecord::UpdatePeakMeter(double peak, int32_t samples) {
  Owner->GetMeters().UpdatePeakMeter(MeterLevelDetector, peak, samples);
}

void ZModuleRecord::UpdateGainReductionMeter(double gain, int32_t samples) {
  Owner->GetMeters().UpdateGainReductionMeter(MeterGainReduction, gain, samples);
}

void ZModuleRecord::MeasureInput(const float* const* channels, int32_t count,
                                 int32_t channelCount) {
  Measure(0, channels, count, channelCount, -1.0f);
}

void ZModuleRecord::MeasureOutput(const float* const* channels, int32_t count,
                                  int32_t channelCount, bool rewritten) {
  Measure(2, channels, count, channelCount,
          rewritten ? -1.0f : Plugin->GetLimitedOutputPeak(channelCount, count));
  if (meterPosts_ != 0) {
    Park(meterPosts_);
    meterPosts_ = 0;
  }
}

ZNumberParameter* ZModuleRecord::MeasuredMeter(int32_t bit) {
  switch (bit) {
    case 0:
      return &MeterIn;
    case 1:
      return &MeterInDb;
    case 2:
      return &MeterOut;
    case 3:
      return &MeterOutDb;
    default:
      return nullptr;
  }
}

void ZModuleRecord::Measure(int32_t firstBit, const float* const* channels, int32_t count,
                            int32_t channelCount, float known) {
  if (channels == nullptr || channels[0] == nullptr || !MetersEnabled()) return;
  // A known peak that is not above 0 may be a flushed subnormal one: the scan finds its bits.
  const float peak = known > 0.0f ? known : ChannelPeak(channels, channelCount, count);
  const ZMeterBallistics& meters = Owner->GetMeters();
  if (meters.MovePeakMeter(*MeasuredMeter(firstBit), std::sqrt(static_cast<double>(peak)), count))
    meterPosts_ |= 1u << firstBit;
  if (meters.MoveDecibelMeterToMagnitude(*MeasuredMeter(firstBit + 1),
                                         std::max<double>(peak, 1e-10), count))
    meterPosts_ |= 1u << (firstBit + 1);
}

void ZModuleRecord::DeliverParked(uint32_t bits) {
  for (int32_t bit = 0; bit < 4; ++bit)
    if ((bits & (1u << bit)) != 0) MeasuredMeter(bit)->PostChanged();
}

void ZModuleRecord::StoreSettings(const ZStoreContext& context) {
  detail::StoreText(context, "Name", Name, true, true);
  LoadedName = Name;
  detail::StoreText(context, "FullName", Id, true, true);
  ZBoolSetting::Store(Enabled, context, ZString("Enabled"), true);
  StorePluginSettings(context);
}

void ZModuleRecord::StorePluginSettings(const ZStoreContext& context) {
  detail::StoreFlag(context, ZString("Renamed"), Renamed, false);
  ZStoreSection section(context, ZString("PluginSettings"));
  try {
    ZStoreContext nested = *section;
    Plugin->StoreModuleState(nested);
  } catch (const ZException& error) {
    if (!context.IsStoring()) Owner->AddLoadMessage(error.GetMessage(), error.GetContext());
  } catch (...) {
    ZReportSystemException(ZString("ZModuleRecord::StorePluginSettings"));
  }
  section.RemoveIfBare();
}
