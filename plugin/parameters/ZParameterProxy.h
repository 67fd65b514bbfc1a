#pragma once
// ZParameterProxy: a parameter of its own (name, kind, events) that forwards every value and text
// operation to another parameter, the target, which may change or vanish at any time. Each
// forwarded call runs under the proxy's lock and behind a re-entry guard, so that a target whose
// change events call back into the proxy gets the default answer instead of recursion.
//
// ZLinkParameterProxy makes the "Value", "MaxValue" or "Range" parameter of one link position of
// a link owner addressable as a parameter: whichever link sits at that position now.

#include <atomic>
#include <cstdint>

#include "core/ZLockable.h"
#include "plugin/parameters/ZParameter.h"

class ZParameterLinkOwner;

class ZParameterProxy : public ZParameter {
 public:
  ZParameterProxy() = default;

  int32_t GetKind() const override { return kKindNumber; }
  ZNormalizedValue* GetValueObject() override { return nullptr; }
  // Forwarded, then the proxy's own change (also without a target).
  void Changed(double normalized) override;
  // Forwarded; a change of the target is posted as the proxy's own.
  bool SetNormalized(double normalized) override;
  double GetAppliedNormalized() const override;
  double GetNormalized() const override;
  void ApplyNow() override;
  void ResetRamp() override;
  double GetDefaultNormalized() const override;
  int32_t GetStepCount() const override { return 0; }
  void Clamp() override;
  void Update() override;
  void Randomize() override {}
  bool ApplyGainFactor(double factor) override;
  // The proxy's own name, whichever name is asked for.
  ZString GetName(bool) const override { return GetDisplayName(); }
  ZString GetValueText() const override;
  ZString NormalizedToText(double normalized) const override;
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;
  // Proxies are never stored.
  void Serialize(const ZStoreContext&, bool) override {}

  // The parameter that operations are forwarded to; none in the base.
  virtual ZParameterBase* GetTarget() const { return nullptr; }
  ZLockable* GetLock() const noexcept { return lock_; }
  void SetLock(ZLockable* lock) noexcept { lock_ = lock; }
  // Whether forwarding only tries the lock instead of waiting for it.
  virtual bool IsTryLockOnly() const { return false; }

 private:
  // Runs call(target) under the guard and the lock; fallback when the guard is taken, the lock
  // cannot be had or there is no target.
  template <class R, class Call>
  R Forward(std::atomic<int32_t>& busy, R fallback, Call&& call) const;

  mutable std::atomic<int32_t> valueBusy_{0};
  mutable std::atomic<int32_t> textBusy_{0};
  ZLockable* lock_ = nullptr;
};

class ZLinkParameterProxy : public ZParameterProxy {
 public:
  // Which parameter of the link the proxy stands for.
  static constexpr int32_t kValue = 0;
  static constexpr int32_t kMaxValue = 1;
  static constexpr int32_t kRange = 2;

  // Set by the owner when it creates its proxies.
  void Bind(ZParameterLinkOwner* owner, int32_t slotIndex, int32_t which) noexcept {
    owner_ = owner;
    slotIndex_ = slotIndex;
    which_ = which;
  }
  // The parameter of the link at the slot, or null (no owner, no link there, unknown which).
  ZParameterBase* GetTarget() const override;

 private:
  ZParameterLinkOwner* owner_ = nullptr;
  int32_t slotIndex_ = 0;
  int32_t which_ = 0;
};

// The three proxies of one link position, in the order Value, MaxValue, Range.
struct ZLinkSlotProxies {
  ZLinkParameterProxy proxies[3];
};
