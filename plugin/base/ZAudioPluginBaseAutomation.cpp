// The plug-in base's automation, undo and settings operations: thin entries into the automation
// and undo parts, the outward path of values to the host, and the locked store and load.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/ZException.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostEntryListeners.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/base/ZLoadCounterRaise.h"
#include "plugin/base/ZParameterMouseEvent.h"
#include "plugin/base/ZSettingsLoad.h"
#include "plugin/parameters/ZParameterClasses.h"

namespace {

constexpr double kValueTolerance = 1e-8;

}  // namespace

void ZAudioPluginBase::LowerLoadCounter() {
  if (loadCounter_.fetch_sub(1) <= 0) loadCounter_.exchange(0);
}

void ZAudioPluginBase::RequestJump() { GetAutomation().RequestJump(); }

// --- Inward --------------------------------------------------------------------------------

void ZAudioPluginBase::SetParameterFromHost(int32_t offset, int32_t index, double value) {
  GetAutomation().SetParameterFromHost(offset, index, value);
}

void ZAudioPluginBase::SetParameterFromMIDI(int32_t index, double value) {
  GetAutomation().SetParameterFromMIDI(index, value);
}

void ZAudioPluginBase::ScheduleMIDIEvent(int32_t offset, uint32_t message) {
  GetAutomation().ScheduleMIDIEvent(offset, message);
}

void ZAudioPluginBase::ApplyPendingHostChanges() { GetAutomation().ApplyPendingHostChanges(); }

void ZAudioPluginBase::DiscardAutomationEvents(int32_t index) {
  GetAutomation().DiscardAutomationEvents(index);
}

void ZAudioPluginBase::ClearAutomationEvents() { GetAutomation().ClearAutomationEvents(); }

bool ZAudioPluginBase::HasQueuedMIDIEvents() const {
  return automationLink_.GetAutomation().GetMIDIQueue().GetCount() > 0;
}

void ZAudioPluginBase::SetParameterEdited(int32_t delay, int32_t index, double value) {
  GetAutomation().SetParameterEdited(delay, index, value);
}

void ZAudioPluginBase::DiscardScheduledEdit(int32_t index) { DiscardAutomationEvents(index); }

int32_t ZAudioPluginBase::InterpolationPrepare(int32_t n, int32_t& m, int32_t rampLength) {
  return GetAutomation().InterpolationPrepare(n, m, rampLength);
}

int32_t ZAudioPluginBase::InterpolationProcess(int32_t h, int32_t m) {
  return GetAutomation().InterpolationProcess(h, m);
}

void ZAudioPluginBase::InterpolationFinish() { GetAutomation().InterpolationFinish(); }

// --- Outward -------------------------------------------------------------------------------

void ZAudioPluginBase::SendAllAutomation(uint32_t refreshRound) {
  ZLoadCounterRaise echoes(*this);
  try {
    const int32_t count = std::min(GetHostParameterCount(), GetParameterEntryCount());
    if (hostInterface_ == nullptr) {
      for (int32_t i = 0; i < count; ++i) {
        ZParameter* parameter = GetParameterEntry(i).GetParameter();
        if (refreshRound != 0 && !ZHostEntryListeners::FirstRefreshIn(*parameter, refreshRound))
          continue;
        parameter->FireAutomationRefresh();
      }
      return;
    }
    for (int32_t i = 0; i < count; ++i) {
      Parameter& entry = GetParameterEntry(i);
      ZParameter* parameter = entry.GetParameter();
      if ((parameter->GetFlagsC() & ZParameterBase::kSendAutomation) == 0) continue;
      const double value = parameter->GetNormalized();
      if (std::fabs(value - entry.GetLastValue()) < kValueTolerance) continue;
      hostInterface_->NotifyParameterValue(i, value);
      entry.SetLastValue(value);
    }
    hostInterface_->EndAllGestures();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::SendAllAutomation");
  }
}

