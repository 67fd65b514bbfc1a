// How a plug-in fills its host parameter list (its own parameters, the standard ones, those of
// its modulation parts and, for containers, of their modules), rebuilds it, reports edits, and
// answers whether a parameter is a modulation target.

#include <cmath>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZAutomationMute.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/parameters/ZParameterLinkOwner.h"

namespace {

void ClearListedFirst(ZParameterBase* parameter) {
  if (parameter != nullptr)
    parameter->SetFlagsA(
        static_cast<uint8_t>(parameter->GetFlagsA() & ~ZParameterBase::kHostFirst));
}

}  // namespace

void ZAudioPlugin::RebuildParameters(bool resolveLinks) {
  if (ParameterTableAllowed) ZAudioPluginBase::RebuildParameters(resolveLinks);
}

void ZAudioPlugin::BuildHostParameterList() {
  ZAudioPluginBase::BuildHostParameterList();
  RegisterStandardParameters();
  // The rebuild then moves the entries flagged listed-first to the front.
  MoveMultiParametersFirst();
}

void ZAudioPlugin::RegisterStandardParameters() {
  const int32_t first = GetParameterEntryCount();
  if ((OptionFlagsH & kOffersBypass) != 0) AddParameter(&Bypass, ZString());
  if ((OptionFlagsJ & kOffersOversampling) != 0 && (FeatureFlagsA & kInheritedFeature) == 0) {
    AddParameter(&OversamplingNormal, ZString());
    AddParameter(&OversamplingOffline, ZString());
    AddParameter(&HQOversampling, ZString());
  }
  for (const std::unique_ptr<ZPluginModulationPart>& part : LFOList) part->AddHostParameters(0);
  for (int32_t i = first; i < GetParameterEntryCount(); ++i)
    ClearListedFirst(GetParameterEntry(i).GetParameter());
  for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList)
    part->AddHostParameters(0);
  for (const std::unique_ptr<ZPluginModulationPart>& part : ControllerList)
    part->AddHostParameters(0);
  for (const std::unique_ptr<ZPluginModulationPart>& part : NoteControllerList)
    part->AddHostParameters(0);
  if (HasMIDIMapping()) GetMIDIMapping().RegisterMIDIControllerParameters();
  if (Arpeggiator != nullptr)
    Arpeggiator->AddHostParameters(
        GetCreationName().CompareNoCase(0, ZString("ZQuadrex"), 0, 2147483647) == 0 ? 91100 : 0);
}

void ZAudioPlugin::RegisterChildParameters(ZAudioPlugin* module, const ZString& prefix,
                                           bool clearListedFirst) {
  if ((OptionFlagsE & kOffersModuleParameters) == 0) return;
  module->RebuildParameters(true);
  if ((module->OptionFlagsG & kModuleMultiParametersOnly) != 0) {
    const auto add = [&](ZParameter* parameter) {
      if (parameter == nullptr) return;
      AddParameter(parameter, prefix).SetChildEntry(true);
      if (clearListedFirst) ClearListedFirst(parameter);
    };
    for (const std::unique_ptr<ZPluginModulationPart>& part : module->MultiParameterList)
      add(part->GetValueParameter());
    add(&module->Bypass);
    return;
  }
  for (int32_t i = 0; i < module->GetParameterEntryCount(); ++i) {
    const Parameter& entry = module->GetParameterEntry(i);
    AddChildParameter(entry, prefix);
    if (clearListedFirst) ClearListedFirst(entry.GetParameter());
  }
}

void ZAudioPlugin::MoveMultiParametersFirst() {
  if ((OptionFlagsK & kMultiParametersFirst) == 0) return;
  for (int32_t i = 0; i < GetParameterEntryCount(); ++i)
    ClearListedFirst(GetParameterEntry(i).GetParameter());
  for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList) {
    ZParameter* value = part->GetValueParameter();
    if (value != nullptr) value->SetFlagsA(value->GetFlagsA() | ZParameterBase::kHostFirst);
  }
}

bool ZAudioPlugin::RefreshHostParameters() {
  ClearParameters();
  bool changed = false;
  for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList)
    changed |= part->RefreshHostParameters();
  for (const std::unique_ptr<ZPluginModulationPart>& part : LFOList)
    changed |= part->RefreshHostParameters();
  return changed;
}

