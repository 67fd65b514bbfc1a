// The VST3 adapter's parameter list: the plug-in's host parameters, Bypass and the MIDI
// controller block, the host's value and text queries, and edits reported to the host.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "core/ZStringFormatter.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZVST3Texts.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZLoadCounterRaise.h"
#include "plugin/parameters/ZParameter.h"
#include "values/ZValueTextReaders.h"

using namespace platform::vst3;

namespace {

int32_t RegisteredSteps(int32_t steps) { return steps >= 2 ? steps - 1 : 0; }

}  // namespace

bool ZAudioPluginVST3Adapter::HasAudioInputs() const {
  return Plugin().GetInputBusCount() > 0;
}

int32_t ZAudioPluginVST3Adapter::TryStepCount(int32_t index) {
  ZAudioPlugin& plugin = Plugin();
  const ZTryLockGuard guard(plugin.GetParameterListLock(), true);
  if (!guard.Held() || index >= plugin.GetHostParameterCount()) return 0;
  const ZParameter* parameter = plugin.GetHostEntryParameter(index);
  return parameter != nullptr ? RegisteredSteps(parameter->GetStepCount()) : 0;
}

void ZAudioPluginVST3Adapter::BuildParameterList() {
  ZAudioPlugin& plugin = Plugin();
  int32_t count = 0;
  {
    const ZLockGuard guard(plugin.GetParameterListLock(), true, true);
    count = std::min(plugin.GetHostParameterCount(), kMaxHostParameters);
  }
  ParameterContainer& parameters = controller_.Parameters();
  for (int32_t i = 0; i < count; ++i) {
    ZString title;
    {
      const ZTryLockGuard guard(plugin.GetParameterListLock(), true);
      if (guard.Held() && i < plugin.GetHostParameterCount())
        title = plugin.GetHostParameterName(i, false);
    }
    const int32_t steps = TryStepCount(i);
    double defaultValue = 0.0;
    {
      const ZTryLockGuard guard(plugin.GetParameterListLock(), true);
      const ZParameter* parameter = guard.Held() && i < plugin.GetHostParameterCount()
                                        ? plugin.GetHostEntryParameter(i)
                                        : nullptr;
      if (parameter != nullptr)
        defaultValue = static_cast<float>(parameter->GetDefaultNormalized());
    }
    parameters.Add(static_cast<ParamID>(i), ZVST3Text16(title), steps, defaultValue,
                   ParameterInfo::kCanAutomate);
  }
  parameters.Add(kBypassId, u"Bypass", 1, 0.0,
                 ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
  const int32_t channels = HasAudioInputs() ? 1 : 16;
  for (int32_t cc = 0; cc < kControllersPerChannel; ++cc) {
    for (int32_t c = 0; c < channels; ++c) {
      const ZString title =
          channels == 1
              ? ZStringFormatter(ZString("MIDI CC {0}")).AppendInt(cc).GetOutput()
              : ZStringFormatter(ZString("MIDI CC {0} channel {1}"))
                    .AppendInt(cc)
                    .AppendInt(c + 1)
                    .GetOutput();
      parameters.Add(kMIDIControllerBase + cc + kControllersPerChannel * c, ZVST3Text16(title), 0,
                     0.0, ParameterInfo::kNoFlags);
    }
  }
}

tresult ZAudioPluginVST3Adapter::getMidiControllerAssignment(int32_t /*busIndex*/,
                                                             int16_t channel,
                                                             CtrlNumber midiControllerNumber,
                                                             ParamID& id) {
  id = kMIDIControllerBase + static_cast<ParamID>(midiControllerNumber);
  if (!HasAudioInputs()) id += static_cast<ParamID>(kControllersPerChannel * channel);
  return kResultOk;
}

int32_t ZAudioPluginVST3Adapter::getParameterCount() { return controller_.Parameters().Count(); }

tresult ZAudioPluginVST3Adapter::getParameterInfo(int32_t paramIndex, ParameterInfo& info) {
  return controller_.GetParameterInfo(paramIndex, info);
}

ParamValue ZAudioPluginVST3Adapter::normalizedParamToPlain(ParamID id,
                                                           ParamValue valueNormalized) {
  return controller_.NormalizedParamToPlain(id, valueNormalized);
}

ParamValue ZAudioPluginVST3Adapter::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  return controller_.PlainParamToNormalized(id, plainValue);
}

tresult ZAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue value) {
  // A NaN kept as the pending value would be answered back to the host.
  if (std::isnan(value)) return kResultFalse;
  const tresult result = controller_.SetParamNormalized(id, value);
  ZLockGuard guard(PendingParamLock, true, true);
  auto pending = std::find_if(PendingParamValues.begin(), PendingParamValues.end(),
                              [id](const PendingValue& record) { return record.id == id; });
  if (pending != PendingParamValues.end()) {
    pending->value = value;
  } else {
    PendingParamValues.push_back({id, value});
  }
  return result;
}

