#pragma once
// ZMeterPairFeed: a level meter and a time-graph meter of one source, as a module holds them:
// built with Create, handed to a meter host at Attach (which owns them from then on) and fed
// only while the host wants data.
//
// Threads: the feeds [audio thread]; everything else [GUI thread].

#include "modulation/ZAbstractHelper.h"
#include "views/meters/ZMeterGroup.h"

class ZMeterPairFeed : public ZAbstractHelper {
 public:
  void Create(const ZString& name, const ZString& secondName) override;
  void Attach(ZMeters& host) override;
  void Detach() noexcept override;
  bool IsAttached() const noexcept { return pair_.IsRegistered(); }
  // Both meters shown (active and visible) or not.
  void SetEnabled(bool enabled) override;
  // The second meter's line width and marker size.
  void SetSecondMeterPair(int32_t value) override;
  // The second meter's marker size.
  void SetSecondMeterValue(int32_t value) override;
  void SetCaption(const ZString& text) override;
  void SetSecondCaption(const ZString& text) override;
  void Feed(int32_t channel, const float* data, int32_t count) override;
  // In pieces of 64 samples from a buffer on the stack.
  void FeedConstant(int32_t channel, double value, int32_t count) override;
  // At most the host's shown channel limit.
  void FeedLimited(const float* const* channels, int32_t count, int32_t channelCount) override;
  void AddMenuItems(ZMenu& menu) override;
  bool OnMenuCommand(int32_t command) override;
  // The channel count of both meters.
  void SetOption(int32_t value);

  const ZMeterGroup& Pair() const noexcept { return pair_; }

 private:
  ZMeterGroup pair_;
};
