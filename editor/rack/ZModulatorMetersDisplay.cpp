#include "editor/rack/ZModulatorMetersDisplay.h"

#include <algorithm>
#include <utility>

#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZControl.h"
#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"

namespace {

// Per bar.
constexpr ZPoint kBarsSize{240, 16};
constexpr int32_t kBarColor = 2;

}  // namespace

// Three horizontal bars, one per meter.
class ZModulatorMetersDisplay::Bars : public ZControl {
 public:
  Bars(ZControl* parent, const ZString& title, const std::vector<double>& shown)
      : ZControl(parent, ZString("Meters2")), shown_(shown) {
    titleText = title;
    minClientSize = {kBarsSize.x, kBarsSize.y * std::max(static_cast<int32_t>(shown.size()), 1)};
    SetFlag(ZControlFlag::Visible, true);
  }
  void Paint(ZDrawer& drawer) override {
    ZControl::Paint(drawer);
    const int32_t width = clientRect.x2 - clientRect.x1 + 1;
    const auto meters = static_cast<int32_t>(shown_.size());
    if (meters == 0) return;
    const int32_t row = (clientRect.y2 - clientRect.y1 + 1) / meters;
    for (int32_t i = 0; i < meters; ++i) {
      const double position = std::clamp(shown_[static_cast<size_t>(i)], 0.0, 1.0);
      const int32_t length = static_cast<int32_t>(position * width);
      if (length <= 0 || row <= 1) continue;
      const int32_t top = clientRect.y1 + i * row;
      ZRect bar{clientRect.x1, top, clientRect.x1 + length - 1, top + row - 2};
      drawer.FillRectangle(bar, GetColor(kBarColor), ZBlendModes::AlphaBlend);
    }
  }

 private:
  const std::vector<double>& shown_;
};

ZModulatorMetersDisplay::ZModulatorMetersDisplay(ZControl& slot, std::vector<ZLFOMeterFeed*> feeds,
                                                 const ZString& title, double sampleRate)
    : feeds_(std::move(feeds)), shown_(feeds_.size(), 0.0) {
  view_ = new Bars(&slot, title, shown_);  // a child: the slot owns it
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*view_);
  host_.name = ZString("Meters2");
  host_.Prepare(2, sampleRate > 0.0 ? sampleRate : 48000.0);
  // No time graph: the bars keep the feeds alive.
  host_.keepAlive = std::make_unique<ZEventLinks>();
  host_.editorPresent.store(true);
  for (ZLFOMeterFeed* feed : feeds_) feed->Attach(host_);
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
  if (moved) view_->Invalidate();
}

bool ZModulatorMetersDisplay::IsAttached() const {
  return std::any_of(feeds_.begin(), feeds_.end(),
                     [](const ZLFOMeterFeed* feed) { return feed->IsAttached(); });
}
