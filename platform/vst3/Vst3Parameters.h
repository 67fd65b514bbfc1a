#pragma once

// The parameters an edit controller registers: each keeps its host record and its normalized
// value; the container finds them by registration position and by id.

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/vst3/Vst3EditController.h"

namespace platform::vst3 {

class Parameter {
 public:
  // Starts at its default value.
  explicit Parameter(const ParameterInfo& info) : info_(info), value_(info.defaultNormalizedValue) {}

  const ParameterInfo& Info() const { return info_; }
  void SetTitle(std::u16string_view title);
  void SetStepCount(int32 stepCount) { info_.stepCount = stepCount; }

  ParamValue Normalized() const { return value_; }
  // Limited to 0 to 1 (NaN to 0); true when the value changed.
  bool SetNormalized(ParamValue value);

  // A stepped parameter's plain value counts its steps (0 to stepCount); a continuous one's plain
  // value is its normalized value.
  ParamValue ToPlain(ParamValue normalized) const;
  ParamValue ToNormalized(ParamValue plain) const;

 private:
  ParameterInfo info_;
  ParamValue value_;
};

class ParameterContainer {
 public:
  // Registers a parameter with no short title and no units; null, and nothing registered, when
  // the id is taken.
  Parameter* Add(ParamID id, std::u16string_view title, int32 stepCount, ParamValue defaultValue,
                 int32 flags, UnitID unitId = kRootUnitId);

  int32 Count() const { return static_cast<int32>(parameters_.size()); }
  // In registration order; null for an index without a parameter.
  Parameter* At(int32 index) const;
  // Null for an id without a parameter.
  Parameter* Find(ParamID id) const;
  void RemoveAll();

 private:
  std::vector<std::unique_ptr<Parameter>> parameters_;
  std::unordered_map<ParamID, Parameter*> byId_;
};

}  // namespace platform::vst3
