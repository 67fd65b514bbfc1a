#pragma once
// ZChoiceValue: an index into a table of named entries. Shown, typed and stored as the entry's
// name; the host sees it as N points on the normalized scale, index i at i / (N - 1).
//
// ZStaticChoiceValue: the same over a name table built into the program, looked up through a
// keyword map; an unknown name selects the table's fallback entry.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>

#include "core/ZKeywordMap.h"
#include "values/ZValue.h"

class ZChoiceValue : public ZNormalizedValue {
 public:
  // names: count zero-terminated 8-bit texts that outlive the value (may be null while the owner
  // has not set the entries yet). The index in the cell at construction becomes the default.
  ZChoiceValue(const ZValueRef<int32_t>& ref, int32_t count, const char* const* names);

  // [any thread]
  int32_t GetIndex() const noexcept { return cell_->load(std::memory_order_relaxed); }
  void SetIndex(int32_t index) noexcept {
    cell_->store(index, std::memory_order_relaxed);
    SetChanged();
  }
  std::atomic<int32_t>& GetCell() const noexcept { return *cell_; }

  int32_t GetCount() const noexcept { return count_; }
  const char* const* GetNames() const noexcept { return names_; }
  void SetEntries(int32_t count, const char* const* names) noexcept {
    count_ = count;
    names_ = names;
  }
  int32_t GetDefaultIndex() const noexcept { return defaultIndex_; }
  void SetDefaultIndex(int32_t index) noexcept { defaultIndex_ = index; }
  // The name of an entry; empty outside the table.
  virtual ZString GetEntryName(int32_t index) const;
  // The entry a text names, ignoring case; -1 when none does (static tables: 0).
  int32_t IndexOfName(const ZString& text) const { return FindEntry(text); }
  // The index of the normalized position n: rint(N n - 0.5), clamped.
  int32_t NormalizedToIndex(double n) const noexcept;

  ZString GetText() const override { return ValueToDisplayText(); }
  void SetText(const ZString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override { return GetIndex() == defaultIndex_; }

  ZString ValueToDisplayText() const override;
  bool SetDisplayText(const ZString& text) override;
  void Clamp() override;
  bool Step(int32_t count, int32_t shift) override;
  bool FineStep(int32_t count) override;
  double ValueToNormalized(double) const override { return 0.0; }
  double GetNormalized() const override;
  bool SetNormalized(double n) override;
  ZString NormalizedToDisplayText(double n) const override;
  bool ReadDisplayText(const ZString& text, double& normalized) const override;
  double GetOriginNormalized() const override { return 0.0; }
  int32_t GetStepCount() const override { return count_; }
  ZString StepToDisplayText(int32_t index) const override { return GetEntryName(index); }
  bool SetStep(int32_t index) override;
  bool IsListValue() const override { return true; }

 protected:
  // Reads "default" and "value" as entry names, then clamps.
  void LoadNames(ZXMLItem& item);
  // The entry a text names, ignoring case; -1 when none does.
  virtual int32_t FindEntry(const ZString& text) const;
  // Writes the index, clamps and reports whether the cell moved.
  bool Assign(int32_t index);

 private:
  std::atomic<int32_t> own_{0};
  std::atomic<int32_t>* cell_;
  int32_t count_;
  int32_t defaultIndex_ = 0;
  const char* const* names_;
};

// Names: a type with an array `kNames`; optionally `kFallback`, the entry that empty and unknown
// names give (0 when absent), and `kItemCount`, more entries than names (the unnamed ones show
// their number).
template <class Names>
class ZStaticChoiceValue : public ZChoiceValue {
 public:
  static constexpr int32_t kNameCount = static_cast<int32_t>(std::size(Names::kNames));
  static constexpr int32_t kCount = [] {
    if constexpr (requires { Names::kItemCount; }) {
      return Names::kItemCount;
    } else {
      return kNameCount;
    }
  }();
  static constexpr int32_t kFallback = [] {
    if constexpr (requires { Names::kFallback; }) {
      return Names::kFallback;
    } else {
      return 0;
    }
  }();
  static_assert(kCount >= kNameCount && kFallback >= 0 && kFallback < kCount);

  explicit ZStaticChoiceValue(const ZValueRef<int32_t>& ref)
      : ZChoiceValue(ref, kCount, Names::kNames) {}

  void Load(ZXMLItem& item) override { LoadNames(item); }

  ZString GetEntryName(int32_t index) const override {
    if (index >= kNameCount && index < kCount) return ZString::FromInteger(index, 10, 0, u' ');
    return ZChoiceValue::GetEntryName(index);
  }
  // An index from a stored state or a description stays inside the table.
  bool SetStep(int32_t index) override {
    return ZChoiceValue::SetStep(std::clamp(index, 0, kCount - 1));
  }

  // The one hashed index over the names (an unknown name finds -1).
  static const ZKeywordMap<kNameCount>& NameMap() {
    static const ZKeywordMap<kNameCount> map(Names::kNames);
    return map;
  }
  // The entry a name stands for: the fallback for an empty or unknown name.
  static int32_t FindName(const ZString& text) {
    if (text.Length() == 0) return kFallback;
    const int32_t index = NameMap().Find(text);
    return index < 0 ? kFallback : index;
  }

 protected:
  int32_t FindEntry(const ZString& text) const override { return FindName(text); }
};

namespace detail {

struct ZPitchDetectionModeNames {
  static constexpr const char* kNames[] = {"Robust", "Spectrum", "Loudest frequency"};
};
struct ZDetectionModeNames {
  static constexpr const char* kNames[] = {"Quick", "Accurate by detection", "Accurate by pitch"};
};
struct ZThreadPriorityNames {
  static constexpr int32_t kFallback = 3;
  static constexpr const char* kNames[] = {"Idle", "Lowest",  "Low",     "Normal",
                                           "High", "Highest", "Critical"};
};

}  // namespace detail

class ZPitchDetectionModeValue : public ZStaticChoiceValue<detail::ZPitchDetectionModeNames> {
 public:
  using ZStaticChoiceValue::ZStaticChoiceValue;
};

class ZDetectionModeValue : public ZStaticChoiceValue<detail::ZDetectionModeNames> {
 public:
  using ZStaticChoiceValue::ZStaticChoiceValue;
};

class ZThreadPriorityValue : public ZStaticChoiceValue<detail::ZThreadPriorityNames> {
 public:
  using ZStaticChoiceValue::ZStaticChoiceValue;
};
