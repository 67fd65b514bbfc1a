#include "platform/aax/AaxController.h"

namespace platform::aax {

AAX_Result Controller::GetSampleRate(double* rate) const { return Answer(rate, sampleRate); }

AAX_Result Controller::GetInputStemFormat(AAX_EStemFormat* format) const {
  return Answer(format, inputStem);
}

AAX_Result Controller::GetOutputStemFormat(AAX_EStemFormat* format) const {
  return Answer(format, outputStem);
}

AAX_Result Controller::SetSignalLatency(int32_t samples) {
  signalLatency = samples;
  return AAX_SUCCESS;
}

}  // namespace platform::aax
