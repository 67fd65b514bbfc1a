#pragma once
// ZScaleQuantizer: pulls a continuously detected pitch (a fractional MIDI note number) toward
// the nearest allowed note of a 12-note scale, like a pitch corrector. After every note change
// the correction strength ramps in from 0 at Rate per sample, and the corrected distance from
// the note follows the input through a one-pole smoother of SmoothTime samples:
//   Deviation = (Deviation - d)·e^(-samples/SmoothTime) + d,   d = input - note
//   OutputPitch = input - Deviation·Amount
// Owned by one pitch follower and called once per block on its thread.

#include <cstdint>

struct ZScaleQuantizer {
  ZScaleQuantizer();

  // After Speed, Smoothing or TimeScale changed.
  void UpdateRates();
  // The allowed note nearest to pitch, searching outwards alternately on the side pitch lies
  // on and the other; -1 for a pitch below note 0 or when no class is allowed.
  int32_t NearestAllowedNote(double pitch) const;
  // One block of `samples` samples at input pitch `pitch`.
  void Update(double pitch, int32_t samples);

  double Speed = 0.5;      // 0 .. 1: how fast the correction ramps in
  double Smoothing = 0.5;  // 0 .. 1: how slowly the deviation follows
  double TimeScale = 0.0;  // the sample rate, set by the owner
  int32_t CurrentNote = -1;
  double InputPitch = -1.0;
  double OutputPitch = -1.0;
  double Amount = 0.0;  // correction strength, 0 .. 1
  double Rate = 0.0;    // per-sample growth of Amount
  double Deviation = 0.0;
  double SmoothTime = 0.0;  // samples
  bool AllowedNotes[12] = {true, true, true, true, true, true,  // pitch classes,
                           true, true, true, true, true, true};  // 0 = C .. 11 = B
};
