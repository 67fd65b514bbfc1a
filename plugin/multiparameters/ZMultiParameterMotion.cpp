// The per-block work of a multiparameter [audio thread]: glides, switch and trigger transitions,
// and meters.

#include <algorithm>
#include <cmath>
#include <mutex>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"

bool ZMultiParameter::MayMove() const {
  if (GetLinks().Count() == 0) return false;
  switch (Mode) {
    case kModeNormal:
    case kModeBanks:
      return Speed.GetValue().Get() - 1e-10 > 0.0;
    case kModeSwitch:
      return SwitchTime.GetValue().Get() - 1e-10 > 0.0;
    default:
      return true;
  }
}

bool ZMultiParameter::NeedsBlockWork() {
  if (retry_.load()) return true;
  switch (Mode) {
    case kModeSwitch:
    case kModeTrigger: {
      const bool running = transitionRunning_.load();
      const bool headingUp =
          running ? transitionDirection_.load() > 0.0 : transitionPosition_.load() >= 0.5;
      if ((Value.Current() < 0.5) == headingUp) {
        // The value crossed to the other side of the output: move there.
        const bool up = Value.GetValue().Get() >= 0.5;
        transitionDirection_.store(up ? 1.0 : -1.0);
        Value.Assign(up ? 1.0 : 0.0);
        transitionRunning_.store(true);
        return true;
      }
      return running;
    }
    case kModeMeter:
      return false;
    default:
      return std::fabs(glide_.load() - Value.Current()) >= 1e-10;
  }
}

void ZMultiParameter::SettleForStore() {
  if (!MayMove()) return;
  const double value = Value.Current();
  const double heading = value >= 0.5 ? 1.0 : 0.0;
  switch (Mode) {
    case kModeNormal:
    case kModeBanks:
      if (std::fabs(glide_.load() - value) < 1e-10) return;
      break;
    case kModeSwitch:
      if (!transitionRunning_.load() && transitionPosition_.load() == heading) return;
      break;
    default:
      // A trigger's press is an action, not a value; a meter follows a level.
      return;
  }
  glide_.store(value);
  transitionPosition_.store(heading);
  transitionRunning_.store(false);
  PropagateValue(false, true);
}

void ZMultiParameter::Advance(int32_t sampleCount) {
  if (Mode == kModeMeter) return;
  const BlockWorkScope scope;
  const bool retry = retry_.exchange(false);
  if (transitionRunning_.load()) {
    ZTryLockGuard guard(GetLock(), true);
    if (!guard.Held()) {
      retry_.store(true);
      return;
    }
    const double rate = owner_.GetProcessingSampleRate();
    const double direction = transitionDirection_.load();
    double position = transitionPosition_.load() +
                      sampleCount * direction / std::max(rate * SwitchTime.GetValue().Get(), 1e-10);
    if (position < 0.0) {
      position = 0.0;
      transitionRunning_.store(false);
    } else if (position > 1.0) {
      position = 1.0;
      if (Mode == kModeTrigger) {
        // A pressed trigger releases itself and falls back over another switch time.
        transitionDirection_.store(-direction);
        Value.Assign(0.0);
      } else {
        transitionRunning_.store(false);
      }
    }
    transitionPosition_.store(position);
  } else if (Mode == kModeNormal || Mode == kModeBanks) {
    const double c = Value.Current();
    double g = glide_.load();
    if (std::fabs(g - c) < 1e-10 && !retry) return;
    const double speed = Speed.GetValue().Get();
    if (speed - 1e-10 > 0.0) {
      const double step = sampleCount / (speed * owner_.GetProcessingSampleRate());
      g += std::clamp(c - g, -step, step);
      glide_.store(g);
    }
  } else if (!retry) {
    return;
  }
  if (!PropagateValue(false, false)) PostValueChange();
}

void ZMultiParameter::ProcessMeter() {
  if (Mode != kModeMeter) return;
  const BlockWorkScope scope;
  // The links may be replaced meanwhile; the meter then waits for the next block.
  const ZTryLockGuard source(GetLock(), true);
  if (!source.Held()) return;
  const ZParameterLinkList& links = GetLinks();
  ZParameterLink* link = nullptr;
  for (ZParameterLink* candidate : links) {
    if (candidate->IsEnabled()) {
      link = candidate;
      break;
    }
  }
  if (link == nullptr) return;
  std::unique_lock<platform::SlimLock> hold(link->GetExpressionLock(), std::try_to_lock);
  if (!hold.owns_lock()) return;
  const bool usable = link->HasActiveExpression();
  if (usable) FillReferences(*link);
  const ZParameter* target = owner_.GetHostEntryParameter(link->GetTargetIndex());
  double b = target != nullptr ? target->GetAppliedNormalized() : 0.0;
  ZLinkExpression* formula = link->GetCompiledExpression();
  if (usable && !link->IsExpressionPostProcess()) b = std::clamp(formula->Evaluate(b), 0.0, 1.0);
  const double low = link->Value().GetProcessing();
  const double high = link->MaxValue().GetProcessing();
  double m = 0.0;
  if (high == low)
    m = b < low ? 0.0 : 1.0;
  else
    m = std::clamp((b - low) / (high - low), 0.0, 1.0);
  if (usable && link->IsExpressionPostProcess()) m = std::clamp(formula->Evaluate(m), 0.0, 1.0);
  Value.Assign(m);
  PostValueChange();
}
