#include "plugin/base/ZPluginAutomationLink.h"

#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostParameterEntry.h"

ZPluginAutomationLink::ZPluginAutomationLink(ZAudioPluginBase& plugin)
    : plugin_(plugin), undo_(*this), automation_(*this) {}

void ZPluginAutomationLink::SetUndoButtons(ZParameterControl* undo, ZParameterControl* redo) {
  undoButton_ = undo;
  redoButton_ = redo;
  undo_.UpdateButtons();
}

ZLockable& ZPluginAutomationLink::GetParameterListLock() { return plugin_.GetParameterListLock(); }
ZLockable& ZPluginAutomationLink::GetProcessingLock() { return plugin_.GetProcessingLock(); }
ZLockable& ZPluginAutomationLink::GetAutomationLock() { return plugin_.GetAutomationLock(); }

int32_t ZPluginAutomationLink::GetHostListCount() const { return plugin_.GetParameterEntryCount(); }

ZParameterBase* ZPluginAutomationLink::GetHostListParameter(int32_t index) const {
  if (index < 0 || index >= plugin_.GetParameterEntryCount()) return nullptr;
  return plugin_.GetParameterEntry(index).GetParameter();
}

int32_t ZPluginAutomationLink::GetHostParameterCount() const {
  return plugin_.GetHostParameterCount();
}

bool ZPluginAutomationLink::HasHostInterface() const {
  return plugin_.GetHostInterface() != nullptr;
}

void ZPluginAutomationLink::RequestHostTick() noexcept {
  if (ZAudioPluginInterface* host = plugin_.GetHostInterface()) host->RequestTick();
}

bool ZPluginAutomationLink::ForwardHostChange(int32_t index, int32_t offset, double value) {
  ZParameter* parameter = plugin_.GetParameterEntry(index).GetParameter();
  auto* owner = dynamic_cast<ZAudioPluginBase*>(parameter->GetOwner());
  if (owner == nullptr || owner == &plugin_) return false;
  const int32_t ownIndex = owner->FindParameterIndexByObject(parameter);
  if (ownIndex >= 0) owner->SetParameterFromHost(offset, ownIndex, value);
  return true;
}

bool ZPluginAutomationLink::IsAsleep() const { return plugin_.IsAsleep(); }

bool ZPluginAutomationLink::HasImmediateHostChanges() const {
  return (plugin_.GetPluginFlags() & ZAudioPluginBase::kImmediateHostChanges) != 0;
}

int64_t ZPluginAutomationLink::GetLastBlockTime() const { return plugin_.GetLastBlockTime(); }

int32_t ZPluginAutomationLink::GetEditDelay() const { return plugin_.GetEditDelay(); }

void ZPluginAutomationLink::SendMIDIThrough(int32_t offset, uint32_t message) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(message), static_cast<uint8_t>(message >> 8),
                            static_cast<uint8_t>(message >> 16),
                            static_cast<uint8_t>(message >> 24)};
  plugin_.SendMIDIEvent(offset, bytes);
}

int32_t ZPluginAutomationLink::GetUndoParameterCount() const {
  return plugin_.GetParameterEntryCount();
}

double ZPluginAutomationLink::GetUndoParameterValue(int32_t index) const {
  return plugin_.GetParameterEntry(index).GetParameter()->GetNormalized();
}

void ZPluginAutomationLink::ApplyUndoParameter(int32_t index, double value) {
  ZAudioPluginBase::Parameter& entry = plugin_.GetParameterEntry(index);
  entry.SetLastValue(value);
  ZParameter* parameter = entry.GetParameter();
  if (parameter->SetNormalized(value)) parameter->Changed(value);
  if (ZAudioPluginInterface* host = plugin_.GetHostInterface()) host->SendAutomation(index, value);
}

void ZPluginAutomationLink::StoreUndoSettings(ZXMLItem& document) {
  ZStoreContext context;
  context.flags = ZStoreContext::kStoring;
  context.item = &document;
  plugin_.Store(context);
}

void ZPluginAutomationLink::LoadUndoSettings(ZXMLItem& document) {
  ZStoreContext context;
  context.item = &document;
  {
    const ZLockGuard processing(plugin_.GetProcessingLock(), true, true);
    const ZLockGuard automation(plugin_.GetAutomationLock(), true, true);
    plugin_.Store(context);
  }
  plugin_.RefreshEditorIfPending();
}

void ZPluginAutomationLink::OnUndoSettingsRecorded() {
  for (int32_t i = 0; i < plugin_.GetParameterEntryCount(); ++i) {
    ZAudioPluginBase::Parameter& entry = plugin_.GetParameterEntry(i);
    entry.SetLastValue(entry.GetParameter()->GetNormalized());
  }
}

void ZPluginAutomationLink::OnUndoAvailabilityChanged(bool undoAvailable, bool redoAvailable) {
  if (undoButton_ != nullptr) undoButton_->SetEnabled(undoAvailable);
  if (redoButton_ != nullptr) redoButton_->SetEnabled(redoAvailable);
}
