#include "editor/rack/ZModulatorMetersDisplay.h"

#include <algorithm>
#include <array>
#include <utility>

#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZControl.h"
#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZXMLItem.h"
#include "values/ZKeptSettings.h"
#include "values/ZValue.h"
#include "views/meters/ZGraphMeter.h"
#include "widgets/controls/ZCheckBox.h"

namespace {

// Per bar.
constexpr ZPoint kBarsSize{240, 16};
constexpr int32_t kBarColor = 2;
constexpr int32_t kMeterHistoryHeight = 64;
constexpr int32_t kModeLabelFlags = 24;
// The curves of the level, the value and the output (then again).
constexpr std::array<uint32_t, 3> kMeterCurveColors{0xFF40A0FFu, 0xFFFFB040u, 0xFF60E060u};
constexpr char kMetersKey[] = "Meters2";

}  // namespace

// One horizontal bar per meter.
class ZModulatorMetersDisplay::Bars : public ZControl {
 public:
  Bars(ZControl* parent, const std::vector<double>& shown)
      : ZControl(parent, ZString("Bars")), shown_(shown) {
    minClientSize = {kBarsSize.x, kBarsSize.y * std::max(static_cast<int32_t>(shown_.size()), 1)};
    SetFlag(ZControlFlag::Visible, true);
  }

  void Paint(ZDrawer& drawer) override {
    ZControl::Paint(drawer);
    const int32_t width = clientRect.x2 - clientRect.x1 + 1;
    const int32_t row = kBarsSize.y;
    for (size_t i = 0; i < shown_.size(); ++i) {
      const double position = std::clamp(shown_[i], 0.0, 1.0);
      const int32_t length = static_cast<int32_t>(position * width);
      if (length <= 0) continue;
      const int32_t top = clientRect.y1 + static_cast<int32_t>(i) * row;
      ZRect bar{clientRect.x1, top, clientRect.x1 + length - 1, top + row - 2};
      drawer.FillRectangle(bar, GetColor(kBarColor), ZBlendModes::AlphaBlend);
    }
  }

 private:
  const std::vector<double>& shown_;
};

ZModulatorMetersDisplay::ZModulatorMetersDisplay(ZControl& slot, std::vector<ZLFOMeterFeed*> feeds,
                                                 const ZString& title, double sampleRate,
                                                 ZKeptSettings* settings)
    : feeds_(std::move(feeds)), settings_(settings), shown_(feeds_.size(), 0.0) {
  frame_ = new ZControl(&slot, ZString(kMetersKey));  // a child: the slot owns it
  frame_->titleText = title;
  frame_->SetFlag(ZControlFlag::Visible, true);
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*frame_);
  mode_ = new ZCheckBox(frame_, ZString("Mode"),
                        ZCaptionRef::FromString(ZString("Time graph"), kModeLabelFlags),
                        ZCheckStateRef::Of(0));
  mode_->SetFlag(ZControlFlag::Visible, true);
  (new ZSideLayout(*frame_, ZSideLayout::kTop))->Attach(*mode_);
  // The switcher shows the bars or the time graph, in the same place.
  auto* switcher = new ZControl(frame_, ZString("View"));
  switcher->SetFlag(ZControlFlag::Visible, true);
  (new ZSideLayout(*frame_, ZSideLayout::kTop))->Attach(*switcher);
  auto* stack = new ZStackLayout(*switcher, 1);
  bars_ = new Bars(switcher, shown_);
  graph_ = new ZMeterTimeGraph(switcher, {kBarsSize.x, kMeterHistoryHeight});
  stack->Attach(*bars_);
  stack->Attach(*graph_);
  switcher->minClientSize = {kBarsSize.x,
                             std::max(bars_->minClientSize.y, graph_->minClientSize.y)};

  // Both views keep the feeds alive, whichever is shown.
  host_.PrepareAsPanelHost(ZString(kMetersKey), 2, sampleRate);
  host_.viewSwitcher = switcher;
  host_.barPanel = bars_;
  host_.timeGraphHost = graph_;
  host_.timeGraph = graph_;
  for (ZLFOMeterFeed* feed : feeds_) feed->Attach(host_);
  // A curve per source in the time graph; the host owns the meters.
  for (const std::unique_ptr<ZMeterSource>& source : host_.Sources()) {
    auto meter = std::make_unique<ZGraphMeter>(host_.name);
    meter->source = source.get();
    meter->color = meter->colorDefault =
        kMeterCurveColors[host_.GraphMeters().size() % kMeterCurveColors.size()];
    meter->ApplyCurveSettings();
    meter->AttachToGraph(*graph_);
    host_.AddMeter(std::move(meter));
  }
  historyPositions_.assign(host_.GraphMeters().size(), -1);
  LoadSettings();
  mode_->SetState(ZCheckStateRef::Of(host_.timeGraphMode->load() ? 1 : 0));
  mode_->changeEvents[0].AddListener(this, &ZModulatorMetersDisplay::OnModeChanged);
  host_.UpdateTimeGraphLayout();
}

