#pragma once
// The stepped parameter classes: integer, on/off, preset selector, switch (a choice among named
// entries) and the stored tab state of a panel.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

#include "plugin/parameters/ZParameter.h"
#include "values/ZChoiceValue.h"
#include "values/ZNumericValue.h"

class ZPresetManagerPluginGroupBase;

class ZIntParameter : public ZParameter {
 public:
  // Option bit: Randomize may change the parameter.
  static constexpr uint8_t kRandomizable = 0x10;

  ZIntParameter(const ZValueRef<int32_t>& ref, int32_t min, int32_t max) : value_(ref, min, max) {}

  ZIntValue& GetValue() noexcept { return value_; }
  const ZIntValue& GetValue() const noexcept { return value_; }
  uint8_t GetOptions() const noexcept { return options_; }
  void SetOptions(uint8_t options) noexcept { options_ = options; }

  int32_t GetKind() const override { return kKindInteger; }
  ZNormalizedValue* GetValueObject() override { return &value_; }
  // v = rint(min + (max - min) n), clamped; posts only when v differs.
  bool SetNormalized(double normalized) override;
  double GetNormalized() const override { return ToNormalized(value_.Get()); }
  double GetDefaultNormalized() const override { return ToNormalized(value_.GetDefault()); }
  // A range as wide as int32 itself (a random seed) counts as many steps as int32 can hold.
  int32_t GetStepCount() const override {
    return static_cast<int32_t>(std::min<int64_t>(
        int64_t{value_.GetMax()} - value_.GetMin() + 1, std::numeric_limits<int32_t>::max()));
  }
  void Clamp() override { value_.Clamp(); }
  // Draws a value from the shared generator when kRandomizable is set; fires nothing.
  void Randomize() override;
  // An int32 attribute, left out at the default unless generic.
  void Serialize(const ZStoreContext& context, bool generic) override;
  ZString GetValueText() const override { return value_.ValueToDisplayText(); }
  ZString NormalizedToText(double n) const override { return value_.NormalizedToDisplayText(n); }
  bool ReadNormalizedText(const ZString& text, double& normalized) const override {
    return value_.ReadDisplayText(text, normalized);
  }

 private:
  double ToNormalized(int32_t v) const;

  ZIntValue value_;
  uint8_t options_ = 0;
};

// A switch: on from a position of 0.5. Drives a flag of its owner or one of its own.
class ZOnOffParameter : public ZParameter {
 public:
  ZOnOffParameter() = default;

  void BindState(std::atomic<bool>& cell) noexcept { state_ = &cell; }
  // [any thread]
  bool IsOn() const noexcept { return state_->load(std::memory_order_relaxed); }
  // Writes the state and sets the changed flag; no event.
  void SetOn(bool on) noexcept {
    state_->store(on, std::memory_order_relaxed);
    changed_.store(1, std::memory_order_relaxed);
  }
  bool IsChanged() const noexcept { return changed_.load(std::memory_order_relaxed) != 0; }
  void ClearChanged() noexcept { changed_.store(0, std::memory_order_relaxed); }
  bool GetDefault() const noexcept { return default_; }
  void SetDefault(bool on) noexcept { default_ = on; }
  ZValueAttachment* GetAttached() const noexcept { return attached_.get(); }
  void SetAttached(std::unique_ptr<ZValueAttachment> object) noexcept {
    attached_ = std::move(object);
  }
  uint8_t GetOptions() const noexcept { return options_; }
  void SetOptions(uint8_t options) noexcept { options_ = options; }
  int32_t GetArgument() const noexcept { return argument_; }
  void SetArgument(int32_t argument) noexcept {
    argument_ = argument;
    extra_ = 0;
  }

  int32_t GetKind() const override { return kKindOnOff; }
  // On at 0.5 or more: stores, posts and fires Changed when the state differs.
  bool SetNormalized(double normalized) override;
  double GetNormalized() const override { return IsOn() ? 1.0 : 0.0; }
  double GetDefaultNormalized() const override { return default_ ? 1.0 : 0.0; }
  int32_t GetStepCount() const override { return 2; }
  ZString GetValueText() const override { return GetNormalized() >= 0.5 ? OnText() : OffText(); }
  ZString NormalizedToText(double n) const override { return n >= 0.5 ? OnText() : OffText(); }
  // An 8-bit 1 or 0, left out at the default unless generic; any non-zero number loads as on.
  void Serialize(const ZStoreContext& context, bool generic) override;
  // "0" is off, every other text on.
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;

 protected:
  // Stores the state when it differs and posts; true when it changed.
  bool StoreState(double normalized);

 private:
  static ZString OnText() { return ZString("On"); }
  static ZString OffText() { return ZString("Off"); }

  std::atomic<bool> ownState_{false};
  std::atomic<bool>* state_ = &ownState_;
  std::atomic<uint8_t> changed_{0};
  std::unique_ptr<ZValueAttachment> attached_;
  bool default_ = false;
  uint8_t options_ = 0;
  int32_t argument_ = 0;
  int64_t extra_ = 0;
};

