#include "editor/ZEditorHostReport.h"

#include <cmath>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/multiparameters/ZMultiParameter.h"

namespace {

constexpr double kValueTolerance = 1e-8;

// The host indexes of the macro controls' value parameters; -1 where the host sees none.
std::vector<int32_t> MacroHostIndexes(ZAudioPlugin& plugin) {
  std::vector<int32_t> indexes;
  for (const auto& part : plugin.MultiParameterList) {
    auto* mp = dynamic_cast<ZMultiParameter*>(part.get());
    const int32_t index = mp != nullptr ? plugin.FindParameterIndexByObject(mp->GetValueParameter())
                                        : -1;
    indexes.push_back(index >= 0 && index < plugin.GetHostParameterCount() ? index : -1);
  }
  return indexes;
}

}  // namespace

void ZRunReportedToHost(ZAudioPlugin& plugin, const std::function<void()>& action,
                        bool changesState) {
  const std::vector<int32_t> indexes = MacroHostIndexes(plugin);
  std::vector<double> before;
  for (const int32_t index : indexes)
    before.push_back(index >= 0 ? plugin.GetHostEntryParameter(index)->GetNormalized() : 0.0);
  action();
  ZAudioPluginInterface* host = plugin.GetHostInterface();
  if (host == nullptr) return;
  bool moved = false;
  for (size_t i = 0; i < indexes.size(); ++i) {
    const int32_t index = indexes[i];
    if (index < 0) continue;
    const double value = plugin.GetHostEntryParameter(index)->GetNormalized();
    if (std::fabs(value - before[i]) < kValueTolerance) continue;
    moved = true;
    ZAudioPluginBase::Parameter& entry = plugin.GetParameterEntry(index);
    // An undo step of single edits told the host itself, as the edits did; either way the
    // control's gesture ends here rather than by the time-out. Through the gesture list, so
    // that a gesture left open (a wheel's) becomes this one.
    if (std::fabs(value - entry.GetLastValue()) >= kValueTolerance) {
      host->GetGestures().HoldGesture(index);
      host->SetParameterAutomated(index, value);
      entry.SetLastValue(value);
    }
    host->EndGesture(index);
  }
  if (moved || changesState) host->MarkStateModified();
}
