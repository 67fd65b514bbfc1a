#include "platform/aax/AaxEffectGUI.h"

namespace platform::aax {

AAX_Result AAX_CEffectGUI::Initialize(AAX_CEffectParameters* effectParameters) {
  if (effectParameters == nullptr) return AAX_ERROR_NULL_OBJECT;
  effectParameters_ = effectParameters;
  CreateViewContents();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container) {
  if (container_ != nullptr) DeleteViewContainer();
  container_ = container;
  if (container_ != nullptr) CreateViewContainer();
  return AAX_SUCCESS;
}

}  // namespace platform::aax
