#include "views/meters/ZValueMeter.h"

#include <algorithm>

#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLineLayout.h"
#include "modulation/ZMeterSource.h"
#include "platform/WindowServices.h"
#include "views/meters/ZMeters.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZStatic.h"
#include "widgets/editors/ZMeterBar.h"

namespace {

constexpr int32_t kCaptionFlags = 24;
constexpr double kMarkerWidth = 1e-5;
// Levels at the top of a level meter: above 1, so that the range left is empty.
constexpr double kLevelTop = 1.01;

const ZMeterDisplaySettings& DisplayOf(const ZMeters* host) {
  static const ZMeterDisplaySettings defaults;
  return host != nullptr ? host->display : defaults;
}

void ShowText(ZCaptionControl& control, const ZString& text) {
  control.SetCaption(ZCaptionRef::FromString(text, kCaptionFlags));
}

}  // namespace

// ---- ZMeterRange ----

ZMeterRange::ZMeterRange(bool threeZones)
    : segment(threeZones ? std::make_unique<ZMeterSegment3>() : std::make_unique<ZMeterSegment>()) {
  segment->BindStart(&lower);
  segment->BindEnd(&upper);
  if (threeZones) {
    SetColors({1, 1, 2});
    segment->thresholds[0] = 1.0 / 3.0;
    segment->thresholds[1] = 2.0 / 3.0;
  } else {
    SetColors({1, 2});
    segment->thresholds[0] = 0.5;
  }
}

void ZMeterRange::Set(double from, double to) noexcept {
  if (Lower() != from) {
    lower.store(from, std::memory_order_relaxed);
    changed = true;
  }
  if (Upper() != to) {
    upper.store(to, std::memory_order_relaxed);
    changed = true;
  }
}

void ZMeterRange::SetColors(std::initializer_list<int32_t> indices) noexcept {
  int32_t i = 0;
  for (const int32_t index : indices) segment->parts[i++] = {index, 0xFFFFFF};
}

// ---- ZValueMeter ----

ZValueMeter::ZValueMeter(const ZString& meterName) : ZBarMeter(meterName) {}

ZValueMeter::~ZValueMeter() { ReleaseControls(); }

void ZValueMeter::ReleaseControls() noexcept {
  for (ZMeterBar* bar : controls_) bar->segments.clear();
  controls_.clear();
  panel_ = nullptr;
  valueButton_ = nullptr;
}

void ZValueMeter::OnPanelDestroyed(ZControlEventPayload*) {
  // The control tree goes first: its bars must not be touched again.
  controls_.clear();
  panel_ = nullptr;
  valueButton_ = nullptr;
}

ZMeterBar* ZValueMeter::ChannelControl(int32_t channel) const {
  return channel >= 0 && Index(channel) < controls_.size() ? controls_[Index(channel)] : nullptr;
}

ZControl* ZValueMeter::CreateControl(ZControl* parent) {
  ReleaseControls();
  panel_ = new ZPanel(parent, name, false);  // owned by parent
  panel_->destructionEvent.AddListener(this, &ZValueMeter::OnPanelDestroyed);
  BuildControl();
  return panel_;
}

void ZValueMeter::BuildControl() {
  const ZMeterDisplaySettings& display = DisplayOf(host);
  const bool horizontal = (display.flags & ZMeterDisplaySettings::kHorizontal) != 0;
  const bool perChannelText = (display.flags & ZMeterDisplaySettings::kChannelTexts) != 0;
  const int32_t n =
      source != nullptr && source->GetShownChannels() == 1
          ? 1
          : std::max(host != nullptr ? host->maximumChannels : ZMeters::kMaximumChannels, 0);
  if (!name.IsEmpty()) {
    auto* title =
        new ZStatic(panel_, ZString("name"), ZCaptionRef::FromString(name, kCaptionFlags), false);
    title->SetFontIndex(display.titleFont);
    if (horizontal) title->minClientSize.x = display.titleWidth;
    auto* side = new ZSideLayout(*panel_, horizontal ? ZSideLayout::kLeft : ZSideLayout::kTop);
    side->Attach(*title);
  }
  if ((display.flags & ZMeterDisplaySettings::kValueText) != 0 && (n < 2 || !perChannelText)) {
    valueButton_ = new ZButton(panel_, ZString("Content"), ZCaptionRef::FromText(" ", kCaptionFlags),
                               ZClickHandler(this, &ZValueMeter::OnValueClicked));
    valueButton_->SetFontIndex(display.valueFont);
    valueButton_->minClientSize = {display.valueWidth, 16};
    if (!horizontal) valueButton_->layoutRatio.x = 100;
    ForwardContextMenu(*valueButton_);
    auto* side = new ZSideLayout(*panel_, horizontal ? ZSideLayout::kLeft : ZSideLayout::kBottom);
    side->Attach(*valueButton_);
  }
  // Bars of horizontal meters stack in a column, vertical ones stand in a row.
  auto* row = new ZStackLayout(*panel_, horizontal ? 1 : 0);
  const size_t count = static_cast<size_t>(n);
  const auto resize = [count](Items& items, bool threeZones) {
    items.resize(count);
    for (std::unique_ptr<ZMeterRange>& item : items)
      if (item == nullptr) item = std::make_unique<ZMeterRange>(threeZones);
  };
  if (barLayer1) {
    resize(a_, false);
    resize(b_, false);
  }
  if (barLayer2) {
    resize(c_, true);
    resize(d_, true);
  }
  controls_.assign(count, nullptr);
  const bool ownText = n > 1 && perChannelText;
  for (int32_t c = 0; c < n; ++c) {
    ZString id("Channel");
    id.Append(ZString::FromInteger(c, 10, 0, u'0'));
    auto* bar = new ZMeterBar(panel_, id, ownText, horizontal,
                              display.valueFont, display.valueWidth, 16);
    bar->orientation = horizontal ? ZMeterBar::kHorizontal : ZMeterBar::kVertical;
    if (ownText) bar->clickEvent.AddListener(this, &ZValueMeter::OnValueClicked);
    ForwardContextMenu(*bar);
    bar->SetVisible(c < channelCount);
    if (barLayer1) {
      bar->segments.push_back(a_[Index(c)]->segment.get());
      bar->segments.push_back(b_[Index(c)]->segment.get());
    }
    if (barLayer2) {
      c_[Index(c)]->SetColors({1, 3, 2});
      d_[Index(c)]->SetColors({1, 3, 2});
      bar->segments.push_back(c_[Index(c)]->segment.get());
      bar->segments.push_back(d_[Index(c)]->segment.get());
    }
    row->Attach(*bar);
    controls_[Index(c)] = bar;
  }
}

