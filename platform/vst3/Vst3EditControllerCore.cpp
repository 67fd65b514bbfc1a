#include "platform/vst3/Vst3EditControllerCore.h"

namespace platform::vst3 {

tresult EditControllerCore::Initialize(FUnknown* context) {
  if (initialized_) return kResultFalse;
  context_ = InterfacePtr<FUnknown>::Share(context);
  initialized_ = true;
  return kResultOk;
}

tresult EditControllerCore::Terminate() {
  parameters_.RemoveAll();
  handler2_ = {};
  handler_ = {};
  context_ = {};
  initialized_ = false;
  return kResultOk;
}

tresult EditControllerCore::SetComponentHandler(IComponentHandler* handler) {
  if (handler == handler_.get()) return kResultOk;
  handler_ = InterfacePtr<IComponentHandler>::Share(handler);
  handler2_ = handler_.Query<IComponentHandler2>();
  return kResultOk;
}

tresult EditControllerCore::GetParameterInfo(int32 index, ParameterInfo& info) const {
  const Parameter* parameter = parameters_.At(index);
  if (parameter == nullptr) return kInvalidArgument;
  info = parameter->Info();
  return kResultOk;
}

ParamValue EditControllerCore::NormalizedParamToPlain(ParamID id, ParamValue normalized) const {
  const Parameter* parameter = parameters_.Find(id);
  return parameter != nullptr ? parameter->ToPlain(normalized) : normalized;
}

ParamValue EditControllerCore::PlainParamToNormalized(ParamID id, ParamValue plain) const {
  const Parameter* parameter = parameters_.Find(id);
  return parameter != nullptr ? parameter->ToNormalized(plain) : plain;
}

ParamValue EditControllerCore::GetParamNormalized(ParamID id) const {
  const Parameter* parameter = parameters_.Find(id);
  return parameter != nullptr ? parameter->Normalized() : 0.0;
}

tresult EditControllerCore::SetParamNormalized(ParamID id, ParamValue value) {
  Parameter* parameter = parameters_.Find(id);
  if (parameter == nullptr) return kResultFalse;
  parameter->SetNormalized(value);
  return kResultOk;
}

}  // namespace platform::vst3
