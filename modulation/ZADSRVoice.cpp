// Playing the rendered envelope per voice: the stage machine works on positions in samples from
// the note start, reads levels from the voice's copy of the curve, scales the release so that it
// starts from the level reached, and subtracts the tremolo in the stages the switches allow.

#include <cmath>

#include "core/ZSharedRandom.h"
#include "modulation/ZADSR.h"
#include "modulation/ZSignalGenerator.h"

namespace {

// A position at or below this belongs to an idle voice.
constexpr double kIdlePosition = -1e10;

}  // namespace

void ZADSR::NoteOn(Voice& voice, double offset) {
  voice.CopyFrom(RenderState);
  double position;
  const double p = voice.Position;
  if (voice.DelayEnd >= 1.0 || voice.Finished || p >= voice.ReleaseEnd || p <= kIdlePosition) {
    position = -offset;
  } else if (p < voice.HoldEnd) {
    // Waiting, delay, attack or hold: the attack goes on where it is.
    position = std::max(p, -offset);
  } else {
    // Legato: the attack restarts from the level reached.
    position = FindAttackPosition(voice, Step(voice, 0.0));
  }
  const bool fadingIn = voice.FadeLevel < 0.5;
  voice.Reset();
  voice.FadingIn = fadingIn;
  voice.Position = position;
  if (TremoloRandomPhase) {
    const auto draw = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16);
    voice.TremoloPhase = draw == 0xFFFFFFFFu ? 0.0 : std::ldexp(static_cast<double>(draw), -32);
  }
  voice.FadeLevel = voice.FadeInIncrement > 0.5 ? 1.0 : 0.0;
}

double ZADSR::FindAttackPosition(Voice& voice, double level) const {
  int32_t steps;
  if (CustomShape) {
    if (voice.Curve.Evaluate(0.0) >= voice.Curve.Evaluate(voice.AttackEnd)) return 0.0;
    steps = 40;
  } else if (std::abs(EffectiveSettings[kAttackShape]) >= 1e-10) {
    steps = 20;
  } else {
    return voice.DelayEnd + (voice.AttackEnd - voice.DelayEnd) * level;
  }
  double lo = voice.DelayEnd;
  double hi = voice.AttackEnd;
  for (int32_t i = 0; i < steps; ++i) {
    const double mid = (lo + hi) * 0.5;
    if (voice.Curve.Evaluate(mid) < level)
      lo = mid;
    else
      hi = mid;
  }
  return (lo + hi) * 0.5;
}

void ZADSR::NoteOff(Voice& voice, double offset) {
  if (voice.Released || voice.ReleasePending || voice.Finished) return;
  if (voice.Position >= voice.ReleaseEnd || voice.Position <= kIdlePosition) {
    voice.Finished = true;
    return;
  }
  // Without an immediate release the attack, hold and decay play out first.
  voice.Countdown =
      ImmediateRelease ? offset : offset + std::max(0.0, voice.DecayEnd - voice.Position);
  voice.ReleasePending = true;
}

double ZADSR::TremoloAmount(const Voice& voice) const {
  const ZSignalTableView table = tremoloShape_->ReadTable();
  const float* points = table.Points();
  const double phase = voice.TremoloPhase - std::floor(voice.TremoloPhase);
  // A phase that is not finite reads the start of the cycle.
  const double x = std::isfinite(phase) ? phase * ZSignalGenerator::kTableSize : 0.0;
  const auto i = static_cast<int32_t>(x);
  const float t = points[i] + (points[i + 1] - points[i]) * static_cast<float>(x - i);
  return voice.TremoloDepth * voice.FadeLevel * t;
}

double ZADSR::Step(Voice& voice, double samples) {
  const double p = voice.Position;
  if (p < 0.0) {
    voice.Position = p + samples;
    return 0.0;
  }
  double e = voice.Curve.Evaluate(p);
  if (voice.Released) {
    voice.Position = p + samples;
    double out = voice.ReleaseScale * e;
    if (!voice.TremoloActive || !TremoloInReleaseStage) return out;
    out -= TremoloAmount(voice);
    voice.TremoloPhase += voice.TremoloIncrement * samples;
    if (voice.FadingIn) {
      voice.FadeLevel += voice.FadeInIncrement * samples;
      if (voice.FadeLevel >= 1.0) {
        voice.FadeLevel = 1.0;
        voice.FadingIn = false;
      }
    } else {
      // The tremolo fades out over the release time.
      voice.FadeLevel = std::max(0.0, voice.FadeLevel - voice.ReleaseIncrement * samples);
    }
    return std::max(out, 0.0);
  }
  bool tremolo;
  if (p >= voice.DecayEnd) {
    tremolo = voice.TremoloActive;
  } else {
    voice.Position = std::min(p + samples, voice.SustainPoint);
    tremolo = voice.TremoloActive && TremoloInDecayStage && voice.Position >= voice.HoldEnd;
  }
  const double beforeTremolo = e;
  if (tremolo) {
    e -= TremoloAmount(voice);
    voice.TremoloPhase += voice.TremoloIncrement * samples;
    voice.FadeLevel = std::min(voice.FadeLevel + voice.FadeInIncrement * samples, 1.0);
  }
  if (voice.ReleasePending) {
    voice.Countdown -= samples;
    if (voice.Countdown < 0.0) {
      voice.Released = true;
      voice.Position = voice.SustainPoint;
      const double c = voice.Curve.Evaluate(voice.SustainPoint);
      const double level = TremoloInReleaseStage ? beforeTremolo : e;
      voice.ReleaseScale = c > 1e-5 ? level / c : 1.0;
    }
  }
  return tremolo ? std::max(e, 0.0) : e;
}
