#pragma once
// The set-up functions of the number parameters (templates over the parameter's layout); the
// others are defined in ZParameterSetup.cpp.

#include "plugin/parameters/ZNumberParameter.h"
#include "plugin/parameters/ZParameterClasses.h"

namespace detail {

template <class P>
void SetupFromDefault(P& parameter, ZParameterOwner* owner, const ZString& name,
                      const ZString& key, const ZString& helpText) {
  ZParameter::Register(parameter, owner, name, key, helpText);
  parameter.SetUpFromDefault();
}

}  // namespace detail

template <class P>
void ZParameter::SetupSimple(P& parameter, ZParameterOwner* owner, const ZString& name,
                             const ZString& key, const ZString& helpText) {
  detail::SetupFromDefault(parameter, owner, name, key, helpText);
}

template <class P>
void ZParameter::SetupBasic(P& parameter, ZParameterOwner* owner, const ZString& name,
                            const ZString& key, const ZString& helpText) {
  detail::SetupFromDefault(parameter, owner, name, key, helpText);
}

template <class P>
void ZParameter::SetupBasic2(P& parameter, ZParameterOwner* owner, const ZString& name,
                             const ZString& key, const ZString& helpText) {
  detail::SetupFromDefault(parameter, owner, name, key, helpText);
}

template <class P>
void ZParameter::SetupList(P& parameter, ZParameterOwner* owner, const ZString& name,
                           const ZString& key, const ZString& helpText) {
  detail::SetupFromDefault(parameter, owner, name, key, helpText);
}

template <class P>
void ZParameter::Bind(P& parameter, ZParameterOwner* owner, const ZString& name,
                      const ZString& key, const ZString& helpText) {
  detail::SetupFromDefault(parameter, owner, name, key, helpText);
}

// The range, the steps derived from it, the default, and the current value at the default.
template <class P>
void ZSetParameterRange(P& parameter, double min, double max, double defaultValue) {
  auto& value = parameter.GetValue();
  value.SetRange(min, max);
  value.UpdateIncrements();
  value.SetDefault(defaultValue);
  value.Set(defaultValue);
}
