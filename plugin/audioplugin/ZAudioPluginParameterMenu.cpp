// The parameter context menu that the editor and, through the VST3 adapter, the host offer: its
// items and what a choice does.

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZHostParameterEntry.h"

namespace {

// Sets the parameter to its default and fires the change when it moved; then publishes it.
void ResetToDefault(ZParameterBase& parameter) {
  const double normalized = parameter.GetDefaultNormalized();
  if (parameter.SetNormalized(normalized)) parameter.Changed(normalized);
  parameter.NotifyChanged(false, true, true);
}

}  // namespace

void ZAudioPlugin::BuildParameterMenu(int32_t index, std::vector<ZParameterMenuItem>& items) {
  items.push_back({ZString("Default value"), ZString("Resets the parameter to its default value."),
                   116, kParameterMenuReset});
  if (index >= 0 && index < GetParameterEntryCount()) {
    ZParameter* parameter = GetParameterEntry(index).GetParameter();
    if (parameter == nullptr || parameter->GetHelpText().IsEmpty()) return;
  }
  items.push_back({ZString("Help"), ZString("Displays information about the parameter."), 30,
                   kParameterMenuHelp});
}

void ZAudioPlugin::HandleParameterMenuChoice(int32_t index, int32_t command) {
  if (command != kParameterMenuReset || index < 0 || index >= GetParameterEntryCount()) return;
  ZParameter* start = GetParameterEntry(index).GetParameter();
  if (start == nullptr) return;
  ResetToDefault(*start);
  for (ZParameterBase* linked = start->GetNextLinked(); linked != nullptr && linked != start;
       linked = linked->GetNextLinked()) {
    const int32_t linkedIndex = FindParameterIndexByObject(static_cast<const ZParameter*>(linked));
    if (linkedIndex >= 0)
      ResetToDefault(*linked);
    else
      linked->NotifyChanged(false, true, true);
  }
}