ZModulatorMetersDisplay::~ZModulatorMetersDisplay() {
  host_.editorPresent.store(false);
  for (ZLFOMeterFeed* feed : feeds_) feed->Detach();
}

ZControl& ZModulatorMetersDisplay::View() const { return *frame_; }
ZControl& ZModulatorMetersDisplay::BarView() const noexcept { return *bars_; }
ZControl& ZModulatorMetersDisplay::TimeGraphView() const noexcept { return *graph_; }

void ZModulatorMetersDisplay::LoadSettings() {
  if (settings_ == nullptr) return;
  ZXMLItem section(ZString("Section"));
  settings_->StoreSubItem(ZStoreContext{ZStoreContext::kStoring, &section}, ZString(kMetersKey));
  if (ZXMLItem* stored = section.FindSubItem(ZString(kMetersKey)))
    host_.StoreTimeGraph(ZStoreContext{0, stored});
}

void ZModulatorMetersDisplay::KeepSettings() {
  if (settings_ == nullptr) return;
  ZXMLItem section(ZString("Section"));
  host_.StoreTimeGraph(
      ZStoreContext{ZStoreContext::kStoring, section.GetOrAddSubItem(ZString(kMetersKey))});
  settings_->StoreSubItem(ZStoreContext{0, &section}, ZString(kMetersKey));
}

void ZModulatorMetersDisplay::SetTimeGraphMode(bool on) {
  if (host_.timeGraphMode->load() == on) return;
  host_.timeGraphMode->store(on);
  mode_->SetState(ZCheckStateRef::Of(on ? 1 : 0));
  host_.UpdateTimeGraphLayout();
  // The view now shown takes the switcher's place (without a style nothing is laid out yet).
  if (frame_->GetStyle() != nullptr) host_.viewSwitcher->RedoLayout();
  // The histories at the graph's width from now on.
  host_.UpdateHistories();
  KeepSettings();
}

void ZModulatorMetersDisplay::OnModeChanged(ZControlEventPayload*) {
  SetTimeGraphMode(mode_->GetState() != 0);
}

void ZModulatorMetersDisplay::Tick() {
  const auto& sources = host_.Sources();
  bool barsMoved = false;
  for (size_t i = 0; i < shown_.size() && i < sources.size(); ++i) {
    const ZMeterSource& source = *sources[i];
    const double level = source.ChannelLevel(0);
    const double position = level < 0.0 ? 0.0 : source.MapDisplay(level);
    if (position != shown_[i]) {
      shown_[i] = position;
      barsMoved = true;
    }
  }
  // The histories at the plot's width; the graph scrolls when one took a value.
  host_.UpdateHistories();
  bool graphMoved = false;
  const auto& meters = host_.GraphMeters();
  for (size_t i = 0; i < meters.size() && i < historyPositions_.size(); ++i) {
    const int32_t position = meters[i]->Layer().historyPosition;
    if (position != historyPositions_[i]) {
      historyPositions_[i] = position;
      graphMoved = true;
    }
  }
  if (barsMoved && bars_->IsVisibleInTree()) bars_->Invalidate();
  if (graphMoved && graph_->IsVisibleInTree()) graph_->Invalidate();
}

bool ZModulatorMetersDisplay::IsAttached() const {
  return std::any_of(feeds_.begin(), feeds_.end(),
                     [](const ZLFOMeterFeed* feed) { return feed->IsAttached(); });
}
