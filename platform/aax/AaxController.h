#pragma once

// What the host tells an effect instance about its set-up, and where it takes the latency, and
// the host's side of parameter automation and of the editor's container.

#include <cstdint>

#include "platform/aax/AaxTypes.h"

namespace platform::aax {

class AAX_IController {
 public:
  virtual AAX_Result GetSampleRate(double* sampleRate) const = 0;
  virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const = 0;
  virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const = 0;
  virtual AAX_Result SetSignalLatency(int32_t samples) = 0;

 protected:
  ~AAX_IController() = default;
};

// Requests from a parameter to the host. The host answers a set-value request by calling the
// effect's UpdateParameterNormalizedValue, which may come later and from another thread.
class AAX_IAutomationDelegate {
 public:
  virtual AAX_Result PostSetValueRequest(AAX_CParamID id, double normalizedValue) = 0;
  virtual AAX_Result PostTouchRequest(AAX_CParamID id) = 0;
  virtual AAX_Result PostReleaseRequest(AAX_CParamID id) = 0;

 protected:
  ~AAX_IAutomationDelegate() = default;
};

// The host's container of the editor view.
class AAX_IViewContainer {
 public:
  virtual int32_t GetViewContainerType() = 0;  // an AAX_EViewContainer_Type
  virtual void* GetViewContainerPtr() = 0;
  virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
  virtual AAX_Result SetViewSize(AAX_Point& size) = 0;
  virtual AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) = 0;
  virtual AAX_Result HandleParameterMouseUp(AAX_CParamID id, uint32_t modifiers) = 0;

 protected:
  ~AAX_IViewContainer() = default;
};

// A controller as the host side keeps it.
class Controller final : public AAX_IController {
 public:
  double sampleRate = 44100.0;
  AAX_EStemFormat inputStem = AAX_eStemFormat_Stereo;
  AAX_EStemFormat outputStem = AAX_eStemFormat_Stereo;
  int32_t signalLatency = 0;

  AAX_Result GetSampleRate(double* rate) const override;
  AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override;
  AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override;
  AAX_Result SetSignalLatency(int32_t samples) override;
};

}  // namespace platform::aax
