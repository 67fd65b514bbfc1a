#pragma once
// A modulation part that has no links, no parameters and no state: tests derive the behaviour
// they look at from it.

#include "plugin/audioplugin/ZPluginModulationParts.h"

class ZIdleModulationPart : public ZPluginModulationPart {
 public:
  void Setup() override {}
  void AddHostParameters(int32_t) override {}
  bool RefreshHostParameters() override { return false; }
  void ClearLinks() override {}
  void ResolveTargets() override {}
  bool Drives(const ZParameterBase*) const override { return false; }
  void Reset() override {}
};
