#pragma once
// ZAbstractHelper: a display helper that a module holds by pointer and feeds from its
// processing, while the editor attaches it to a meter host and detaches it again. Until it is
// attached every operation does nothing, so a module may feed before its editor exists.
//
// Threads: the feeds [audio thread]; everything else [GUI thread].

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"

class ZMenu;
class ZMeters;

class ZAbstractHelper : public ZEventLinks {
 public:
  ~ZAbstractHelper() override = default;

  virtual void Create(const ZString& name, const ZString& secondName) = 0;
  virtual void Attach(ZMeters& host) = 0;
  virtual void Detach() noexcept = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetSecondMeterPair(int32_t) {}
  virtual void SetSecondMeterValue(int32_t) {}
  virtual void SetCaption(const ZString& text) = 0;
  virtual void SetSecondCaption(const ZString& text) = 0;
  virtual void Feed(int32_t channel, const float* data, int32_t count) = 0;
  virtual void FeedConstant(int32_t channel, double value, int32_t count) = 0;
  virtual void FeedLimited(const float* const* channels, int32_t count, int32_t channelCount) = 0;
  virtual void AddMenuItems(ZMenu&) {}
  virtual bool OnMenuCommand(int32_t) { return false; }

 protected:
  ZAbstractHelper() = default;
};
