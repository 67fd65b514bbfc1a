// The product's A/B comparison of the public multiparameters and its oversampling choice.

#include <algorithm>
#include <mutex>

#include "product/CustomPlugin.h"

void CustomPlugin::ApplyOversamplingChoice(bool updateLatency) {
  ZSettingsObject& settings = *Settings;
  const int32_t choice = std::clamp(settings.Oversampling.load(), 0, settings.MaxOversampling);
  settings.Oversampling = choice;
  SetOversamplingFactor(int32_t{1} << choice);
  if (updateLatency) UpdateLatency();
}

void CustomPlugin::CaptureABSlot() {
  ZSettingsObject& settings = *Settings;
  std::vector<double>& row = settings.ABValues[settings.ABIndex];
  const size_t count = std::min(row.size(), MultiParameterList.size());
  for (size_t i = 0; i < count; ++i) row[i] = MultiParameterList[i]->GetCurrentValue();
  if (!settings.ABInitialised) {
    settings.ABValues[1 - settings.ABIndex] = row;
    settings.ABInitialised = true;
  }
}

void CustomPlugin::ApplyABSlot(bool notify) { ApplyABRow(notify, false); }

void CustomPlugin::ApplyABRow(bool notify, bool presetDocument) {
  const std::vector<double>& row = Settings->ABValues[Settings->ABIndex];
  const size_t count =
      std::min({row.size(), MultiParameterList.size(), MultiParameterStoring.size()});
  for (size_t i = 0; i < count; ++i) {
    ZPluginModulationPart& part = *MultiParameterList[i];
    // A randomizing trigger takes no stored value: it would draw anew.
    if ((MultiParameterStoring[i] & kStorable) == 0 || !part.TakesCompactValue(presetDocument))
      continue;
    // Clamped into the range (NaN to its minimum) and the motion restarted at the value.
    part.ApplyCompactValue(row[i]);
    // Pushing it would overwrite the restored values of the multiparameters it controls.
    if (part.ControlsMultiParameters()) continue;
    if (notify) part.AnnounceValue();
    part.PropagateValue();
  }
}

void CustomPlugin::SwitchABSlot() {
  CaptureABSlot();
  ZSettingsObject& settings = *Settings;
  {
    const std::lock_guard<std::mutex> lock(settings.PresetLocationLock);
    settings.ABIndex = settings.ABIndex == 0 ? 1 : 0;
  }
  UpdateABButtons();
  ApplyABSlot(true);
}

void CustomPlugin::CopyABSlot() {
  CaptureABSlot();
  ZSettingsObject& settings = *Settings;
  const uint8_t current = settings.ABIndex;
  const uint8_t other = current == 0 ? 1 : 0;
  settings.ABValues[other] = settings.ABValues[current];
  const std::lock_guard<std::mutex> lock(settings.PresetLocationLock);
  settings.PresetNames(other) = settings.PresetNames(current);
  settings.PresetFolders(other) = settings.PresetFolders(current);
}
