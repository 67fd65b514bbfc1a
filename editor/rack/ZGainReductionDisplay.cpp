#include "editor/rack/ZGainReductionDisplay.h"

#include <algorithm>

#include "editor/rack/ZMeterTimeGraph.h"
#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "modules/dynamics/ZGainReductionMeters.h"
#include "views/meters/ZGraphMeter.h"
#include "views/meters/ZValueMeter.h"
#include "widgets/controls/ZPanel.h"

namespace {

constexpr ZPoint kGainReductionBarsSize{48, 160};
constexpr ZPoint kGainReductionGraphSize{160, 160};

}  // namespace

ZGainReductionDisplay::ZGainReductionDisplay(ZControl& slot, ZGainReductionMeters& meters,
                                             int32_t channels, double sampleRate)
    : meters_(meters) {
  panel_ = new ZPanel(&slot, ZString("GainReduction"), true);  // a child: the slot owns it
  panel_->SetFlag(ZControlFlag::Visible, true);
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*panel_);
  // The bars on the left, the time graph in the rest.
  auto* bars = new ZControl(panel_, ZString("Bars"));  // children: the panel owns them
  bars->SetFlag(ZControlFlag::Visible, true);
  bars->minClientSize = kGainReductionBarsSize;
  new ZStackLayout(*bars, 0);
  (new ZSideLayout(*panel_, ZSideLayout::kLeft))->Attach(*bars);
  graph_ = new ZMeterTimeGraph(panel_, kGainReductionGraphSize);
  (new ZStackLayout(*panel_, 0))->Attach(*graph_);
  panel_->minClientSize = {kGainReductionBarsSize.x + kGainReductionGraphSize.x,
                           kGainReductionBarsSize.y};

  // Both views at once: no view switcher, and both keep the feed alive.
  host_.barPanel = bars;
  host_.timeGraph = graph_;
  host_.PrepareAsPanelHost(ZString("Meters2"), std::max(channels, 1), sampleRate);
  pair_.Create(ZString("Gain reduction"), ZString("Gain reduction"));
  pair_.Attach(host_);
  ZGraphMeter& curve = Curve();
  curve.ApplyCurveSettings();
  curve.AttachToGraph(*graph_);
  meters_.Attach(pair_);
}

ZGainReductionDisplay::~ZGainReductionDisplay() {
  host_.editorPresent.store(false);
  meters_.Detach();
  pair_.Detach();
}

ZControl& ZGainReductionDisplay::View() const { return *panel_; }

void ZGainReductionDisplay::Tick() {
  host_.UpdateDisplay();
  // The history at the plot's width; the graph scrolls when it took a value.
  host_.UpdateHistories();
  const int32_t position = Curve().Layer().historyPosition;
  if (position == shownPosition_) return;
  shownPosition_ = position;
  if (graph_->IsVisibleInTree()) graph_->Invalidate();
}

bool ZGainReductionDisplay::IsAttached() const { return meters_.IsAttached(); }
