// How a multiparameter moves its targets: the source value, the step grid, the links or banks,
// and the dependents afterwards.

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <optional>

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "core/ZSharedRandom.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZUndoHistory.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "plugin/multiparameters/ZXYPadPoints.h"

namespace {

constexpr uint32_t kMultiParameterRerun = 0x01;
constexpr uint32_t kMultiParameterRerunNotify = 0x02;
constexpr uint32_t kMultiParameterRerunImmediate = 0x04;

// Depth of the per-block motion on this thread: its propagations only try the locks.
thread_local int32_t tMultiParameterBlockDepth = 0;
// Propagations on this thread that hold their source's lock. One that a link starts inside
// another only tries the locks: chains run both ways between macros (and between the macros of
// a module and of its container), so waiting there could close a cycle with another thread.
// A busy lock leaves the value for the next block's retry.
thread_local int32_t tMultiParameterSourceDepth = 0;
// The automation lock that the outermost of them holds: propagations nested in it for the same
// owner take it no further (a macro chain can run many links deep).
thread_local ZLockable* tMultiParameterAutomation = nullptr;
// A chain deeper than this goes on from the next block's retry: the nesting (its stack and the
// locks it holds) stays bounded however the macros are linked.
constexpr int32_t kMaxNestedPropagations = 12;

struct ZSourceHold {
  explicit ZSourceHold(ZLockable& automation) noexcept
      : outermost_(tMultiParameterSourceDepth++ == 0) {
    if (outermost_) tMultiParameterAutomation = &automation;
  }
  ~ZSourceHold() {
    if (outermost_) tMultiParameterAutomation = nullptr;
    --tMultiParameterSourceDepth;
  }
  ZSourceHold(const ZSourceHold&) = delete;
  ZSourceHold& operator=(const ZSourceHold&) = delete;

 private:
  bool outermost_;
};

// Releases a lock taken with ZLockable::Lock.
class ZHeldLock {
 public:
  ZHeldLock(ZLockable& lock, bool wait) : lock_(lock), held_(lock.Lock(wait, true, false)) {
    if (!held_ && wait) throw ZException(ZString(), ZString("Could not acquire lock."), 0);
  }
  ZHeldLock(const ZHeldLock&) = delete;
  ZHeldLock& operator=(const ZHeldLock&) = delete;
  ~ZHeldLock() {
    if (held_) lock_.Unlock(true);
  }
  bool Held() const noexcept { return held_; }

 private:
  ZLockable& lock_;
  bool held_;
};

}  // namespace

ZMultiParameter::BlockWorkScope::BlockWorkScope() noexcept { ++tMultiParameterBlockDepth; }

ZMultiParameter::BlockWorkScope::~BlockWorkScope() { --tMultiParameterBlockDepth; }

// A host change applied by the adapter inside its audio block counts as block work too.
bool ZMultiParameter::InBlockWork() noexcept {
  return tMultiParameterBlockDepth > 0 || ZAudioThreadScope::Active();
}

ZMultiParameter* ZMultiParameter::Sibling(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(owner_.MultiParameterList.size())) return nullptr;
  return dynamic_cast<ZMultiParameter*>(owner_.MultiParameterList[static_cast<size_t>(index)].get());
}

bool ZMultiParameter::IsXYPadHorizontal() const {
  return Mode == kModeBanks && XYPad4Banks && BankCount >= 3 && Sibling(index_ + 1) != nullptr;
}

bool ZMultiParameter::PropagateValue(bool notify, bool immediate) {
  const std::thread::id self = std::this_thread::get_id();
  // A call from inside this multiparameter's own pass is a cycle: dropped.
  if (propagating_.load() != 0 && propagatingThread_.load() == self) return false;
  rerun_.fetch_or(kMultiParameterRerun | (notify ? kMultiParameterRerunNotify : 0u) |
                  (immediate ? kMultiParameterRerunImmediate : 0u));
  bool ran = false;
  // A caller that finds another thread's pass running leaves its request behind; the running
  // one takes it up after its pass, so no value change is lost.
  while ((rerun_.load() & kMultiParameterRerun) != 0) {
    int32_t expected = 0;
    if (!propagating_.compare_exchange_strong(expected, 1)) return ran;
    propagatingThread_.store(self);
    struct Release {
      ZMultiParameter& owner;
      ~Release() {
        owner.propagatingThread_.store(std::thread::id());
        owner.propagating_.store(0);
      }
    } release{*this};
    const uint32_t request = rerun_.exchange(0);
    if ((request & kMultiParameterRerun) != 0)
      ran |= RunPropagation((request & kMultiParameterRerunNotify) != 0,
                            (request & kMultiParameterRerunImmediate) != 0);
  }
  return ran;
}

