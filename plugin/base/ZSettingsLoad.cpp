#include "plugin/base/ZSettingsLoad.h"

#include <exception>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZLoadCounterRaise.h"
#include "plugin/base/ZUndoHistory.h"

namespace {

ZAudioPluginBase& TopPlugin(ZAudioPluginBase& plugin) {
  ZAudioPluginBase* top = &plugin;
  while (top->GetParent() != nullptr) top = top->GetParent();
  return *top;
}

// Runs the body under the plug-in's locks; a body that throws is put back before its error
// passes on. A rollback that fails too is reported: the load's own error is the one to tell.
void RunLocked(ZAudioPluginBase& plugin, const ZSettingsLoad::Body& load,
               const ZSettingsLoad::Body& rollback) {
  const ZLockGuard list(plugin.GetParameterListLock(), true, true);
  const ZLockGuard processing(plugin.GetProcessingLock(), true, true);
  const ZLockGuard automation(plugin.GetAutomationLock(), true, true);
  try {
    load();
  } catch (...) {
    if (rollback) {
      try {
        rollback();
      } catch (...) {
        ZReportSystemException("ZSettingsLoad::Rollback");
      }
    }
    throw;
  }
}

}  // namespace

ZSettingsLoad::ZSettingsLoad(ZAudioPluginBase& plugin, uint8_t steps)
    : plugin_(plugin), top_(TopPlugin(plugin)), steps_(steps) {
  if ((steps_ & kUndoStep) != 0) top_.UndoStoreSettings((steps_ & kNoMerge) != 0);
}

void ZSettingsLoad::Run(const Body& load, const Body& rollback) {
  std::exception_ptr failure;
  {
    const ZUndoSuspension suspension(top_.GetUndoHistory());
    const ZLoadCounterRaise loading(plugin_);
    try {
      RunLocked(plugin_, load, rollback);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure == nullptr && (steps_ & kClearHistory) != 0) top_.ClearUndoHistory();
  }
  if (failure != nullptr) std::rethrow_exception(failure);
  if ((steps_ & kSettingsHooks) != 0) {
    plugin_.OnSettingsLoaded();
    plugin_.RefreshEditorIfPending();
  }
  if ((steps_ & kSendValues) != 0) plugin_.SendAllAutomation();
  if ((steps_ & kPresetChanged) != 0 && plugin_.GetParent() == nullptr)
    if (ZAudioPluginInterface* host = plugin_.GetHostInterface()) host->NotifyPresetChanged();
}
