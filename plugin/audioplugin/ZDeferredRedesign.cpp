#include "plugin/audioplugin/ZDeferredRedesign.h"

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "plugin/base/ZAudioPluginBase.h"

void ZDeferredRedesign::Request(uint32_t reasons) {
  // Marked first either way: what waited already comes along, so nothing is served out of turn.
  Defer(reasons);
  if (!ZAudioThreadScope::OnAudioThread(owner_.GetBlockThread())) RunPending();
}

void ZDeferredRedesign::Arm() {
  if (!IsRunning()) Start(kPeriodMs);
}

void ZDeferredRedesign::RunPending() {
  const uint32_t reasons = pending_.exchange(0, std::memory_order_acq_rel);
  if (reasons == 0) return;
  try {
    if (!redesign_(reasons)) pending_.fetch_or(reasons, std::memory_order_acq_rel);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZDeferredRedesign::RunPending");
  }
}
