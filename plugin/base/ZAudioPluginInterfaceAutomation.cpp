// The host interface's automation towards the host and the host state.

#include "core/ZException.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostState.h"

void ZAudioPluginInterface::SendAutomation(int32_t index, double value) {
  if (plugin_ == nullptr || index < 0 || index >= plugin_->GetHostParameterCount()) return;
  plugin_->LoadCounter().fetch_add(1);
  try {
    BeginGesture(index);
    SetParameterAutomated(index, value);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::SendAutomation");
  }
  plugin_->LowerLoadCounter();
}

ZString ZAudioPluginInterface::GetStateRootName() const {
  return ZHostState::MakeRootName(plugin_ != nullptr ? plugin_->GetHostName() : ZString());
}

void ZAudioPluginInterface::SaveState(ZStream& stream) {
  if (plugin_ == nullptr) return;
  ZAudioPluginBase& plugin = *plugin_;
  ZHostState::Save(stream, plugin.GetHostName(),
                   [&plugin](ZStoreContext& context) { plugin.StoreLock(context, true, true); });
}

bool ZAudioPluginInterface::LoadState(const void* data, int64_t size) {
  if (plugin_ == nullptr) return false;
  ZAudioPluginBase& plugin = *plugin_;
  return ZHostState::Load(
      data, size, plugin.GetHostName(),
      [&plugin](ZStoreContext& context) { plugin.StoreLock(context, true, true); },
      plugin.RestoresFailedLoad());
}
