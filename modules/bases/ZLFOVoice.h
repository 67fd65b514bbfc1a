#pragma once
// The records the LFO routines work on: one de-click record per voice, the growable array of
// them, and the LFO state a module keeps for its main oscillator.
//
// De-click: when the LFO's shape changes under a running voice, the jump between the straight
// continuation of the last two outputs and the new first output is faded out linearly over the
// record's ramp length (one second at the rate SetCount was given).

#include <cstdint>
#include <memory>

struct ZLFOVoice {
  float previousButOne = 0.0f;
  float previous = 0.0f;
  float offset = 0.0f;
  float step = 0.0f;
  bool reset = false;
  int32_t remaining = 0;
  double stepFactor = 0.0;
  int32_t rampLength = 0;

  // [audio thread] Applies a pending or running de-click ramp to out[0..count) (count >= 1),
  // then keeps the block's last two outputs.
  void Declick(float* out, int32_t count);
};

class ZLFOVoiceArray {
 public:
  // n records (none for n <= 0), every one of them reset: step factor 1 / rate, ramp length the
  // rate truncated. The storage holds n records for n < 3, else the next power of two.
  void SetCount(int32_t n, double rate);

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  ZLFOVoice& operator[](int32_t i) noexcept { return records_[static_cast<size_t>(i)]; }

 private:
  std::unique_ptr<ZLFOVoice[]> records_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

// A module's LFO state: the phase in cycles (only its fraction matters), the increment in cycles
// per sample, and the voices' de-click records.
struct ZLFOState {
  double phase = 0.0;
  double increment = 0.0;
  ZLFOVoiceArray voices;
};
