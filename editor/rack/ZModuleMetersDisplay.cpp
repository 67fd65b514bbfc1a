#include "editor/rack/ZModuleMetersDisplay.h"

#include "editor/rack/ZLiveMeterBar.h"
#include "gui/ZControlFlags.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLayout.h"
#include "plugin/containers/ZAudioPluginModuleHost.h"
#include "plugin/containers/ZModuleRecord.h"
#include "widgets/controls/ZPanel.h"

namespace {

constexpr int32_t kMeterLabelFlags = 24;
constexpr int32_t kMetersCaption = 1;
// The depth of reduction a full bar shows, in dB: the floor of the reduction meter.
constexpr double kReductionRange = 40.0;

}  // namespace

std::unique_ptr<ZModuleMetersDisplay> ZModuleMetersDisplay::Create(ZControl& slot,
                                                                   ZAudioPlugin& plugin) {
  auto* owner = dynamic_cast<ZAudioPluginModuleHost*>(plugin.Parent);
  if (owner == nullptr || owner->MIDIOnly ||
      (owner->ContainerFlags & ZAudioPluginModuleHost::kMetersEnabled) == 0)
    return nullptr;
  for (int32_t i = 0; i < static_cast<int32_t>(owner->Modules.size()); ++i) {
    const ZModuleRecord& record = owner->RecordAt(i);
    if (record.Plugin.get() == &plugin) return std::make_unique<ZModuleMetersDisplay>(slot, record);
  }
  return nullptr;
}

ZModuleMetersDisplay::ZModuleMetersDisplay(ZControl& slot, const ZModuleRecord& record) {
  panel_ = new ZPanel(&slot, ZString("Meters"), true);  // a child: the slot owns it
  panel_->SetFlag(ZControlFlag::Visible, true);
  panel_->SetCaption(ZString("Meters"), kMetersCaption);
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*panel_);
  new ZGridLayout(*panel_, 2);
  const auto add = [&](const ZNumberParameter& parameter, const char* name, bool reduction) {
    auto* bar = new ZLiveMeterBar(panel_, parameter.GetName(false), reduction);
    bar->SetFlag(ZControlFlag::Visible, true);
    bar->SetHelpText(parameter.GetHelpText());
    ZControl::AddLabel(*panel_, ZCaptionRef::FromString(ZString::FromCString(name), kMeterLabelFlags), *bar);
    meters_.push_back({&parameter, bar, reduction});
  };
  add(record.MeterIn, "In", false);
  add(record.MeterOut, "Out", false);
  if (record.Plugin->HasGainReductionMeter)
    add(record.MeterGainReduction, "Gain reduction", true);
  if (record.Plugin->HasLevelDetectorMeter)
    add(record.MeterLevelDetector, "Level detector", false);
}

ZControl& ZModuleMetersDisplay::View() const { return *panel_; }

void ZModuleMetersDisplay::Tick() {
  for (const Meter& meter : meters_) {
    const double number = meter.parameter->GetProcessing();
    meter.bar->Show(meter.reduction ? -number / kReductionRange
                                    : meter.parameter->GetValue().ValueToNormalized(number));
  }
}
