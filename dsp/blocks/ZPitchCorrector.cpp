#include "dsp/blocks/ZPitchCorrector.h"

#include <algorithm>
#include <cmath>

void ZPitchCorrector::Update() noexcept {
  const double slow = std::pow(1.0 - Speed, 4.0);
  increment_ = 1.0 / (slow * SampleRate + 1.0);
  timeConstant_ = std::pow(1.0 - Depth, 4.0) * SampleRate;
}

double ZPitchCorrector::FindTarget(double note) const noexcept {
  const double nearest = std::nearbyint(note);
  // Outwards from the nearest semitone, the side the note leans to first.
  const double side = note >= nearest ? 1.0 : -1.0;
  for (int32_t k = 0; k <= 6; ++k) {
    for (const double sign : {side, -side}) {
      const double candidate = nearest + sign * k;
      const auto pitchClass = static_cast<int64_t>(candidate) % 12;
      if (EnabledNotes[static_cast<size_t>((pitchClass + 12) % 12)]) return candidate;
      if (k == 0) break;
    }
  }
  return -1.0;
}

double ZPitchCorrector::Process(double note, int32_t n) noexcept {
  inputNote_ = note;
  const double target = FindTarget(note);
  if (target < 0.0) {
    outputNote_ = note;
    return note;
  }
  if (target != targetNote_) {
    targetNote_ = target;
    ramp_ = 0.0;
    deviation_ = 0.0;
  }
  const double offset = note - target;
  const double decay = timeConstant_ > 0.0 ? std::exp(-n / timeConstant_) : 0.0;
  deviation_ = (deviation_ - offset) * decay + offset;
  outputNote_ = note - deviation_ * ramp_;
  ramp_ = std::min(ramp_ + n * increment_, 1.0);
  return outputNote_;
}
