#pragma once
// A parameter owner that records what parameters ask of it.

#include <vector>

#include "plugin/parameters/ZParameter.h"
#include "plugin/parameters/ZParameterOwner.h"

class ZTestOwner : public ZParameterOwner {
 public:
  void AddParameter(ZParameter* parameter) override { parameters.push_back(parameter); }
  void RequestReset() override { ++resets; }
  bool SetRebuildDeferred(bool value) override {
    const bool before = deferred;
    deferred = value;
    return before;
  }
  void RebuildParameters(bool resolveLinks) override {
    ++rebuilds;
    lastResolveLinks = resolveLinks;
  }

  std::vector<ZParameter*> parameters;
  int resets = 0;
  bool deferred = false;
  int rebuilds = 0;
  bool lastResolveLinks = false;
};

// Counts the events a parameter fires.
class ZEventCounter : public ZEventLinks {
 public:
  void Count(ZParameterEvent* event) {
    ++count;
    lastQueued = event->queue != nullptr;
  }
  void Listen(ZEvent<ZParameterEvent>& event) { event.AddListener(this, &ZEventCounter::Count); }

  int count = 0;
  bool lastQueued = false;
};
