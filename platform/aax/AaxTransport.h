#pragma once

// The host's transport as a plug-in reads it during processing, and a transport whose state the
// host side sets. Musical positions are in ticks, kTicksPerQuarterNote to a quarter note.

#include <cstdint>

#include "platform/aax/AaxTypes.h"

namespace platform::aax {

inline constexpr int64_t kTicksPerQuarterNote = 960000;

class AAX_ITransport {
 public:
  virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* sampleLocation) const = 0;
  virtual AAX_Result GetCurrentTempo(double* tempo) const = 0;
  virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) const = 0;
  virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
  virtual AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* loopStartTick,
                                            int64_t* loopEndTick) const = 0;
  virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;

 protected:
  ~AAX_ITransport() = default;
};

struct TransportState {
  int64_t sampleLocation = 0;
  double tempo = 120.0;
  int64_t tickPosition = 0;
  int32_t meterNumerator = 4;
  int32_t meterDenominator = 4;
  bool looping = false;
  int64_t loopStartTick = 0;
  int64_t loopEndTick = 0;
  bool playing = false;
};

// Every query answers AAX_ERROR_NULL_OBJECT, and writes nothing, for a null output.
class Transport final : public AAX_ITransport {
 public:
  TransportState state;

  AAX_Result GetCurrentNativeSampleLocation(int64_t* sampleLocation) const override;
  AAX_Result GetCurrentTempo(double* tempo) const override;
  AAX_Result GetCurrentTickPosition(int64_t* ticks) const override;
  AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
  AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* loopStartTick,
                                    int64_t* loopEndTick) const override;
  AAX_Result IsTransportPlaying(bool* playing) const override;
};

}  // namespace platform::aax