void ZAudioPluginBase::TouchAutomation(int32_t index, ZParameterMouseEvent& event) {
  try {
    if (hostInterface_ != nullptr) hostInterface_->TouchAutomation(index, event);
    if (event.kind == ZParameterMouseEvent::kConsumed) return;
    const bool inList = index >= 0 && index < GetParameterEntryCount();
    const double value = inList ? GetParameterEntry(index).GetParameter()->GetNormalized() : 0.0;
    if (event.kind == ZParameterMouseEvent::kPress) {
      OnParameterTouched(index, value);
    } else if (event.kind == ZParameterMouseEvent::kRelease) {
      OnParameterReleased(index, value);
    } else if (event.kind == ZParameterMouseEvent::kMenuRequest &&
               (event.modifiers & ZParameterMouseEvent::kModifierMask) == 0) {
      if (ShowParameterMenu(index, event.x, event.y)) event.kind = ZParameterMouseEvent::kConsumed;
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::Parameter::TouchAutomation");
  }
}

void ZAudioPluginBase::Parameter::OnValueNotify(ZParameterNotifyEvent* payload) {
  auto* event = reinterpret_cast<ZParameterMouseEvent*>(static_cast<intptr_t>(payload->datum));
  if (event != nullptr) plugin_->TouchAutomation(index_, *event);
}

void ZAudioPluginBase::OnParameterReleased(int32_t, double) { CloseUndoStep(); }

// --- Undo ----------------------------------------------------------------------------------

void ZAudioPluginBase::UndoStore(int32_t index, double oldValue) {
  GetUndoHistory().UndoStore(index, oldValue);
}

void ZAudioPluginBase::UndoStoreSettings(bool noMerge) {
  GetUndoHistory().UndoStoreSettings(noMerge);
}

void ZAudioPluginBase::Undo() { GetUndoHistory().Undo(); }

void ZAudioPluginBase::Redo() { GetUndoHistory().Redo(); }

void ZAudioPluginBase::CloseUndoStep() { GetUndoHistory().CloseUndoStep(); }

void ZAudioPluginBase::ClearUndoHistory() {
  GetUndoHistory().Clear();
  GetUndoHistory().UpdateButtons();
}

void ZAudioPluginBase::SetUndoButtons(ZParameterControl* undo, ZParameterControl* redo) {
  automationLink_.SetUndoButtons(undo, redo);
}

// --- Settings ------------------------------------------------------------------------------

void ZAudioPluginBase::Store(ZStoreContext& context) {
  context.Mark();
  // A parameter's store may register further parameters: the count is read anew each time.
  const std::vector<ZParameter*>& parameters = GetRegisteredParameters();
  for (size_t i = 0; i < parameters.size(); ++i) parameters[i]->Serialize(context, false);
}

bool ZAudioPluginBase::StoreParameterGroup(ZParameter* first, ZStoreContext& context) {
  context.Mark();
  const std::vector<ZParameter*>& parameters = GetRegisteredParameters();
  const auto found = std::find(parameters.begin(), parameters.end(), first);
  if (found == parameters.end()) return false;
  const auto alwaysStores = [](const ZParameter& parameter) {
    return (parameter.GetFlagsC() & ZParameterBase::kAlwaysStoreInGroup) != 0;
  };
  const bool always = alwaysStores(*first);
  first->Serialize(context, always);
  for (size_t i = static_cast<size_t>(found - parameters.begin()) + 1; i < parameters.size(); ++i) {
    ZParameter& member = *parameters[i];
    if (StartsParameterGroup(member)) break;
    member.Serialize(context, always && alwaysStores(member));
  }
  return true;
}

bool ZAudioPluginBase::StartsParameterGroup(const ZParameter& parameter) {
  if ((parameter.GetFlagsE() & kTopLevelHeader) == 0) return false;
  if (parameter.GetKind() == ZParameterBase::kKindTabState) return true;
  return parameter.GetKind() == ZParameterBase::kKindPresetSelector &&
         (static_cast<const ZPresetSelectorParameter&>(parameter).GetSwitchFlags() &
          kHeaderInsideGroup) == 0;
}

void ZAudioPluginBase::SetResetupOnChange(bool on) {
  for (ZParameter* parameter : GetRegisteredParameters()) {
    const uint8_t flags = parameter->GetFlagsA();
    parameter->SetFlagsA(static_cast<uint8_t>(on ? flags | ZParameterBase::kResetOnChange
                                                 : flags & ~ZParameterBase::kResetOnChange));
  }
}

void ZAudioPluginBase::StoreLock(ZStoreContext& context, bool clearHistory, bool runHooks) {
  if (context.IsStoring()) {
    const ZLockGuard processing(GetProcessingLock(), true, true);
    const ZLockGuard automation(GetAutomationLock(), true, true);
    Store(context);
    return;
  }
  const uint8_t steps = ZSettingsLoad::kUndoStep |
                        (clearHistory ? ZSettingsLoad::kClearHistory : 0) |
                        (runHooks ? ZSettingsLoad::kSettingsHooks : 0);
  // No rollback here: the host state's load puts a failed load back itself (RestoresFailedLoad).
  ZSettingsLoad(*this, steps).Run([&] {
    Store(context);
    ResetNotes();
  }, {});
}

void ZAudioPluginBase::OnSettingsLoaded() { SendAllAutomation(); }
