#include "plugin/base/ZEntryPositions.h"

#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/parameters/ZIndexedProxyParameter.h"

double ZEntryPositions::At(int32_t i) {
  if (i >= first_ && i < first_ + held_) return values_[i - first_];
  const ZParameter& parameter = *plugin_.GetParameterEntry(i).GetParameter();
  const ZGeneratorItemSource* source = parameter.GetSourceItem().source;
  if (source == nullptr) return parameter.GetNormalized();
  first_ = i;
  held_ = 0;
  const int32_t count = plugin_.GetParameterEntryCount();
  for (int32_t j = i; j < count && held_ < kRun; ++j) {
    const ZParameter::SourceItem item =
        plugin_.GetParameterEntry(j).GetParameter()->GetSourceItem();
    if (item.source != source) break;
    indexes_[held_++] = item.index;
  }
  source->GetValues(indexes_, held_, values_);
  return values_[0];
}
