#include "editor/rack/ZGainReductionDisplay.h"

#include <algorithm>
#include <memory>

#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "modules/dynamics/ZGainReductionMeters.h"
#include "views/meters/ZValueMeter.h"
#include "widgets/controls/ZPanel.h"

namespace {

constexpr ZPoint kGainReductionBarsSize{48, 160};

}  // namespace

ZGainReductionDisplay::ZGainReductionDisplay(ZControl& slot, ZGainReductionMeters& meters,
                                             int32_t channels, double sampleRate)
    : meters_(meters) {
  panel_ = new ZPanel(&slot, ZString("GainReduction"), true);  // a child: the slot owns it
  panel_->SetFlag(ZControlFlag::Visible, true);
  panel_->minClientSize = kGainReductionBarsSize;
  new ZStackLayout(*panel_, 0);
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*panel_);

  host_.barPanel = panel_;
  // No time graph: the bars keep the feed alive.
  host_.PrepareAsPanelHost(ZString("Meters2"), std::max(channels, 1), sampleRate);
  ZMeterSource& source = meters_.Attach(host_, host_.shownChannels, host_.GetSampleRate());
  auto meter = std::make_unique<ZLevelMeter>(ZString("Gain reduction"));
  meter->source = &source;
  meter_ = meter.get();
  host_.AddBarMeter(std::move(meter));
}

ZGainReductionDisplay::~ZGainReductionDisplay() {
  host_.editorPresent.store(false);
  meters_.Detach();
}

ZControl& ZGainReductionDisplay::View() const { return *panel_; }

void ZGainReductionDisplay::Tick() { host_.UpdateDisplay(); }

bool ZGainReductionDisplay::IsAttached() const { return meters_.IsAttached(); }