// The header of a parameter group: its on/off switch, its collapsed state in the editor and its
// preset manager, whichever it has; a change of the switch is only posted.
class ZPresetSelectorParameter : public ZOnOffParameter {
 public:
  // Menu options (the group flags).
  static constexpr uint8_t kCollapsible = 0x04;
  static constexpr uint8_t kCollapsedByDefault = 0x08;
  // Switch flags (the header flags).
  static constexpr uint8_t kHasSwitch = 0x10;

  ZPresetSelectorParameter();
  ~ZPresetSelectorParameter() override;

  int32_t GetKind() const override { return kKindPresetSelector; }
  bool SetNormalized(double normalized) override { return StoreState(normalized); }
  // The switch (when the header has one) as an on/off parameter, the collapsed state (when
  // collapsible; presets never load it) as key + "Collapsed", and the preset manager's current
  // preset under the sub-item key + "PresetManager".
  void Serialize(const ZStoreContext& context, bool generic) override;
  // The switch state, then enabled and visible, to the attached control.
  void RefreshControl() override;

  // The group's preset manager, or null; a new one replaces (and deletes) the one before.
  ZPresetManagerPluginGroupBase* GetPresetManager() const noexcept { return presetManager_.get(); }
  void SetPresetManager(std::unique_ptr<ZPresetManagerPluginGroupBase> manager);

  uint8_t GetMenuOptions() const noexcept { return menuOptions_; }
  void SetMenuOptions(uint8_t options) noexcept { menuOptions_ = options; }
  uint8_t GetSwitchFlags() const noexcept { return switchFlags_; }
  void SetSwitchFlags(uint8_t flags) noexcept { switchFlags_ = flags; }
  uint8_t GetCollapseState() const noexcept { return collapse_; }
  void SetCollapseState(uint8_t state) noexcept { collapse_ = state; }

 private:
  uint8_t menuOptions_ = 0;
  uint8_t switchFlags_ = 0;
  uint8_t collapse_ = 0;
  std::unique_ptr<ZPresetManagerPluginGroupBase> presetManager_;
};

// A choice among named entries.
class ZSwitchParameter : public ZParameter {
 public:
  // Option bit: the position is stored by its entry name, not its index.
  static constexpr uint8_t kStoreByName = 0x01;

  ZSwitchParameter(const ZValueRef<int32_t>& ref, int32_t count, const char* const* names)
      : value_(ref, count, names) {}

  ZChoiceValue& GetValue() noexcept { return value_; }
  const ZChoiceValue& GetValue() const noexcept { return value_; }
  uint8_t GetOptions() const noexcept { return options_; }
  void SetOptions(uint8_t options) noexcept { options_ = options; }
  int32_t GetArgument() const noexcept { return argument_; }
  void SetArgument(int32_t argument) noexcept { argument_ = argument; }

  int32_t GetKind() const override { return kKindChoice; }
  ZNormalizedValue* GetValueObject() override { return &value_; }
  bool SetNormalized(double normalized) override;
  double GetNormalized() const override { return value_.GetNormalized(); }
  double GetDefaultNormalized() const override;
  int32_t GetStepCount() const override { return value_.GetCount(); }
  // By entry name (kStoreByName; older documents under the key followed by "Enum") or by index,
  // left out at the default index unless generic; unknown names load as the first entry.
  void Serialize(const ZStoreContext& context, bool generic) override;
  void Clamp() override { value_.Clamp(); }
  ZString GetValueText() const override { return value_.ValueToDisplayText(); }
  ZString NormalizedToText(double n) const override { return value_.NormalizedToDisplayText(n); }
  bool ReadNormalizedText(const ZString& text, double& normalized) const override {
    return value_.ReadDisplayText(text, normalized);
  }

 private:
  ZChoiceValue value_;
  uint8_t options_ = 0;
  int32_t argument_ = 0;
};

// The index of the open tab of an owner's panel, stored under the key followed by "Tab".
class ZTabStateParameter : public ZParameter {
 public:
  int32_t GetKind() const override { return kKindTabState; }
  // The index under the attribute key followed by "Tab", written from 1 on unless generic.
  void Serialize(const ZStoreContext& context, bool generic) override;
  void DetachControl() override {
    ZParameter::DetachControl();
    secondControl_ = nullptr;
  }

  int32_t GetTabIndex() const noexcept { return tab_.load(std::memory_order_relaxed); }
  void SetTabIndex(int32_t index) noexcept { tab_.store(index, std::memory_order_relaxed); }
  ZParameterControl* GetSecondControl() const noexcept { return secondControl_; }
  void AttachSecondControl(ZParameterControl* control) noexcept { secondControl_ = control; }

 private:
  std::atomic<int32_t> tab_{0};
  ZParameterControl* secondControl_ = nullptr;
};
