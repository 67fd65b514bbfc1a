#include "platform/aax/AaxTransport.h"

namespace platform::aax {

AAX_Result Transport::GetCurrentNativeSampleLocation(int64_t* sampleLocation) const {
  return Answer(sampleLocation, state.sampleLocation);
}

AAX_Result Transport::GetCurrentTempo(double* tempo) const { return Answer(tempo, state.tempo); }

AAX_Result Transport::GetCurrentTickPosition(int64_t* ticks) const {
  return Answer(ticks, state.tickPosition);
}

AAX_Result Transport::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const {
  if (numerator == nullptr || denominator == nullptr) return AAX_ERROR_NULL_OBJECT;
  *numerator = state.meterNumerator;
  *denominator = state.meterDenominator;
  return AAX_SUCCESS;
}

AAX_Result Transport::GetCurrentLoopPosition(bool* looping, int64_t* loopStartTick,
                                             int64_t* loopEndTick) const {
  if (looping == nullptr || loopStartTick == nullptr || loopEndTick == nullptr) {
    return AAX_ERROR_NULL_OBJECT;
  }
  *looping = state.looping;
  *loopStartTick = state.loopStartTick;
  *loopEndTick = state.loopEndTick;
  return AAX_SUCCESS;
}

AAX_Result Transport::IsTransportPlaying(bool* playing) const {
  return Answer(playing, state.playing);
}

}  // namespace platform::aax
