#include "values/ZChoiceValue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"

namespace {

// Whole texts equal ignoring case and spaces ("24dB/oct" of older files is "24 dB/oct"); bytes
// of the name are Latin-1 units.
bool EqualsNoCase(const ZString& text, const char* name) {
  ZString entry = ZString::FromCString(name);
  ZString typed = text;
  entry.RemoveWhitespace();
  typed.RemoveWhitespace();
  return entry.Length() == typed.Length() && typed.CompareNoCase(0, entry, 0, typed.Length()) == 0;
}

}  // namespace

ZChoiceValue::ZChoiceValue(const ZValueRef<int32_t>& ref, int32_t count, const char* const* names)
    : cell_(ref.pointer != nullptr ? ref.pointer : &own_), count_(count), names_(names) {
  if (ref.pointer == nullptr && ref.changed) own_.store(ref.number, std::memory_order_relaxed);
  if (ref.changed) SetChanged();
  defaultIndex_ = GetIndex();
}

ZString ZChoiceValue::GetEntryName(int32_t index) const {
  if (names_ == nullptr || index < 0 || index >= count_) return {};
  return ZString::FromCString(names_[index]);
}

int32_t ZChoiceValue::NormalizedToIndex(double n) const noexcept {
  const double i = std::nearbyint(count_ * n - 0.5);
  if (!(i >= 0)) return 0;
  return static_cast<int32_t>(std::min<double>(i, std::max(count_ - 1, 0)));
}

void ZChoiceValue::SetText(const ZString& text) {
  SetDisplayText(text);
  Clamp();
}

bool ZChoiceValue::Assign(int32_t index) {
  const int32_t before = GetIndex();
  SetIndex(index);
  Clamp();
  return GetIndex() != before;
}

bool ZChoiceValue::ResetToDefault() { return Assign(defaultIndex_); }

ZString ZChoiceValue::ValueToDisplayText() const {
  return GetEntryName(std::clamp(GetIndex(), 0, std::max(count_ - 1, 0)));
}

int32_t ZChoiceValue::FindEntry(const ZString& text) const {
  if (names_ == nullptr) return -1;
  for (int32_t i = 0; i < count_; ++i)
    if (EqualsNoCase(text, names_[i])) return i;
  return -1;
}

bool ZChoiceValue::SetDisplayText(const ZString& text) {
  const int32_t index = FindEntry(text);
  if (index < 0) return false;
  SetChanged();
  if (index == GetIndex()) return false;
  SetIndex(index);
  return true;
}

void ZChoiceValue::Clamp() {
  const int32_t index = GetIndex();
  const int32_t clamped = count_ <= 0 ? 0 : std::clamp(index, 0, count_ - 1);
  if (clamped != index) SetIndex(clamped);
}

bool ZChoiceValue::Step(int32_t count, int32_t /*shift*/) {
  SetChanged();
  if (count == 0) return false;
  return Assign(static_cast<int32_t>(
      std::clamp<int64_t>(static_cast<int64_t>(GetIndex()) + count, INT32_MIN, INT32_MAX)));
}

bool ZChoiceValue::FineStep(int32_t count) {
  const int64_t steps = (count > 0) - (count < 0);
  const int64_t size = std::max<int64_t>(std::abs(static_cast<int64_t>(count)) / 4, 1);
  return Assign(static_cast<int32_t>(
      std::clamp<int64_t>(GetIndex() + steps * size, INT32_MIN, INT32_MAX)));
}

double ZChoiceValue::GetNormalized() const {
  if (count_ < 2) return 0.0;
  return static_cast<double>(std::clamp(GetIndex(), 0, count_ - 1)) / (count_ - 1);
}

bool ZChoiceValue::SetNormalized(double n) { return Assign(NormalizedToIndex(n)); }

ZString ZChoiceValue::NormalizedToDisplayText(double n) const {
  return GetEntryName(NormalizedToIndex(n));
}

bool ZChoiceValue::ReadDisplayText(const ZString& text, double& normalized) const {
  const int32_t index = FindEntry(text);
  if (index < 0) return false;
  normalized = index == 0 || count_ < 2 ? 0.0 : static_cast<double>(index) / (count_ - 1);
  return true;
}

bool ZChoiceValue::SetStep(int32_t index) {
  const int32_t before = GetIndex();
  SetIndex(index);
  return index != before;
}

void ZChoiceValue::LoadNames(ZXMLItem& item) {
  LoadId(item);
  const bool hasDefault = item.HasAttribute(ZXMLKey("default"));
  if (hasDefault) {
    defaultIndex_ = FindEntry(item.GetAttribute().ToString());
    SetIndex(defaultIndex_);
  }
  if (item.HasAttribute(ZXMLKey("value"))) {
    SetIndex(FindEntry(item.GetAttribute().ToString()));
    if (!hasDefault) defaultIndex_ = GetIndex();
  }
  Clamp();
}
