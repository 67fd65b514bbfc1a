#pragma once
// ZMultiParameterValue: the macro value of a multiparameter, 0..1, that the user, the host or a
// preset sets. Its step count follows the multiparameter's mode and Step count; with three or
// more steps its normalised value snaps to the grid. Origin is where the value texts count from.
//
// Its texts, both the parameter's and its value object's, are the multiparameter's value texts
// (percent, bank names, the first target's units or a display format).

#include <atomic>
#include <cmath>
#include <cstdint>

#include "plugin/parameters/ZNumberParameters.h"

class ZMultiParameter;

// The value object: a number 0..1 whose texts the owning multiparameter makes and reads.
class ZMultiParameterNumber : public ZNumericValue {
 public:
  ZMultiParameterNumber() : ZNumericValue(ZValueRef<double>::Own(0.5), 0.0, 1.0) {}

  void SetMultiParameter(ZMultiParameter* owner) noexcept { owner_ = owner; }
  // The panel the unit of the shown text asks for (a time or a frequency of the first target).
  void PrepareTextEditor(ZValueEntryDialog& dialog) override {
    detail::AddPanelForUnitWord(dialog, ValueToDisplayText());
  }

 protected:
  ZString FormatValue(double value) const override;
  // What the text spells through the multiparameter's reading, clamped; a text that spells no
  // value is refused.
  bool ParseDisplayText(const ZString& text, double& value) const override;

 private:
  ZMultiParameter* owner_ = nullptr;
};

class ZMultiParameterValue : public ZNumberParameterT<ZMultiParameterNumber> {
 public:
  ZMultiParameterValue() = default;

  ZMultiParameter* GetMultiParameter() const noexcept { return owner_; }
  void SetMultiParameter(ZMultiParameter* owner) noexcept {
    owner_ = owner;
    GetValue().SetMultiParameter(owner);
  }
  // The multiparameter's help text.
  ZString GetHelpText() const override;
  // Stores x and posts the change; a value within 1e-8 of the stored one changes nothing and
  // posts nothing. True when the stored value changed.
  bool SetNormalized(double x) override;
  // 2 for a switch or trigger, the bank count (and one more when cyclic) for banks shown as a
  // selector, 0 (continuous) while stepped values move continuously, else the Step count from 3.
  int32_t GetStepCount() const override;
  // The multiparameter has a Name.
  bool HasName() const;
  // Empty without a Name. Full: "Group -> Name" (Name alone without a Group). Short: "Name
  // (Group)", or empty for a Name that starts with "*".
  ZString GetDisplayName(bool full) const;
  using ZParameter::GetDisplayName;
  // Hosts show the display name; the value is still stored and automated as "Param n".
  bool HasHostName() const override { return HasName(); }
  void GetHostName(ZString& name, bool full) const override { name = GetDisplayName(full); }
  double GetNormalized() const override { return Snap(ZNumberParameterT::GetNormalized()); }
  double GetOrigin() const noexcept { return origin_; }
  void SetOrigin(double origin) noexcept { origin_ = origin; }

  // Sets the stored and the processing value (clamped into the range) with the changed marks;
  // no notification.
  void Assign(double value) noexcept {
    const double v = std::fmin(std::fmax(value, GetValue().GetMin()), GetValue().GetMax());
    GetValue().Set(v);
    SetProcessing(v);
    NoteChange();
  }
  // The current (processing) value.
  double Current() const noexcept { return GetProcessing(); }
  // Every move of the processing value, but a meter's, counts as a change for the owner's
  // blocks.
  void Changed(double normalized) override;
  void ApplyNow() override;

  // n rounded to the grid of the step count when it has three or more steps.
  double Snap(double n) const noexcept {
    const int32_t s = GetStepCount();
    return s >= 3 ? std::nearbyint(n * (s - 1)) / (s - 1) : n;
  }

 private:
  // Only through the members above, which count the change.
  using ZNumberParameterT::SetProcessing;
  void NoteChange() const noexcept;

  ZMultiParameter* owner_ = nullptr;
  double origin_ = 0.0;
};
