// The admission of a module's own oversampling factor against the instance's memory budget,
// before the set-up sizes anything for it, and the walk over a plug-in tree it sums.

#include <algorithm>
#include <vector>

#include "core/ZStringFormatter.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"

void ZAudioPlugin::CollectPluginTree(std::vector<ZAudioPlugin*>& tree) {
  std::vector<ZAudioPlugin*> inside;
  CollectPlugins(inside);
  for (ZAudioPlugin* module : inside) {
    if (std::find(tree.begin(), tree.end(), module) != tree.end()) continue;
    tree.push_back(module);
    if (module != this) module->CollectPluginTree(tree);
  }
}

int64_t ZAudioPlugin::OversamplingNeedAt(int32_t factor) const {
  return OversamplingNeedAtRate(factor, GetSampleRate());
}

int64_t ZAudioPlugin::OversamplingNeedAtRate(int32_t factor, double rate) const {
  // The product's own factor runs the whole rack at the higher rate.
  return detail::OversamplingNeed(factor, std::max(GetChannelCount(), 1), rate,
                                  Parent == nullptr
                                      ? detail::kRackOversamplingBytesPerChannelSample
                                      : detail::kOversamplingBytesPerChannelSample);
}

int32_t ZAudioPlugin::AdmittedOversamplingFactor() {
  const int32_t wanted = GetOversamplingFactor();
  if (wanted <= 1) return wanted;
  const int32_t current = std::max(OversamplingFactor, 1);
  // What the factor in force holds, sized at the rate of the last set-up: a module grows with
  // its own factor and with the rate its container runs it at.
  const int64_t held = OversamplingNeedAtRate(current, ProcessingSampleRate.load() / current);
  if (OversamplingNeedAt(wanted) <= held) return wanted;
  std::vector<ZAudioPlugin*> tree;
  GetRoot()->CollectPluginTree(tree);
  int64_t others = 0;
  for (const ZAudioPlugin* module : tree)
    if (module != this) others += module->OversamplingNeedAt(module->OversamplingFactor);
  const auto fits = [&](int32_t factor) {
    return others + OversamplingNeedAt(factor) <= detail::kOversamplingBudgetBytes;
  };
  if (fits(wanted)) return wanted;
  // The factor in force, or the largest below it that still fits at this rate; 1x always does.
  int32_t admitted = 1;
  for (int32_t index = detail::OversamplingIndexOfFactor(std::min(current, wanted)); index > 0;
       --index) {
    const int32_t factor = detail::OversamplingFactorOfIndex(index);
    if (fits(factor)) {
      admitted = factor;
      break;
    }
  }
  RefuseOversamplingFactor(wanted, admitted);
  return admitted;
}

void ZAudioPlugin::RefuseOversamplingFactor(int32_t wanted, int32_t admitted) {
  // The list that asked for the factor goes back to the admitted one.
  const bool offline = IsOffline() && OversamplingOffline.GetValue().GetIndex() >
                                          OversamplingNormal.GetValue().GetIndex();
  ZSwitchParameter& list = offline ? OversamplingOffline : OversamplingNormal;
  ZChoiceValue& value = list.GetValue();
  value.SetChanged();
  value.SetIndex(detail::OversamplingIndexOfFactor(admitted));
  list.NotifyChanged(false, true, true);
  constexpr int64_t kMiB = int64_t{1} << 20;
  // The module as the user finds it in the product's list ("Order 1 - Amp - MidDIst -
  // Crossover 1"), not by its type: a rack holds many modules of one type.
  ZString module = GetDisplayName();
  ZAudioPlugin& root = *GetRoot();
  const int32_t entry = root.FindParameterIndexByObject(&list);
  if (entry >= 0) {
    const ZString listed = root.GetParameterName(entry);
    ZString suffix(" - ");
    suffix.Append(list.GetDisplayName());
    const int32_t cut = listed.Length() - suffix.Length();
    if (cut > 0 && listed.Mid(cut, suffix.Length()) == suffix) module = listed.Mid(0, cut);
  }
  AddLoadMessage(
      ZStringFormatter(ZString("\"{0}\" of \"{1}\" at {2}x was refused: the instance would need "
                               "more than {3} MB for oversampling; it runs at {4}x."))
          .AppendString(list.GetDisplayName())
          .AppendString(module)
          .AppendInt(wanted)
          .AppendInt(detail::kOversamplingBudgetBytes / kMiB)
          .AppendInt(admitted)
          .GetOutput(),
      GetRoot()->GetDisplayName());
}
