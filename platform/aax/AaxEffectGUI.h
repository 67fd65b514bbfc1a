#pragma once

// The GUI side of an AAX effect: the object the host makes with the effect's GUI procedure,
// binds to the instance's effect-parameters object and hands the editor's view container.
//
// Threads: [main thread] every operation.

#include "platform/aax/AaxController.h"
#include "platform/aax/AaxTypes.h"

namespace platform::aax {

class AAX_CEffectParameters;

class AAX_CEffectGUI {
 public:
  AAX_CEffectGUI() = default;
  AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
  AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;
  virtual ~AAX_CEffectGUI() = default;

  // The host binds the GUI to its instance; then CreateViewContents runs.
  AAX_Result Initialize(AAX_CEffectParameters* effectParameters);
  // The host sets (or, with null, takes away) the view container: CreateViewContainer or
  // DeleteViewContainer runs.
  AAX_Result SetViewContainer(AAX_IViewContainer* container);

  virtual AAX_Result GetViewSize(AAX_Point* size) const = 0;
  virtual AAX_Result ParameterUpdated(AAX_CParamID /*id*/) { return AAX_SUCCESS; }
  virtual AAX_Result SetControlHighlightInfo(AAX_CParamID /*id*/, int32_t /*highlighted*/,
                                             int32_t /*color*/) {
    return AAX_SUCCESS;
  }

 protected:
  virtual void CreateViewContents() = 0;
  virtual void CreateViewContainer() = 0;
  virtual void DeleteViewContainer() = 0;

  AAX_CEffectParameters* GetEffectParameters() const noexcept { return effectParameters_; }
  AAX_IViewContainer* GetViewContainer() const noexcept { return container_; }
  int32_t GetViewContainerType() const {
    return container_ != nullptr ? container_->GetViewContainerType()
                                 : AAX_eViewContainer_Type_NULL;
  }
  void* GetViewContainerPtr() const {
    return container_ != nullptr ? container_->GetViewContainerPtr() : nullptr;
  }

 private:
  AAX_CEffectParameters* effectParameters_ = nullptr;
  AAX_IViewContainer* container_ = nullptr;
};

}  // namespace platform::aax
