#pragma once
// What a MIDI controller assignment and a note controller share: the switch, the low and high
// ends of the target's range, and the target, named by its host name and found again by index
// whenever the host list is rebuilt.

#include <cstdint>

#include "core/ZString.h"
#include "plugin/midi/ZMIDIMappingHost.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZTargetValueParameter.h"

class ZMIDITargetRecord {
 public:
  // n = index + 1 starts the names of the record's parameters ("1 Enabled").
  ZMIDITargetRecord(ZMIDIMappingHost* owner, int32_t index);
  ZMIDITargetRecord(const ZMIDITargetRecord&) = delete;
  ZMIDITargetRecord& operator=(const ZMIDITargetRecord&) = delete;
  virtual ~ZMIDITargetRecord() = default;

  ZOnOffParameter& Enabled() noexcept { return enabled_; }
  ZTargetValueParameter& Value() noexcept { return value_; }
  ZTargetValueParameter& MaxValue() noexcept { return maxValue_; }
  // The two ends as positions 0..1.
  double GetLow() const noexcept { return value_.GetValue().Get(); }
  double GetHigh() const noexcept { return maxValue_.GetValue().Get(); }
  bool IsEnabled() const noexcept { return enabled_.IsOn(); }

  int32_t GetTargetIndex() const noexcept { return targetIndex_; }
  const ZString& GetTargetName() const noexcept { return targetName_; }
  // Names the target by its host name and finds its index.
  void SetTarget(const ZString& name);
  // Finds the index again from the stored name; -1 for an empty or unknown name.
  void ResolveTarget();
  // The target parameter when the index names an entry of the current list, else null.
  ZParameter* GetValidTarget() const;
  // Moves the target the way MIDI does, then reports the edit. Nothing without a valid target.
  void ApplyToTarget(double position);

 protected:
  // The record's name for a parameter: n followed by the suffix.
  ZString ParameterName(const char* suffix) const;
  // Target and range back to the defaults.
  void ResetTarget();
  // "Enabled" and "ParameterName", then "Value" and "MaxValue". False when the record has no
  // target: storing wrote nothing more, loading reset the record; the caller stops there.
  bool StoreTarget(const ZStoreContext& context);
  // The record's own reset, run when a load finds no target name.
  virtual void Reset() = 0;

  ZMIDIMappingHost* owner_;
  int32_t number_;

 private:
  ZOnOffParameter enabled_;
  ZTargetValueParameter value_{0.0};
  ZTargetValueParameter maxValue_{1.0};
  int32_t targetIndex_ = -1;
  ZString targetName_;
};
