#pragma once

// Joins a plug-in to its automation and undo parts: the plug-in's locks, host parameter list and
// settings as those parts need them, and the editor's undo and redo buttons.

#include "plugin/base/ZPluginAutomation.h"
#include "plugin/base/ZUndoHistory.h"

class ZAudioPluginBase;
class ZParameterControl;

class ZPluginAutomationLink final : public ZAutomationOwner, public ZUndoTarget {
 public:
  explicit ZPluginAutomationLink(ZAudioPluginBase& plugin);
  ZPluginAutomationLink(const ZPluginAutomationLink&) = delete;
  ZPluginAutomationLink& operator=(const ZPluginAutomationLink&) = delete;

  ZPluginAutomation& GetAutomation() noexcept { return automation_; }
  const ZPluginAutomation& GetAutomation() const noexcept { return automation_; }
  ZUndoHistory& GetUndoHistory() noexcept { return undo_; }
  // The editor's buttons; null while the editor is closed.
  void SetUndoButtons(ZParameterControl* undo, ZParameterControl* redo);

  // ZAutomationOwner
  ZLockable& GetParameterListLock() override;
  ZLockable& GetProcessingLock() override;
  ZLockable& GetAutomationLock() override;
  int32_t GetHostListCount() const override;
  ZParameterBase* GetHostListParameter(int32_t index) const override;
  int32_t GetHostParameterCount() const override;
  bool HasHostInterface() const override;
  void RequestHostTick() noexcept override;
  bool ForwardHostChange(int32_t index, int32_t offset, double value) override;
  bool IsAsleep() const override;
  bool HasImmediateHostChanges() const override;
  int64_t GetLastBlockTime() const override;
  int32_t GetEditDelay() const override;
  void SendMIDIThrough(int32_t offset, uint32_t message) override;

  // ZUndoTarget
  int32_t GetUndoParameterCount() const override;
  double GetUndoParameterValue(int32_t index) const override;
  void ApplyUndoParameter(int32_t index, double value) override;
  void StoreUndoSettings(ZXMLItem& document) override;
  void LoadUndoSettings(ZXMLItem& document) override;
  void OnUndoSettingsRecorded() override;
  void OnUndoAvailabilityChanged(bool undoAvailable, bool redoAvailable) override;

 private:
  ZAudioPluginBase& plugin_;
  ZUndoHistory undo_;
  ZParameterControl* undoButton_ = nullptr;
  ZParameterControl* redoButton_ = nullptr;
  // Last: what a block reads of it comes last in it, next to the plug-in's block fields.
  ZPluginAutomation automation_;
};
