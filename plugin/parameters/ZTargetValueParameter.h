#pragma once
// ZTargetValueParameter: the low or high end of the range that a link or a MIDI assignment
// drives, held as a normalised position of another parameter (the target) and shown and typed in
// the target's own units. The target is named by an index into the plug-in's host parameter list
// that the owner keeps current; while it names no entry, the value shows as a plain percentage.

#include <cstdint>

#include "core/ZLockable.h"
#include "plugin/parameters/ZLinkedValue.h"

class ZHostParameterAccess;
class ZTargetValueParameter;

namespace detail {

// The value object: asks its parameter for the target and the lock.
class ZTargetLinkedValue : public ZLinkedValue {
 public:
  ZTargetLinkedValue(const ZValueRef<double>& ref, double min, double max,
                     const ZTargetValueParameter& parameter)
      : ZLinkedValue(ref, min, max), parameter_(parameter) {}

  ZLockable* GetLinkLock() const override;
  // The target, unless it is the owning parameter itself.
  ZParameterBase* GetLinkTarget() const override;
  // The target's text of the current position (position 0 over an empty range).
  ZString ValueToDisplayText() const override;
  // The position at which the target shows the text; true when the number changed.
  bool SetDisplayText(const ZString& text) override;

 private:
  const ZTargetValueParameter& parameter_;
};

}  // namespace detail

class ZTargetValueParameter : public ZLinkedValueParameter<detail::ZTargetLinkedValue> {
 public:
  // A position 0..1 starting at defaultValue.
  explicit ZTargetValueParameter(double defaultValue);

  // Set by the owner right after construction; the index pointer is the owner's own field.
  void SetTarget(ZHostParameterAccess* plugin, const int32_t* targetIndex) noexcept {
    plugin_ = plugin;
    targetIndex_ = targetIndex;
  }
  void SetTargetLock(ZLockable* lock) noexcept { lock_ = lock; }

  // The parameter of the indexed entry, or null when the index names none (read once, checked
  // against the current count).
  ZParameter* GetTargetParameter() const;
  ZLockable* GetTargetLock() const noexcept { return lock_; }

  // Under the target lock: the target's conversions when there is a target other than this
  // parameter, else the plain linked-value texts.
  ZString GetValueText() const override;
  ZString NormalizedToText(double normalized) const override;
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;

 private:
  // The target when it is not this parameter.
  const ZParameterBase* OtherTarget() const;

  ZLockable* lock_ = nullptr;
  ZHostParameterAccess* plugin_ = nullptr;
  const int32_t* targetIndex_ = nullptr;
};