double ZMultiParameter::SourceValue(bool immediate) {
  switch (Mode) {
    case kModeSwitch:
      return SwitchTime.GetValue().Get() - 1e-10 > 0.0 ? transitionPosition_.load()
                                                        : Value.GetValue().Get();
    case kModeTrigger:
      return transitionPosition_.load();
    default: {
      const double c = Value.Current();
      const double g = glide_.load();
      if (!immediate && std::fabs(g - c) >= 1e-10 && Speed.GetValue().Get() - 1e-10 > 0.0)
        return g;
      glide_.store(c);
      return c;
    }
  }
}

bool ZMultiParameter::RunPropagation(bool notify, bool immediate) {
  if (Mode == kModeMeter || (!Enabled.IsOn() && !GUIFuncDisabled)) return false;
  ZMultiParameter* previous = Sibling(index_ - 1);
  if (previous != nullptr && previous->IsXYPadHorizontal()) {
    // The vertical axis of an XY pad only positions the point; its own links are not driven.
    previous->PropagateValue(false, immediate);
    glide_.store(Value.Current());
  } else {
    if (tMultiParameterSourceDepth >= kMaxNestedPropagations) {
      retry_.store(true);
      return false;
    }
    double x = SourceValue(immediate);
    const int32_t steps = StepCount.GetValue().Get();
    if (!StepsContinuous() && steps >= 2) x = std::nearbyint(x * (steps - 1)) / (steps - 1);
    const bool wait = !InBlockWork() && tMultiParameterSourceDepth == 0;
    ZLockable& automation = owner_.GetAutomationLock();
    std::optional<ZHeldLock> second;
    if (tMultiParameterAutomation != &automation) second.emplace(automation, wait);
    if (second.has_value() && !second->Held()) {
      retry_.store(true);
      return false;
    }
    const ZHeldLock source(GetLock(), wait);
    if (!source.Held()) {
      retry_.store(true);
      return false;
    }
    const ZSourceHold nested(automation);
    if (Mode == kModeBanks)
      DriveBanks(x);
    else
      DriveLinks(x);
  }
  if (notify) Value.NotifyChanged(false, false, true);
  PostValueChange();
  PropagateDependents();
  return true;
}

void ZMultiParameter::PropagateDependents() {
  // The lock guards one read at a time, never a nested propagation.
  for (size_t i = 0;; ++i) {
    int32_t d = -1;
    {
      std::unique_lock<platform::SlimLock> hold(dependentsLock_, std::defer_lock);
      if (InBlockWork() ? !hold.try_lock() : (hold.lock(), false)) {
        retry_.store(true);
        return;
      }
      if (i >= dependents_.size()) return;
      d = dependents_[i];
    }
    if (ZMultiParameter* dependent = Sibling(d)) dependent->PropagateValue(false, false);
  }
}

void ZMultiParameter::DriveBanks(double x) {
  const ZParameterLinkList& links = GetLinks();
  const int32_t n = BankCount;
  if (IsXYPadHorizontal()) {
    std::array<double, ZMultiParameterLink::kMaxBanks> weights{};
    static_assert(ZXYPadPoints::kMostPoints >= ZMultiParameterLink::kMaxBanks);
    // The pad's y runs downwards; its vertical value points up.
    const ZXYPadPoint point{std::clamp(Value.Current(), 0.0, 1.0),
                            std::clamp(1.0 - Sibling(index_ + 1)->Value.Current(), 0.0, 1.0)};
    ZXYPadPoints::ComputePointWeights(n, point, weights.data(), nullptr, XYRatioPower);
    for (int32_t j = 0; j < links.Count(); ++j) {
      ZMultiParameterLink& link = LinkAt(j);
      if (!link.IsEnabled()) continue;
      double v = 0.0;
      for (int32_t k = 0; k < n; ++k) v += link.GetBankValue(k) * weights[static_cast<size_t>(k)];
      if (BankValuePower != 1.0) v = std::pow(v, BankValuePower);
      if (link.IsShapeEnabled()) v = link.EvaluateShape(v);
      HandToTarget(link, v);
    }
    return;
  }
  const int32_t g = CyclicMode ? n : n - 1;
  const double p = std::clamp(x, 0.0, 1.0) * g;
  const auto lower = static_cast<int32_t>(p);
  const auto nearest = static_cast<int32_t>(std::floor(p + 0.5));
  for (int32_t j = 0; j < links.Count(); ++j) {
    ZMultiParameterLink& link = LinkAt(j);
    if (link.IsEnabled()) HandToTarget(link, BankValue(link, lower, p - lower, nearest));
  }
}