ParamValue ZAudioPluginVST3Adapter::getParamNormalized(ParamID id) {
  try {
    ZAudioPlugin& plugin = Plugin();
    if (id == kBypassId) return plugin.Bypass.IsOn() ? 1.0 : 0.0;
    if (id >= kMIDIControllerBase) return 0.0;
    {
      const ZLockGuard guard(PendingParamLock, true, true);
      for (const PendingValue& record : PendingParamValues)
        if (record.id == id) return record.value;
    }
    const ZTryLockGuard guard(plugin.GetParameterListLock(), true);
    const auto index = static_cast<int32_t>(id);
    const ZParameter* parameter = guard.Held() && index < plugin.GetHostParameterCount()
                                      ? plugin.GetHostEntryParameter(index)
                                      : nullptr;
    return parameter != nullptr ? parameter->GetNormalized() : 0.0;
  } catch (const ZException&) {
    return 0.0;
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getParamNormalized");
    return 0.0;
  }
}

tresult ZAudioPluginVST3Adapter::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                       String128 string) {
  if (string == nullptr) return kInvalidArgument;
  try {
    ZAudioPlugin& plugin = Plugin();
    ZString text;
    if (id == kBypassId) {
      // The value asked about, with the threshold a block applies: a host labels automation
      // points and its own controls with these texts, not only the current state.
      text = valueNormalized > 0.5 ? ZString("On") : ZString("Off");
    } else if (id >= kMIDIControllerBase) {
      text = ZString::FromDouble(valueNormalized, 4);
    } else {
      const ZTryLockGuard guard(plugin.GetParameterListLock(), true);
      const auto index = static_cast<int32_t>(id);
      const ZParameter* parameter = guard.Held() && index < plugin.GetHostParameterCount()
                                        ? plugin.GetHostEntryParameter(index)
                                        : nullptr;
      if (parameter != nullptr) text = parameter->NormalizedToText(valueNormalized);
    }
    ZVST3CopyText(string, text);
    return kResultOk;
  } catch (const ZException&) {
    return kResultFalse;
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getParamStringByValue");
    return kResultFalse;
  }
}

tresult ZAudioPluginVST3Adapter::getParamValueByString(ParamID id, TChar* string,
                                                       ParamValue& valueNormalized) {
  if (string == nullptr) return kInvalidArgument;
  try {
    // Bypass and the controller block read the texts getParamStringByValue shows for them.
    if (id == kBypassId || id >= kMIDIControllerBase) {
      bool on = false;
      const double number = ReadTypedNumber(ZString(string));
      if (id == kBypassId ? !ReadOnOffText(ZString(string), on) : std::isnan(number))
        return kResultFalse;
      valueNormalized = id == kBypassId ? (on ? 1.0 : 0.0) : std::clamp(number, 0.0, 1.0);
      return kResultOk;
    }
    ZAudioPlugin& plugin = Plugin();
    const ZTryLockGuard guard(plugin.GetParameterListLock(), true);
    const auto index = static_cast<int32_t>(id);
    const ZParameter* parameter = guard.Held() && id < kMIDIControllerBase &&
                                          index < plugin.GetHostParameterCount()
                                      ? plugin.GetHostEntryParameter(index)
                                      : nullptr;
    // A text that names no value of the parameter is no answer.
    double normalized = 0.0;
    if (parameter == nullptr || !parameter->ReadNormalizedText(ZString(string), normalized))
      return kResultFalse;
    valueNormalized = normalized;
    return kResultOk;
  } catch (const ZException&) {
    return kResultFalse;
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getParamValueByString");
    return kResultFalse;
  }
}

void ZAudioPluginVST3Adapter::UpdateParameterNames() {
  if (ComponentHandler == nullptr) return;
  try {
    ZAudioPlugin& plugin = Plugin();
    int32_t count = 0;
    {
      const ZLockGuard guard(plugin.GetParameterListLock(), true, true);
      count = plugin.GetHostParameterCount();
    }
    for (int32_t i = 0; i < count; ++i) {
      ZString name;
      {
        const ZTryLockGuard guard(plugin.GetParameterListLock(), true);
        if (guard.Held()) name = plugin.GetHostParameterName(i, false);
      }
      Parameter* registered = controller_.Parameters().At(i);
      // Only the host parameters registered at initialize stand in the first positions.
      if (registered == nullptr || registered->Info().id != static_cast<ParamID>(i)) continue;
      registered->SetTitle(ZVST3Text16(name));
      registered->SetStepCount(TryStepCount(i));
    }
    ComponentHandler->restartComponent(kParamValuesChanged | kParamTitlesChanged);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::UpdateParameterNames");
  }
}

void ZAudioPluginVST3Adapter::BeginEdit(int32_t index) {
  if (ComponentHandler != nullptr) ComponentHandler->beginEdit(static_cast<ParamID>(index));
}

void ZAudioPluginVST3Adapter::SetParameterAutomated(int32_t index, double value) {
  if (ComponentHandler != nullptr)
    ComponentHandler->performEdit(static_cast<ParamID>(index), value);
}

void ZAudioPluginVST3Adapter::EndEdit(int32_t index) {
  if (ComponentHandler != nullptr) ComponentHandler->endEdit(static_cast<ParamID>(index));
}

void ZAudioPluginVST3Adapter::MarkStateModified() {
  if (IComponentHandler2* handler = controller_.ComponentHandler2()) handler->setDirty(1);
}

void ZAudioPluginVST3Adapter::SendBypassAutomation() {
  if (ComponentHandler == nullptr) return;
  try {
    // Host changes that echo the report meanwhile are ignored.
    const ZLoadCounterRaise mute(Plugin());
    ComponentHandler->performEdit(kBypassId, Plugin().Bypass.IsOn() ? 1.0 : 0.0);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::SendBypassAutomation");
  }
}