int32_t ZAudioPlugin::RebuildHostParameters(bool showLog) {
  ZAudioPlugin* root = GetRoot();
  if (showLog) root->GetSharedSettings().ReplacementLog = ZString();
  {
    // While the table is rebuilt, edits are neither sent to the host nor recorded for undo.
    const ZAutomationMuteGuard mute(*root);
    ZLockGuard list(root->GetParameterListLock(), true, true);
    ZLockGuard processing(root->GetProcessingLock(), true, true);
    ZLockGuard second(root->GetAutomationLock(), true, true);
    ZPluginEvent payload{nullptr, this, nullptr};
    ParametersChanging.ExecuteImmediately(&payload);
    RefreshHostParameters();
    RebuildParameters(true);
    ParametersChanged.ExecuteImmediately(&payload);
  }
  const int32_t after = root->LoadCounter().load();
  if (showLog) {
    root->LogParameterReplacement(true);
    return 0;
  }
  return after;
}

void ZAudioPlugin::OnParameterEdited(int32_t index, double value) {
  ZAudioPluginInterface* host = GetHostInterface();
  if (host != nullptr && LoadCounter().load() <= 0 && index >= 0 &&
      index < GetParameterEntryCount()) {
    Parameter& entry = GetParameterEntry(index);
    if (std::fabs(value - entry.GetLastValue()) >= 1e-8) {
      if (index < GetHostParameterCount()) host->SendAutomation(index, value);
      UndoStore(index, entry.GetLastValue());
      entry.SetLastValue(value);
    }
  }
  NotifyParameterChanged(index, value);
}

void ZAudioPlugin::NotifyParameterChanged(int32_t index, double value) {
  ZParameterChangedPayload payload{nullptr, index, value};
  ParameterChangedEvent.ExecuteImmediately(&payload);
}

bool ZAudioPlugin::IsParameterModulated(const ZParameter* parameter) const {
  const auto drives = [parameter](const std::vector<std::unique_ptr<ZPluginModulationPart>>& list) {
    for (const std::unique_ptr<ZPluginModulationPart>& part : list)
      if (part->Drives(parameter)) return true;
    return false;
  };
  return drives(MultiParameterList) || drives(LFOList) ||
         (ParameterLock != nullptr && ParameterLock->Drives(parameter)) || drives(ControllerList) ||
         drives(NoteControllerList) || (HasMIDIMapping() && GetMIDIMapping().Drives(parameter));
}

void ZAudioPlugin::ResolveParameterLinks() {
  for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList)
    part->ResolveTargets();
  for (const std::unique_ptr<ZPluginModulationPart>& part : LFOList) part->ResolveTargets();
  if (ParameterLock != nullptr) ParameterLock->ResolveTargets();
  for (const std::unique_ptr<ZPluginModulationPart>& part : ControllerList) part->ResolveTargets();
  for (const std::unique_ptr<ZPluginModulationPart>& part : NoteControllerList)
    part->ResolveTargets();
  if (HasMIDIMapping()) GetMIDIMapping().ResolveTargets();
}

bool ZAudioPlugin::LoadLinkPreset(ZParameterLinkOwner& source, ZLockable& lock,
                                  const ZXMLItem& node) {
  bool loaded = false;
  {
    const ZLockGuard guard(lock, true, true);
    GetSharedSettings().ReplacementLog = ZString();
    try {
      loaded = source.ZParameterLinkOwner::LoadPreset(node);
    } catch (const ZException&) {
      // Only the lock can fail here; the links stay as they were.
    } catch (...) {
      ZReportSystemException(ZString("LoadPreset"));
    }
  }
  LogParameterReplacement(true);
  return loaded;
}

void ZAudioPlugin::LogParameterReplacement(bool show, const ZString* text) {
  ZString& log = GetSharedSettings().ReplacementLog;
  if (text != nullptr) log.Append(*text);
  if (log.IsEmpty()) return;
  // The log is shown in the editor's text dialog; without an open editor it is only emptied.
  (void)show;
  log = ZString();
}
