#pragma once
// Mutes a plug-in's host automation for a scope: while its load counter is above 0, host value
// changes are ignored and edits are not sent to the host.

#include "plugin/base/ZAudioPluginBase.h"

class ZAutomationMuteGuard {
 public:
  explicit ZAutomationMuteGuard(ZAudioPluginBase& plugin) : plugin_(plugin) {
    plugin_.LoadCounter().fetch_add(1);
  }
  ZAutomationMuteGuard(const ZAutomationMuteGuard&) = delete;
  ZAutomationMuteGuard& operator=(const ZAutomationMuteGuard&) = delete;
  // Never lowers the counter below 0.
  ~ZAutomationMuteGuard() { plugin_.LowerLoadCounter(); }

 private:
  ZAudioPluginBase& plugin_;
};
