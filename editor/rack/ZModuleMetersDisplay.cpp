#include "editor/rack/ZModuleMetersDisplay.h"

#include "editor/rack/ZLiveMeterBar.h"
#include "gui/ZControlFlags.h"
#include "gui/ZLabel.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "plugin/containers/ZAudioPluginModuleHost.h"
#include "plugin/containers/ZModuleRecord.h"
#include "widgets/controls/ZPanel.h"

namespace {

constexpr int32_t kMeterLabelFlags = 24;
constexpr int32_t kMetersCaption = 1;
// Thin and upright: the column beside the module's controls stays narrow, and is shorter than
// the smallest panel of controls.
constexpr ZPoint kMeterBarSize{10, 96};
// The depth of reduction a full bar shows, in dB: the floor of the reduction meter.
constexpr double kReductionRange = 40.0;

struct ShownMeter {
  const ZNumberParameter* parameter;
  const char* name;
  bool reduction;
};

}  // namespace

std::unique_ptr<ZModuleMetersDisplay> ZModuleMetersDisplay::Create(ZControl& modulePanel,
                                                                   ZAudioPlugin& plugin) {
  auto* owner = dynamic_cast<ZAudioPluginModuleHost*>(plugin.Parent);
  if (owner == nullptr || owner->MIDIOnly ||
      (owner->ContainerFlags & ZAudioPluginModuleHost::kMetersEnabled) == 0)
    return nullptr;
  for (int32_t i = 0; i < static_cast<int32_t>(owner->Modules.size()); ++i) {
    const ZModuleRecord& record = owner->RecordAt(i);
    if (record.Plugin.get() == &plugin)
      return std::make_unique<ZModuleMetersDisplay>(modulePanel, record);
  }
  return nullptr;
}

ZModuleMetersDisplay::ZModuleMetersDisplay(ZControl& modulePanel, const ZModuleRecord& record) {
  std::vector<ShownMeter> shown{{&record.MeterIn, "In", false}, {&record.MeterOut, "Out", false}};
  if (record.Plugin->HasGainReductionMeter)
    shown.push_back({&record.MeterGainReduction, "Gain reduction", true});
  if (record.Plugin->HasLevelDetectorMeter)
    shown.push_back({&record.MeterLevelDetector, "Level detector", false});

  // The column holds the framed meters at its top, so that the frame keeps its own height
  // however tall the panel's controls are.
  auto* column = new ZControl(&modulePanel, ZString("MeterColumn"));  // a child: the panel owns it
  column->SetFlag(ZControlFlag::Visible, true);
  (new ZSideLayout(modulePanel, ZSideLayout::kRight))->Attach(*column);
  new ZSideLayout(*column, ZSideLayout::kTop);
  panel_ = new ZPanel(column, ZString("Meters"), true);
  panel_->SetFlag(ZControlFlag::Visible, true);
  panel_->SetCaption(ZString("Meters"), kMetersCaption);
  column->layouts.back()->Attach(*panel_);
  // The bars side by side, each one's label under it.
  new ZGridLayout(*panel_, static_cast<int32_t>(shown.size()));
  for (const ShownMeter& s : shown) {
    auto* bar = new ZLiveMeterBar(panel_, s.parameter->GetName(false), s.reduction);
    bar->orientation = ZMeterBar::kVertical;
    bar->minClientSize = kMeterBarSize;
    bar->SetFlag(ZControlFlag::Visible, true);
    bar->SetHelpText(s.parameter->GetHelpText());
    panel_->layouts.back()->Attach(*bar);
    meters_.push_back({s.parameter, bar, s.reduction});
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    ZLiveMeterBar& bar = *meters_[i].bar;
    ZString labelId = bar.id;
    labelId.Append(ZString("Label"));
    const ZString name = ZString::FromCString(shown[i].name);
    auto* label = new ZLabel(panel_, labelId, ZCaptionRef::FromString(name, kMeterLabelFlags));
    label->SetFlag(ZControlFlag::Visible, true);
    panel_->layouts.back()->Attach(*label);
    bar.attachedLabel = label;
  }
}

ZControl& ZModuleMetersDisplay::View() const { return *panel_; }

void ZModuleMetersDisplay::Tick() {
  for (const Meter& meter : meters_) {
    const double number = meter.parameter->GetProcessing();
    meter.bar->Show(meter.reduction ? -number / kReductionRange
                                    : meter.parameter->GetValue().ValueToNormalized(number));
  }
}