void ZValueMeter::UpdateLayout() {
  if (panel_ == nullptr) return;
  panel_->SetVisible(active);
  const int32_t shown = source != nullptr ? source->GetShownChannels() : 0;
  const int32_t ratio = std::max(50 * std::min(shown, channelCount), 100);
  if ((DisplayOf(host).flags & ZMeterDisplaySettings::kHorizontal) != 0)
    panel_->layoutRatio.y = ratio;
  else
    panel_->layoutRatio.x = ratio;
  for (size_t c = 0; c < controls_.size(); ++c)
    controls_[c]->SetVisible(static_cast<int32_t>(c) < channelCount);
}

void ZValueMeter::OnValueClicked(ZClickEventPayload* payload) {
  const ZControl* control = payload != nullptr ? payload->control : nullptr;
  const bool ctrl = control != nullptr && (control->GetModifierKeys() & platform::kModCtrl) != 0;
  if (ctrl || host == nullptr)
    ResetSource();
  else
    host->Reset();
}

ZString ZValueMeter::ValueText(double peak, double maximum) const {
  const bool decibels = (DisplayOf(host).flags & ZMeterDisplaySettings::kDecibelTexts) != 0;
  return FormatValue(displayMaximum ? maximum : peak, decibels);
}

void ZValueMeter::Update() {
  if (source == nullptr) return;
  const int32_t s = source->GetShownChannels();
  if (s < 1) return;
  const auto map = [this](double x) { return TransformValue(source->MapDisplay(x)); };
  if (s == 1) SetValues(0, map(source->Level()), map(source->Peak()));
  const uint8_t flags = DisplayOf(host).flags;
  if ((flags & ZMeterDisplaySettings::kValueText) != 0 && valueButton_ != nullptr)
    ShowText(*valueButton_, ValueText(source->Peak(), source->Maximum()));
  if (s < 2) return;
  for (int32_t c = 0; c < channelCount; ++c)
    SetValues(c, map(source->ChannelLevel(c)), map(source->ChannelPeak(c)));
  if ((flags & ZMeterDisplaySettings::kChannelTexts) == 0) return;
  for (size_t c = 0; c < controls_.size(); ++c) {
    ZButton* text = controls_[c]->ValueButton();
    const int32_t channel = static_cast<int32_t>(c);
    if (text != nullptr)
      ShowText(*text, ValueText(source->ChannelPeak(channel), source->ChannelMaximum(channel)));
  }
}

void ZValueMeter::ApplySplits(int32_t c) {
  for (ZMeterRange* item : {A(c), B(c)})
    if (barLayer1 && item != nullptr) item->segment->thresholds[0] = split2;
  for (ZMeterRange* item : {C(c), D(c)}) {
    if (barLayer2 && item != nullptr) {
      item->segment->thresholds[0] = split1;
      item->segment->thresholds[1] = split2;
    }
  }
}

void ZValueMeter::SetValues(int32_t c, double level, double peak) {
  ApplySplits(c);
  if (ZMeterRange* a = A(c)) a->Set(a->Lower(), level);
  if (ZMeterRange* item = C(c)) item->Set(item->Lower(), level);
  if (ZMeterRange* b = B(c)) b->Set(peak, peak + kMarkerWidth);
  if (ZMeterRange* d = D(c)) d->Set(peak, peak + kMarkerWidth);
}

// ---- ZLevelMeter ----

ZLevelMeter::ZLevelMeter(const ZString& meterName) : ZValueMeter(meterName) {
  split1 = 0.25;
  split2 = 0.5;
}

void ZLevelMeter::SetValues(int32_t c, double level, double peak) {
  ApplySplits(c);
  if (level + 1e-10 >= 1.0) level = kLevelTop;
  if (peak + 1e-10 >= 1.0) peak = kLevelTop;
  if (ZMeterRange* a = A(c)) {
    a->SetColors({2, 1});
    a->Set(level, kLevelTop);
  }
  if (ZMeterRange* item = C(c)) {
    item->SetColors({2, 4, 1});
    item->Set(level, kLevelTop);
  }
  if (ZMeterRange* b = B(c)) {
    b->SetColors({2, 1});
    b->Set(peak, peak + kMarkerWidth);
  }
  if (ZMeterRange* d = D(c)) {
    d->SetColors({2, 4, 1});
    d->Set(peak, peak + kMarkerWidth);
  }
}
