#pragma once

// What an edit controller keeps of its host: the host context it was initialised with, the
// component handler (and the handler's second interface) it reports edits to, its registered
// parameters and the selected unit. A controller object holds one and answers the host's
// lifecycle and parameter-list calls through it.

#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3Parameters.h"

namespace platform::vst3 {

class EditControllerCore {
 public:
  // kResultFalse, and nothing changed, when initialised before: a host initialises the component
  // role and the controller role of a single object each once. The context may be null.
  // [main thread]
  tresult Initialize(FUnknown* context);
  // Removes the registered parameters and releases the handlers and the host context; the core
  // may be initialised again afterwards. [main thread]
  tresult Terminate();
  bool IsInitialized() const { return initialized_; }

  // Keeps a counted reference to handler and to its second interface, if it has one; a null
  // handler forgets both. [main thread]
  tresult SetComponentHandler(IComponentHandler* handler);
  IComponentHandler* ComponentHandler() const { return handler_.get(); }
  IComponentHandler2* ComponentHandler2() const { return handler2_.get(); }

  // The host context's interface T, or an empty pointer.
  template <class T>
  InterfacePtr<T> QueryHost() const {
    return context_.template Query<T>();
  }

  ParameterContainer& Parameters() { return parameters_; }
  const ParameterContainer& Parameters() const { return parameters_; }

  // The answers of the parameter list, from the registered parameters: an index without a
  // parameter gives kInvalidArgument; for an unknown id the value is 0, a set answers
  // kResultFalse and the conversions pass the value through. [main thread]
  tresult GetParameterInfo(int32 index, ParameterInfo& info) const;
  ParamValue NormalizedParamToPlain(ParamID id, ParamValue normalized) const;
  ParamValue PlainParamToNormalized(ParamID id, ParamValue plain) const;
  ParamValue GetParamNormalized(ParamID id) const;
  tresult SetParamNormalized(ParamID id, ParamValue value);

  // Starts at the root unit.
  UnitID SelectedUnit() const { return selectedUnit_; }
  void SelectUnit(UnitID unit) { selectedUnit_ = unit; }

 private:
  bool initialized_ = false;
  InterfacePtr<FUnknown> context_;
  InterfacePtr<IComponentHandler> handler_;
  InterfacePtr<IComponentHandler2> handler2_;
  ParameterContainer parameters_;
  UnitID selectedUnit_ = kRootUnitId;
};

}  // namespace platform::vst3
