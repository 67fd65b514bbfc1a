#include "views/meters/ZMeterPairFeed.h"

#include "views/meters/ZGraphMeter.h"
#include "views/meters/ZValueMeter.h"

void ZMeterPairFeed::Create(const ZString& name, const ZString& secondName) {
  pair_.Build(name, secondName);
  ZGraphMeter& second = *pair_.GraphMeter();
  second.fillAlpha = 0.5f;
  second.lineAlpha = 1.0f;
  second.lineWidth = 1;
}

void ZMeterPairFeed::Attach(ZMeters& host) { pair_.Register(host); }

void ZMeterPairFeed::Detach() noexcept { pair_.Detach(); }

void ZMeterPairFeed::SetEnabled(bool enabled) {
  pair_.SetActive(enabled);
  pair_.SetVisible(enabled);
}

void ZMeterPairFeed::SetSecondMeterPair(int32_t value) {
  if (!IsAttached()) return;
  pair_.GraphMeter()->lineWidth = value;
  pair_.GraphMeter()->markerSize = value;
}

void ZMeterPairFeed::SetSecondMeterValue(int32_t value) {
  if (IsAttached()) pair_.GraphMeter()->markerSize = value;
}

void ZMeterPairFeed::SetCaption(const ZString& text) { pair_.SetTextA(text); }

void ZMeterPairFeed::SetSecondCaption(const ZString& text) { pair_.SetTextB(text); }

void ZMeterPairFeed::Feed(int32_t channel, const float* data, int32_t count) {
  pair_.FeedChannel(channel, data, count);
}

void ZMeterPairFeed::FeedConstant(int32_t channel, double value, int32_t count) {
  pair_.FeedConstant(channel, static_cast<float>(value), count);
}

void ZMeterPairFeed::FeedLimited(const float* const* channels, int32_t count,
                                 int32_t channelCount) {
  pair_.FeedBlock(channels, count, channelCount);
}

void ZMeterPairFeed::AddMenuItems(ZMenu& menu) { pair_.AddMenuItems(menu); }

bool ZMeterPairFeed::OnMenuCommand(int32_t command) {
  return pair_.OnMenuCommand(nullptr, command);
}

void ZMeterPairFeed::SetOption(int32_t value) {
  if (!IsAttached()) return;
  pair_.LevelMeter()->SetChannelCount(value);
  pair_.GraphMeter()->SetChannelCount(value);
}
