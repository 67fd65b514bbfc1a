#include "platform/vst3/Vst3Parameters.h"

#include <algorithm>
#include <cmath>

#include "platform/vst3/Vst3Strings.h"

namespace platform::vst3 {

void Parameter::SetTitle(std::u16string_view title) { CopyText(info_.title, title); }

bool Parameter::SetNormalized(ParamValue value) {
  const ParamValue limited = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
  const bool changed = limited != value_;
  value_ = limited;
  return changed;
}

ParamValue Parameter::ToPlain(ParamValue normalized) const {
  return info_.stepCount > 0 ? normalized * info_.stepCount : normalized;
}

ParamValue Parameter::ToNormalized(ParamValue plain) const {
  return info_.stepCount > 0 ? plain / info_.stepCount : plain;
}

Parameter* ParameterContainer::Add(ParamID id, std::u16string_view title, int32 stepCount,
                                   ParamValue defaultValue, int32 flags, UnitID unitId) {
  if (byId_.count(id) != 0) return nullptr;
  ParameterInfo info{};
  info.id = id;
  CopyText(info.title, title);
  info.stepCount = stepCount;
  info.defaultNormalizedValue = defaultValue;
  info.unitId = unitId;
  info.flags = flags;
  parameters_.push_back(std::make_unique<Parameter>(info));
  byId_.emplace(id, parameters_.back().get());
  return parameters_.back().get();
}

Parameter* ParameterContainer::At(int32 index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return parameters_[static_cast<size_t>(index)].get();
}

Parameter* ParameterContainer::Find(ParamID id) const {
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : found->second;
}

void ParameterContainer::RemoveAll() {
  byId_.clear();
  parameters_.clear();
}

}  // namespace platform::vst3
