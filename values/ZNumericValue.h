#pragma once
// The numeric value family: one template over the cell type (int8, int32, float, double) that
// carries the range, steps, origin and display format, and the named members over it.
//
// Integer cells round positions to the nearest step and read typed text as an optional "-" and
// decimal digits; floating cells keep every position and compare with a tolerance of 1e-10.
// Display formats are ZStringFormatter texts ("{+0.2} dB"); typing a value back matches the text
// against the same format, so units and separators in it are accepted and required.

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "core/ZCompactString.h"
#include "values/ZValue.h"

class ZValueEntryDialog;

namespace detail {

// An optional "-" and the decimal digits after it, up to the first other unit; 0 without digits.
int64_t ReadLeadingInteger(const ZString& text);
// Whether the text starts with an optional "-" and a decimal digit.
bool StartsWithInteger(const ZString& text);
// The note-to-frequency panel for a range that reaches into 20 Hz .. 20 kHz.
void AddFrequencyPanel(ZValueEntryDialog& dialog, double minHz, double maxHz);
// The panel the unit after the last blank of a value text asks for: "ms" (texts longer than 3
// units) note lengths, "kHz", or "Hz" after a whole number of 20 or more, the note-to-frequency
// panel; nothing for other units or a text without a blank.
void AddPanelForUnitWord(ZValueEntryDialog& dialog, const ZString& text);

}  // namespace detail

template <class T>
class ZNumericValueT : public ZNormalizedValue {
 public:
  static constexpr bool kIntegral = std::is_integral_v<T>;
  using Cell = std::atomic<T>;

  // Binds the cell, takes its number as the default and clamps it into [min, max].
  ZNumericValueT(const ZValueRef<T>& ref, T min, T max);

  // [any thread]
  T Get() const noexcept { return cell_->load(std::memory_order_relaxed); }
  // Writes the number and sets the changed flag; no clamp.
  void Set(T number) noexcept {
    cell_->store(number, std::memory_order_relaxed);
    SetChanged();
  }
  Cell& GetCell() const noexcept { return *cell_; }
  // Digits and number punctuation: whole numbers take no '.' or ','.
  const ZCharFilter& GetTextFilter() const override {
    return kIntegral ? ZCharFilter::Integer : ZCharFilter::Decimal;
  }

  T GetMin() const noexcept { return min_; }
  T GetMax() const noexcept { return max_; }
  T GetInc() const noexcept { return inc_; }
  T GetMaxInc() const noexcept { return maxinc_; }
  T GetDefault() const noexcept { return default_; }
  double GetOrigin() const noexcept { return origin_; }
  int32_t GetDisplayStepCount() const noexcept { return displaySteps_; }
  ZString GetFormat() const { return format_.ToString(); }

  void SetRange(T min, T max) noexcept {
    min_ = min;
    max_ = max;
  }
  void SetIncrements(T inc, T maxinc) noexcept {
    inc_ = inc;
    maxinc_ = maxinc;
  }
  void SetDefault(T value) noexcept { default_ = value; }
  void SetOrigin(double origin) noexcept { origin_ = origin; }
  void SetDisplayStepCount(int32_t count) noexcept { displaySteps_ = count; }
  void SetFormat(const ZString& format) { format_.Assign(format); }

  ZString GetText() const override;
  void SetText(const ZString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override;
  // Then clamps.
  void Serialize(const ZStoreContext& context) override;
  // "min", "max", "default", "value", "inc", "maxinc" and "format", then UpdateIncrements.
  // Given increments of at least 1 outlast the derivation (maxinc at least inc).
  void Load(ZXMLItem& item) override;

  ZString ValueToDisplayText() const override { return FormatValue(Get()); }
  bool SetDisplayText(const ZString& text) override;
  void Clamp() override;
  bool Step(int32_t count, int32_t shift) override;
  bool FineStep(int32_t count) override;

  double ValueToNormalized(double value) const override;
  double GetNormalized() const override;
  double GetNormalizedQuantized() const override;
  bool SetNormalized(double n) override;
  ZString NormalizedToDisplayText(double n) const override {
    return FormatValue(NormalizedToValue(n));
  }
  bool ReadDisplayText(const ZString& text, double& normalized) const override;
  double GetOriginNormalized() const override { return ForwardCurve(origin_); }
  int32_t GetStepCount() const override;
  bool IsListValue() const override { return kIntegral; }
  bool SetStep(int32_t index) override;

  // Clamps and derives inc and maxinc from the range.
  virtual void UpdateIncrements();
  virtual T NormalizedToValue(double n) const;
  virtual void NormalizedToValueArray(double* values, int32_t count) const;
  virtual void NormalizedToValueArray(float* values, int32_t count) const;

 protected:
  // The display text of a number: the format with the number, else the plain text.
  virtual ZString FormatValue(T value) const;
  // The number a typed text stands for; false when the text does not match the format.
  virtual bool ParseDisplayText(const ZString& text, T& value) const;
  // Writes the number, clamps and reports whether the cell moved.
  bool Assign(T value);
  // Moves the normalized position by count x 0.00025: the fine step of curved values.
  bool StepNormalized(int32_t count) { return SetNormalized(GetNormalized() + count * 0.00025); }
  // The same, for the curves whose fine step always reports a change.
  bool StepNormalizedAndReport(int32_t count) {
    StepNormalized(count);
    return true;
  }
  // inc = (max - min) x 0.00025 (integers truncated, 1 when below 2; floating 1 when not
  // positive), maxinc = 10 x inc.
  void DeriveIncrements() noexcept;

 private:
  Cell own_{};
  Cell* cell_;
  T min_;
  T max_;
  T inc_{};
  T maxinc_{};
  T default_{};
  int32_t displaySteps_ = 0;
  double origin_ = 0.0;
  ZCompactString format_;
};

extern template class ZNumericValueT<int8_t>;
extern template class ZNumericValueT<int16_t>;
extern template class ZNumericValueT<int32_t>;
extern template class ZNumericValueT<int64_t>;
extern template class ZNumericValueT<float>;
extern template class ZNumericValueT<double>;

// An integer number: positions round to the nearest integer, typed text is an optional "-" and
// decimal digits.
class ZIntValue : public ZNumericValueT<int32_t> {
 public:
  using ZNumericValueT::ZNumericValueT;
};

// A double-precision number, shown with 4 decimals unless a format is set.
class ZNumericValue : public ZNumericValueT<double> {
 public:
  using ZNumericValueT::ZNumericValueT;
  // A range that reaches into 20 Hz .. 20 kHz offers the note-to-frequency panel.
  void PrepareTextEditor(ZValueEntryDialog& dialog) override;
};

// The single-precision twin of ZNumericValue: text with 8 decimals.
class ZFloatValue : public ZNumericValueT<float> {
 public:
  using ZNumericValueT::ZNumericValueT;
};

// A truth-valued 8-bit cell: text "0" is false and any other text true; two values are equal when
// both are zero or both are not.
class ZBoolValue : public ZNumericValueT<int8_t> {
 public:
  using ZNumericValueT::ZNumericValueT;

  void SetText(const ZString& text) override;
  bool IsDefault() const override;

 protected:
  bool ParseDisplayText(const ZString& text, int8_t& value) const override;
};
