#pragma once
// Parameters whose values are settings of a signal generator. Each binds two cells of one
// setting: the stored copy (what host, editor and documents see; SetNormalized writes it) and the
// live copy (what rendering reads; Changed writes it and marks the generator changed, so that it
// renders anew). A setting that exists once binds the same cell twice.
//
// A parameter may also follow one of the generator's events: when the event fires (for an
// indexed event: with the parameter's index), the parameter notifies host and editor.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/ZEvent.h"
#include "core/ZGlobalEventLock.h"
#include "core/ZLockable.h"
#include "core/ZParkedEventSource.h"
#include "modulation/ZSignalGenerator.h"
#include "plugin/parameters/ZParameter.h"

namespace detail {

template <class T>
class ZGeneratorCellParameter : public ZParameter {
 public:
  // Binds the setting's two cells; the default is the stored cell's number now.
  void BindCells(ZSignalGenerator& generator, T* stored, T* live) {
    generator_ = &generator;
    stored_ = stored;
    live_ = live;
    default_ = *stored;
  }
  // Follows event: an indexed event (index >= 0) only with that payload index.
  void Follow(ZEvent<ZSignalGeneratorEvent>& event, int32_t index) {
    eventIndex_ = index;
    event.AddListener(this, &ZGeneratorCellParameter::OnGeneratorEvent);
  }
  // A change of the stored setting posts group (the editors' view of the setting's group).
  void ReportTo(ZEvent<ZSignalGeneratorEvent>& group) noexcept { group_ = &group; }
  ZSignalGenerator* GetGenerator() const noexcept { return generator_; }
  T GetStored() const noexcept { return *stored_; }
  T GetLive() const noexcept { return *live_; }

  // Both cells are written under the generator's lock, which renders read them under. Inside a
  // block a busy generator keeps its stored value, as a busy envelope keeps its point; a
  // processing value waits (the latest one) for the next write or the next thread that delivers
  // parked notifications.
  bool SetNormalized(double normalized) override {
    const T value = FromNormalized(normalized);
    {
      const ZWaitOrTryLockGuard guard = generator_->LockSettings();
      if (!guard.Held() || value == *stored_) return false;
      *stored_ = value;
    }
    PostChanged(normalized);
    PostGroup();
    return true;
  }
  void Changed(double normalized) override {
    {
      const ZWaitOrTryLockGuard guard = generator_->LockSettings();
      if (!guard.Held()) {
        parked_.Post(normalized);
        return;
      }
      // What waited is older than this value.
      parked_.Take();
      *live_ = FromNormalized(normalized);
    }
    Applied(normalized);
  }
  double GetNormalized() const override { return ToNormalized(*stored_); }
  double GetAppliedNormalized() const override { return ToNormalized(*live_); }
  double GetDefaultNormalized() const override { return ToNormalized(default_); }

 protected:
  virtual T FromNormalized(double normalized) const = 0;
  virtual double ToNormalized(T value) const = 0;
  // Whether a change of the live copy makes the generator build its spectrum again.
  bool rebuildSpectrum_ = false;

 private:
  // A processing value that a block could not write; taken only under the generator's lock, so
  // that it never overwrites a newer one.
  class ParkedValue final : public ZParkedEventSource {
   public:
    explicit ParkedValue(ZGeneratorCellParameter& owner) : owner_(owner) {}
    ~ParkedValue() { LeaveParkedList(); }
    // [any thread; never waits, never allocates]
    void Post(double normalized) noexcept {
      value_.store(normalized, std::memory_order_relaxed);
      waiting_.store(true, std::memory_order_release);
      Park(1);
    }
    std::optional<double> Take() noexcept {
      if (!waiting_.exchange(false, std::memory_order_acq_rel)) return std::nullopt;
      return value_.load(std::memory_order_relaxed);
    }

   private:
    void DeliverParked(uint32_t) override {
      std::optional<double> normalized;
      {
        const ZWaitOrTryLockGuard guard = owner_.generator_->LockSettings();
        if (!guard.Held()) {
          Park(1);
          return;
        }
        normalized = Take();
        if (!normalized) return;
        *owner_.live_ = owner_.FromNormalized(*normalized);
      }
      owner_.Applied(*normalized);
    }

    ZGeneratorCellParameter& owner_;
    std::atomic<double> value_{0.0};
    std::atomic<bool> waiting_{false};
  };

