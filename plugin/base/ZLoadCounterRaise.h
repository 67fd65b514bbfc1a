#pragma once
// Raises a plug-in's load counter for a scope, so that host echoes of what the plug-in itself
// sends or loads meanwhile are ignored; lowering never leaves the counter below 0.

#include "plugin/base/ZAudioPluginBase.h"

class ZLoadCounterRaise {
 public:
  explicit ZLoadCounterRaise(ZAudioPluginBase& plugin) : plugin_(plugin) {
    plugin_.LoadCounter().fetch_add(1);
  }
  ~ZLoadCounterRaise() { plugin_.LowerLoadCounter(); }
  ZLoadCounterRaise(const ZLoadCounterRaise&) = delete;
  ZLoadCounterRaise& operator=(const ZLoadCounterRaise&) = delete;

 private:
  ZAudioPluginBase& plugin_;
};
