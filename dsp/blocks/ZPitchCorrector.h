#pragma once
// ZPitchCorrector: pulls a detected note (fractional MIDI note number) towards the nearest
// enabled note of the twelve pitch classes. The deviation from that note is followed with a
// time constant of (1 - depth)^4 x rate samples and the correction ramps in at 1 / ((1 - speed)^4
// x rate + 1) per sample; a new target note restarts both. With no enabled note within six
// semitones the note passes unchanged.
//
// Owned and run by one thread; Update after any change of speed, depth or rate.

#include <array>
#include <cstdint>

class ZPitchCorrector {
 public:
  // The ramp increment and time constant from Speed, Depth and SampleRate.
  void Update() noexcept;
  // [audio thread] The corrected note after a block of n samples at note.
  double Process(double note, int32_t n) noexcept;

  double Speed = 0.0;
  double Depth = 0.0;
  double SampleRate = 0.0;
  // Pitch classes from C.
  std::array<bool, 12> EnabledNotes{true, true, true, true, true, true,
                                    true, true, true, true, true, true};

  double GetTargetNote() const noexcept { return targetNote_; }
  double GetOutputNote() const noexcept { return outputNote_; }
  double GetRamp() const noexcept { return ramp_; }

 private:
  // The enabled note nearest to note, or -1 when none lies within six semitones.
  double FindTarget(double note) const noexcept;

  double increment_ = 1.0;
  double timeConstant_ = 0.0;
  double targetNote_ = -1.0;
  double inputNote_ = 0.0;
  double outputNote_ = 0.0;
  double ramp_ = 0.0;
  double deviation_ = 0.0;
};
