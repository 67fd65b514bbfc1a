#include "views/meters/ZMeterGroup.h"

#include <algorithm>
#include <array>

#include "modulation/ZMeterSource.h"
#include "views/meters/ZGraphMeter.h"
#include "views/meters/ZMeters.h"
#include "views/meters/ZValueMeter.h"
#include "widgets/menus/ZMenu.h"

ZMeterGroup::ZMeterGroup() = default;

ZMeterGroup::~ZMeterGroup() = default;

void ZMeterGroup::Build(const ZString& levelName, const ZString& graphName) {
  ownSource_ = std::make_unique<ZGainReductionSource>(2, 1, 1.0f);
  ownLevelMeter_ = std::make_unique<ZLevelMeter>(levelName);
  ownLevelMeter_->source = ownSource_.get();
  ownLevelMeter_->changeEvent.AddListener(this, &ZMeterGroup::OnMeterEvent);
  ownGraphMeter_ = std::make_unique<ZGraphMeter>(graphName);
  ownGraphMeter_->source = ownSource_.get();
  source_ = ownSource_.get();
  levelMeter_ = ownLevelMeter_.get();
  graphMeter_ = ownGraphMeter_.get();
}

void ZMeterGroup::Register(ZMeters& host) {
  if (ownSource_ == nullptr) return;
  host_ = &host;
  host.AddGraphSource(std::move(ownSource_));
  host.AddBarMeter(std::move(ownLevelMeter_));
  host.AddMeter(std::move(ownGraphMeter_));
  gate_.Open();
}

void ZMeterGroup::Detach() noexcept {
  gate_.Close();
  source_ = nullptr;
  levelMeter_ = nullptr;
  graphMeter_ = nullptr;
  host_ = nullptr;
}

void ZMeterGroup::SetVisible(bool on) {
  if (!IsRegistered()) return;
  for (ZMeter* meter : {static_cast<ZMeter*>(levelMeter_), static_cast<ZMeter*>(graphMeter_)}) {
    meter->visible = on;
    meter->visibleDefault = on;
  }
}

void ZMeterGroup::SetColor(uint32_t color) {
  if (!IsRegistered()) return;
  graphMeter_->color = color;
  graphMeter_->colorDefault = color;
}

void ZMeterGroup::SetColorSettable(bool settable) {
  if (IsRegistered()) graphMeter_->colorSettable = settable;
}

void ZMeterGroup::SetTextA(const ZString& text) {
  if (!IsRegistered()) return;
  levelMeter_->textA = text;
  graphMeter_->textA = text;
}

void ZMeterGroup::SetTextB(const ZString& text) {
  if (!IsRegistered()) return;
  levelMeter_->textB = text;
  graphMeter_->textB = text;
}

void ZMeterGroup::SetActive(bool on) {
  if (!IsRegistered()) return;
  levelMeter_->active = on;
  graphMeter_->active = on;
}

bool ZMeterGroup::ShouldFeed() const {
  return host_->ShouldFeedSource(*levelMeter_) || host_->ShouldFeedMeter(*graphMeter_);
}

void ZMeterGroup::FeedChannel(int32_t channel, const float* data, int32_t count) {
  const ZFeedGate::Use use(gate_);
  if (use && ShouldFeed()) source_->FeedChannel(channel, data, count);
}

void ZMeterGroup::FeedConstant(int32_t channel, float value, int32_t count) {
  if (count <= 0) return;
  const ZFeedGate::Use use(gate_);
  if (!use || !ShouldFeed()) return;
  std::array<float, kConstantChunk> buffer;
  buffer.fill(value);
  for (int32_t done = 0; done < count; done += kConstantChunk)
    source_->FeedChannel(channel, buffer.data(), std::min(kConstantChunk, count - done));
}

void ZMeterGroup::FeedBlock(const float* const* channels, int32_t count, int32_t channelCount) {
  const ZFeedGate::Use use(gate_);
  if (use && ShouldFeed())
    source_->ProcessBlock(channels, count, std::min(channelCount, host_->maximumChannels));
}

void ZMeterGroup::AddMenuItems(ZMenu& menu) {
  if (IsRegistered()) levelMeter_->AddMenuItems(menu);
}

bool ZMeterGroup::OnMenuCommand(ZMenu* menu, int32_t command) {
  return IsRegistered() && levelMeter_->OnMenuCommand(menu, command);
}

void ZMeterGroup::OnMeterEvent(ZControlEventPayload* payload) {
  if (payload == nullptr || payload->control == nullptr || levelMeter_ == nullptr) return;
  menuControl_ = payload->control;
  menu_ = std::make_unique<ZMenu>(menuControl_);
  levelMeter_->AddMenuItems(*menu_);
  if (menu_->GetCount() == 0) return;
  const int32_t result = menu_->ShowModal();
  OnMenuClosed(result == ZMenu::kChosen ? menu_->chosenCommand : -1);
}

void ZMeterGroup::OnMenuClosed(int32_t command) {
  if (levelMeter_ != nullptr && command >= 0) levelMeter_->OnMenuCommand(menu_.get(), command);
  menu_.reset();
  menuControl_ = nullptr;
}
