#include "editor/rack/ZModulatorMetersDisplay.h"

#include <algorithm>
#include <array>
#include <utility>

#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZControl.h"
#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"
#include "views/meters/ZGraphMeter.h"
#include "views/meters/ZMeterGraphView.h"

namespace {

// Per bar.
constexpr ZPoint kBarsSize{240, 16};
constexpr int32_t kBarColor = 2;
// The time graph under the bars.
constexpr int32_t kMeterHistoryHeight = 64;
// The curves of the level, the value and the output (then again).
constexpr std::array<uint32_t, 3> kMeterCurveColors{0xFF40A0FFu, 0xFFFFB040u, 0xFF60E060u};

}  // namespace

// One horizontal bar per meter, and under them the time graph of the meters' histories.
class ZModulatorMetersDisplay::Bars : public ZControl, public ZMeterGraphView {
 public:
  Bars(ZControl* parent, const ZString& title, const std::vector<double>& shown)
      : ZControl(parent, ZString("Meters2")), shown_(shown) {
    titleText = title;
    minClientSize = {kBarsSize.x, BarsHeight() + kMeterHistoryHeight};
    SetFlag(ZControlFlag::Visible, true);
  }
  ~Bars() override = default;

  ZRect PlotRect() const override {
    return {clientRect.x1, clientRect.y1 + BarsHeight(), clientRect.x2, clientRect.y2};
  }
  uint32_t StyleColor(int32_t index) const override {
    return const_cast<Bars*>(this)->GetColor(index);
  }
  // The meters' positions are 0..1 already: no axes.
  void SetVerticalAxis(int32_t, bool, double, double, ZAxisText) override {}
  void Invalidate() override { ZControl::Invalidate(); }

  void Paint(ZDrawer& drawer) override {
    ZControl::Paint(drawer);
    const int32_t width = clientRect.x2 - clientRect.x1 + 1;
    const auto meters = static_cast<int32_t>(shown_.size());
    const int32_t row = kBarsSize.y;
    for (int32_t i = 0; i < meters; ++i) {
      const double position = std::clamp(shown_[static_cast<size_t>(i)], 0.0, 1.0);
      const int32_t length = static_cast<int32_t>(position * width);
      if (length <= 0) continue;
      const int32_t top = clientRect.y1 + i * row;
      ZRect bar{clientRect.x1, top, clientRect.x1 + length - 1, top + row - 2};
      drawer.FillRectangle(bar, GetColor(kBarColor), ZBlendModes::AlphaBlend);
    }
    PaintLayers(drawer);
  }

 private:
  int32_t BarsHeight() const {
    return kBarsSize.y * std::max(static_cast<int32_t>(shown_.size()), 1);
  }

  const std::vector<double>& shown_;
};

ZModulatorMetersDisplay::ZModulatorMetersDisplay(ZControl& slot, std::vector<ZLFOMeterFeed*> feeds,
                                                 const ZString& title, double sampleRate)
    : feeds_(std::move(feeds)), shown_(feeds_.size(), 0.0) {
  view_ = new Bars(&slot, title, shown_);  // a child: the slot owns it
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*view_);
  host_.name = ZString("Meters2");
  host_.Prepare(2, sampleRate > 0.0 ? sampleRate : 48000.0);
  // The bars and the time graph below keep the feeds alive.
  host_.keepAlive = std::make_unique<ZEventLinks>();
  host_.editorPresent.store(true);
  for (ZLFOMeterFeed* feed : feeds_) feed->Attach(host_);
  // A curve per source in the time graph; the host owns the meters.
  host_.timeGraph = view_;
  for (const std::unique_ptr<ZMeterSource>& source : host_.Sources()) {
    auto meter = std::make_unique<ZGraphMeter>(host_.name);
    meter->source = source.get();
    meter->color = meter->colorDefault =
        kMeterCurveColors[host_.GraphMeters().size() % kMeterCurveColors.size()];
    meter->ApplyCurveSettings();
    meter->AttachToGraph(*view_);
    host_.AddMeter(std::move(meter));
  }
  historyPositions_.assign(host_.GraphMeters().size(), -1);
}

ZModulatorMetersDisplay::~ZModulatorMetersDisplay() {
  host_.editorPresent.store(false);
  for (ZLFOMeterFeed* feed : feeds_) feed->Detach();
}

ZControl& ZModulatorMetersDisplay::View() const { return *view_; }

void ZModulatorMetersDisplay::Tick() {
  const auto& sources = host_.Sources();
  bool moved = false;
  for (size_t i = 0; i < shown_.size() && i < sources.size(); ++i) {
    const ZMeterSource& source = *sources[i];
    const double level = source.ChannelLevel(0);
    const double position = level < 0.0 ? 0.0 : source.MapDisplay(level);
    if (position != shown_[i]) {
      shown_[i] = position;
      moved = true;
    }
  }
  // The histories at the plot's width; the graph scrolls when one took a value.
  host_.UpdateHistories();
  const auto& meters = host_.GraphMeters();
  for (size_t i = 0; i < meters.size() && i < historyPositions_.size(); ++i) {
    const int32_t position = meters[i]->Layer().historyPosition;
    if (position != historyPositions_[i]) {
      historyPositions_[i] = position;
      moved = true;
    }
  }
  if (moved) view_->Invalidate();
}

bool ZModulatorMetersDisplay::IsAttached() const {
  return std::any_of(feeds_.begin(), feeds_.end(),
                     [](const ZLFOMeterFeed* feed) { return feed->IsAttached(); });
}
