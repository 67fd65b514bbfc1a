#pragma once
// The number parameters: a ZSimpleParameter that embeds a numeric value and keeps, besides the
// value's own number (what the host, the editor and documents see), a processing-side number:
// the owner's variable that processing code reads, or the parameter's own. SetNormalized moves
// only the value and posts; Changed moves the processing side; NotifyChanged joins the two.
//
// The last applied value is where the next gain ramp starts. All three numbers are atomics
// written relaxed: the host, the GUI and the audio thread each move them without a lock.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/ZVariant.h"
#include "plugin/parameters/ZParameter.h"
#include "plugin/parameters/ZParameterStore.h"
#include "values/ZNumericValue.h"
#include "values/ZNumericValueKinds.h"

template <class Value>
class ZNumberParameterT : public ZSimpleParameter {
 public:
  using Number = std::remove_cvref_t<decltype(std::declval<Value&>().Get())>;
  // Processing runs in double, single-precision values in float.
  using Processing = std::conditional_t<std::is_same_v<Number, float>, float, double>;

  // The arguments build the embedded value (its storage, range and default).
  template <class... Args>
  explicit ZNumberParameterT(Args&&... args) : value_(std::forward<Args>(args)...) {}

  Value& GetValue() noexcept { return value_; }
  const Value& GetValue() const noexcept { return value_; }

  // Binds the processing side to the owner's variable.
  void BindProcessing(std::atomic<Processing>& cell) noexcept { processing_ = &cell; }
  // [any thread]
  Processing GetProcessing() const noexcept {
    return processing_->load(std::memory_order_relaxed);
  }
  void SetProcessing(Processing value) noexcept {
    processing_->store(value, std::memory_order_relaxed);
    processingChanged_.store(1, std::memory_order_relaxed);
  }
  bool IsProcessingChanged() const noexcept {
    return processingChanged_.load(std::memory_order_relaxed) != 0;
  }
  void ClearProcessingChanged() noexcept { processingChanged_.store(0, std::memory_order_relaxed); }
  Processing GetLastApplied() const noexcept {
    return lastApplied_.load(std::memory_order_relaxed);
  }
  void SetLastApplied(Processing value) noexcept {
    lastApplied_.store(value, std::memory_order_relaxed);
  }
  double GetProcessingNumber() const override { return GetProcessing(); }
  double GetLastAppliedNumber() const override { return GetLastApplied(); }
  void SetLastAppliedNumber(double value) override {
    SetLastApplied(static_cast<Processing>(value));
  }
  uint8_t GetOptions() const noexcept { return options_; }
  void SetOptions(uint8_t options) noexcept { options_ = options; }

  ZNormalizedValue* GetValueObject() override { return &value_; }

  void Changed(double normalized) override {
    SetProcessing(static_cast<Processing>(value_.NormalizedToValue(normalized)));
    ZSimpleParameter::Changed(normalized);
  }
  bool SetNormalized(double normalized) override {
    const Number before = value_.Get();
    value_.Set(value_.NormalizedToValue(normalized));
    const bool changed = value_.Get() != before;
    value_.Clamp();
    PostChanged(normalized);
    return changed;
  }
  double GetAppliedNormalized() const override {
    return value_.ValueToNormalized(GetProcessing());
  }
  double GetNormalized() const override { return value_.GetNormalized(); }
  void ApplyNow() override {
    const auto number = static_cast<Processing>(value_.Get());
    SetProcessing(number);
    SetLastApplied(number);
  }
  void ResetRamp() override { SetLastApplied(static_cast<Processing>(value_.Get())); }
  double GetDefaultNormalized() const override {
    return value_.ValueToNormalized(value_.GetDefault());
  }
  void Clamp() override { value_.Clamp(); }
  ZString NormalizedToText(double normalized) const override {
    return value_.NormalizedToDisplayText(normalized);
  }
  bool ReadNormalizedText(const ZString& text, double& normalized) const override {
    return value_.ReadDisplayText(text, normalized);
  }

  // The attribute holds ToStored of the number, left out at the default unless generic (which
  // also drops the key's index); loading clamps, a missing attribute restores the default.
  // Either way the modulation settings follow under "MOD" + the key.
  void Serialize(const ZStoreContext& context, bool generic) override {
    if (!detail::TakesPartIn(*this, context)) return;
    if (context.IsStoring()) {
      const double number = value_.Get();
      if (generic || std::fabs(number - value_.GetDefault()) >= 1e-10)
        detail::SetAttribute(context, FormatName(true, generic), ZVariant(ToStored(number)));
    } else {
      const ZVariant* stored = detail::FindParameterAttribute(*this, context, generic);
      double number = stored != nullptr ? FromStored(stored->GetDouble()) : value_.GetDefault();
      // A damaged attribute that reads as no number leaves the default, never a NaN.
      if (std::isnan(number)) number = value_.GetDefault();
      const auto v = static_cast<Number>(std::clamp<double>(number, value_.GetMin(),
                                                            value_.GetMax()));
      SetProcessing(static_cast<Processing>(v));
      value_.Set(v);
    }
    if (GetModulationObject() != nullptr) StoreModulation(context, FormatName(true, generic));
  }

  // The keyed store of the number with an explicit default: written under key (as ToStored)
  // only when it differs from the default by 1e-10 or more; loading reads it back through
  // FromStored, or takes the default, clamped to the range either way, and sets the processing
  // side with both changed marks even when the number did not move. No notification.
  void SerializeWithDefault(const ZStoreContext& context, const ZString& key,
                            double defaultValue) {
    if (context.item == nullptr) return;
    if (context.IsStoring()) {
      const double number = value_.Get();
      if (std::fabs(number - defaultValue) >= 1e-10)
        detail::SetAttribute(context, key, ZVariant(ToStored(number)));
      return;
    }
    const ZVariant* stored = detail::FindAttribute(context, key);
    double number = stored != nullptr ? FromStored(stored->GetDouble()) : defaultValue;
    if (std::isnan(number)) number = defaultValue;
    number = std::max<double>(std::min<double>(number, value_.GetMax()), value_.GetMin());
    const auto v = static_cast<Number>(number);
    SetProcessing(static_cast<Processing>(v));
    value_.SetChanged();
    if (value_.Get() != v) value_.Set(v);
  }

  // The number written to documents, and back.
  virtual double ToStored(double value) const { return value; }
  virtual double FromStored(double stored) const { return stored; }

  // The set-up step shared by every set-up function: immediate off, the three low option bits
  // cleared, ramp start and processing side at the default.
  void SetUpFromDefault() noexcept {
    SetFlagsA(GetFlagsA() & ~kImmediate);
    options_ &= ~0x07;
    const auto number = static_cast<Processing>(value_.GetDefault());
    SetLastApplied(number);
    SetProcessing(number);
  }

 protected:
  double UnitsToNormalized(double units) const override { return value_.ValueToNormalized(units); }
  void NormalizedToUnits(float* values, int32_t count) const override {
    value_.NormalizedToValueArray(values, count);
  }
  void NormalizedToUnits(double* values, int32_t count) const override {
    value_.NormalizedToValueArray(values, count);
  }
  bool GetUnitRange(double& minimum, double& maximum) const override {
    minimum = static_cast<double>(value_.GetMin());
    maximum = static_cast<double>(value_.GetMax());
    return true;
  }

 private:
  Value value_;
  std::atomic<Processing> lastApplied_{0};
  std::atomic<Processing> ownProcessing_{0};
  std::atomic<Processing>* processing_ = &ownProcessing_;
  std::atomic<uint8_t> processingChanged_{0};
  uint8_t options_ = 0;
};