void ZMultiParameter::DriveLinks(double x) {
  const bool randomizing = Mode == kModeTrigger && Randomizer;
  if (randomizing) {
    const double previous = randomizerInput_.exchange(x);
    // Once per rising crossing of 0.5, and never while an undo step is applied.
    if (ZUndoHistory::GetProcessLockCounter() > 0 || previous > 0.5 || !(x > 0.5)) return;
  }
  const bool wait = !InBlockWork();
  ZParameterLinkList& links = GetLinks();
  for (ZParameterLink* link : links) {
    if (!link->IsEnabled() || !link->IsExpressionEnabled()) continue;
    std::unique_lock<platform::SlimLock> hold(link->GetExpressionLock(), std::defer_lock);
    if (wait)
      hold.lock();
    else if (!hold.try_lock())
      continue;
    if (link->HasActiveExpression()) FillReferences(*link);
  }
  for (int32_t j = 0; j < links.Count(); ++j) {
    ZParameterLink& link = *links[j];
    if (!link.IsEnabled()) continue;
    double u = x;
    if (randomizing) {
      const auto r = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16);
      u = r == 0xFFFFFFFFu ? 0.0 : r * (1.0 / 4294967295.0);
    }
    double t = 0.0;
    if (link.TryMapValue(u, j, links, wait, t))
      HandToTarget(link, t);
    else
      retry_.store(true);
  }
}

void ZMultiParameter::FillReferences(ZParameterLink& link) {
  const ZParameterLinkList& links = GetLinks();
  for (ZLinkExpression::Reference& reference : link.GetCompiledExpression()->References()) {
    reference.value = 0.0;
    if (reference.multiParameter) {
      if (const ZMultiParameter* other = Sibling(reference.index))
        reference.value = other->Value.GetValue().Get();
    } else if (reference.index >= 0 && reference.index < links.Count()) {
      const ZParameter* target = owner_.GetHostEntryParameter(links[reference.index]->GetTargetIndex());
      if (target != nullptr) reference.value = target->GetAppliedNormalized();
    }
  }
}

void ZMultiParameter::HandToTarget(const ZParameterLink& link, double v) {
  const int32_t index = link.GetTargetIndex();
  ZParameter* target = owner_.GetHostEntryParameter(index);
  if (target == nullptr) return;
  // A target that is another multiparameter's value propagates that one inside this pass.
  if (target->SetNormalized(v) && owner_.GetHostEntryParameter(index) == target) target->Changed(v);
}

double ZMultiParameter::BankValue(ZMultiParameterLink& link, int32_t lower, double fraction,
                                  int32_t nearest) {
  const int32_t n = BankCount;
  bool interpolating = link.IsInterpolated();
  if (interpolating && GUIAllowSteppedContinous && !owner_.SteppedMultiParametersContinuous)
    interpolating = StepCount.GetValue().Get() >= 2;
  double v = 0.0;
  if (CyclicMode) {
    const auto wrap = [n](int32_t k) { return ((k % n) + n) % n; };
    const double a = link.GetBankValue(wrap(lower));
    v = interpolating ? a + (link.GetBankValue(wrap(lower + 1)) - a) * fraction
                      : link.GetBankValue(wrap(nearest));
  } else {
    // The slot after the last bank exists, so the top of the range reads it with weight 0.
    lower = std::clamp(lower, 0, n - 1);
    const double a = link.GetBankValue(lower);
    v = interpolating ? a + (link.GetBankValue(lower + 1) - a) * fraction
                      : link.GetBankValue(std::clamp(nearest, 0, n - 1));
  }
  if (BankValuePower != 1.0) v = std::pow(v, BankValuePower);
  if (link.IsShapeEnabled()) v = link.EvaluateShape(v);
  return v;
}

double ZMultiParameter::BankValueAt(ZMultiParameterLink& link, double x) {
  const double p = x * (CyclicMode ? BankCount : BankCount - 1);
  const auto lower = static_cast<int32_t>(p);
  return BankValue(link, lower, p - lower, static_cast<int32_t>(std::floor(p + 0.5)));
}

double ZMultiParameter::MapThroughFirstLink(double x) {
  if (Mode == kModeBanks) return x;
  ZParameterLink& first = *GetLinks()[0];
  if (first.IsShapeEnabled()) x = first.EvaluateShape(x);
  double b = 2.0 * x - 1.0;
  if (first.IsInverted()) b = -b;
  return std::clamp(first.MapThroughRange(b), 0.0, 1.0);
}