  // The live cell took the value: the generator renders anew, and listeners learn of it.
  void Applied(double normalized) {
    generator_->MarkChanged(rebuildSpectrum_);
    ZParameter::Changed(normalized);
  }
  void PostGroup() {
    if (group_ == nullptr) return;
    const ZGlobalEventNoticeGuard guard;
    if (guard.Held() && group_->ListenerCount() > 0 && group_->PendingCount() == 0)
      group_->Post(&ZEventQueue::Global(), ZSignalGeneratorEvent{nullptr, generator_, -1});
  }
  void OnGeneratorEvent(ZSignalGeneratorEvent* event) {
    if (eventIndex_ >= 0 && (event == nullptr || event->index != eventIndex_)) return;
    NotifyChanged(true, false, true);
  }

  ZSignalGenerator* generator_ = nullptr;
  T* stored_ = nullptr;
  T* live_ = nullptr;
  T default_{};
  int32_t eventIndex_ = -1;
  ZEvent<ZSignalGeneratorEvent>* group_ = nullptr;
  ParkedValue parked_{*this};
};

// A number in [minimum, maximum], linear in the normalised position.
template <class T>
class ZGeneratorRangeParameter : public ZGeneratorCellParameter<T> {
 public:
  void SetRange(double a, double b) noexcept {
    minimum_ = std::min(a, b);
    maximum_ = std::max(a, b);
  }
  double GetMinimum() const noexcept { return minimum_; }
  double GetMaximum() const noexcept { return maximum_; }
  ZString NormalizedToText(double normalized) const override;
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;

 protected:
  T FromNormalized(double normalized) const override {
    if (!std::isfinite(normalized)) normalized = 0.0;
    return static_cast<T>(minimum_ + (maximum_ - minimum_) * std::clamp(normalized, 0.0, 1.0));
  }
  double ToNormalized(T value) const override {
    if (!(maximum_ > minimum_)) return 0.0;
    return std::clamp((static_cast<double>(value) - minimum_) / (maximum_ - minimum_), 0.0, 1.0);
  }

 private:
  double minimum_ = 0.0;
  double maximum_ = 1.0;
};

}  // namespace detail

// A double setting; a change of the harmonic parameters rebuilds the spectrum.
class ZGeneratorNumericParameter : public detail::ZGeneratorRangeParameter<double> {
 public:
  void SetRebuildsSpectrum(bool rebuild) noexcept { rebuildSpectrum_ = rebuild; }
  // A changed harmonic parameter also builds the stored spectrum anew, so that the editor and
  // documents see the spectrum that goes with it.
  bool SetNormalized(double normalized) override;
};

// A float setting: an entry of the generator's harmonic tables.
class ZGeneratorFloatParameter : public detail::ZGeneratorRangeParameter<float> {};

// A byte of the generator, on from a position of 0.5.
class ZGeneratorSwitchParameter : public detail::ZGeneratorCellParameter<bool> {
 public:
  int32_t GetKind() const override { return kKindOnOff; }
  int32_t GetStepCount() const override { return 2; }
  ZString NormalizedToText(double normalized) const override;
  // "On" and "Off", or a number (0 is off).
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;

 protected:
  bool FromNormalized(double normalized) const override { return normalized >= 0.5; }
  double ToNormalized(bool on) const override { return on ? 1.0 : 0.0; }
};

// One of the step shapes, by index 0..n-1; each index owns an equal share of the positions.
class ZGeneratorChoiceParameter : public detail::ZGeneratorCellParameter<int32_t> {
 public:
  static constexpr int32_t kChoiceCount = 37;

  int32_t GetKind() const override { return kKindInteger; }
  int32_t GetStepCount() const override { return kChoiceCount; }
  ZString NormalizedToText(double normalized) const override;
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;

 protected:
  int32_t FromNormalized(double normalized) const override;
  double ToNormalized(int32_t index) const override {
    return (std::clamp(index, 0, kChoiceCount - 1) + 0.5) / kChoiceCount;
  }
};

// The morph position between the built-in shapes, shown by the shapes' names.
class ZGeneratorShapeParameter : public ZGeneratorNumericParameter {
 public:
  ZString NormalizedToText(double normalized) const override;
  // The shown names and shares, or a shape number.
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;
};
