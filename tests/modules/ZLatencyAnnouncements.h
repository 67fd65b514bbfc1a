#pragma once
// A listener that counts a module's latency announcements (its LatencyChanged event).

#include "core/ZEvent.h"
#include "plugin/base/ZAudioPluginBase.h"

struct LatencyAnnouncements : ZEventLinks {
  void On(ZPluginEvent*) { ++count; }
  int count = 0;
};
