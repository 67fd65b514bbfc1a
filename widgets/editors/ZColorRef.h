#pragma once
// How a colour control is bound: by value (its own storage, written when the reference has a
// value) or to the caller's variable, which must outlive the control or be released with a
// by-value reference without a value. Colours are 0xAARRGGBB.

#include <cstdint>

struct ZColorRef {
  uint32_t value = 0xFFFFFFFFu;
  uint32_t* pointer = nullptr;
  bool hasValue = false;

  static ZColorRef Of(uint32_t color) noexcept { return {color, nullptr, true}; }
  static ZColorRef Bind(uint32_t& variable) noexcept { return {variable, &variable, true}; }
  static ZColorRef None() noexcept { return {}; }
};

// The binding a control keeps: its own storage, the storage in use and the has-value flag.
class ZColorBinding {
 public:
  ZColorBinding() = default;
  ZColorBinding(const ZColorBinding&) = delete;
  ZColorBinding& operator=(const ZColorBinding&) = delete;

  // A reference elsewhere is used from now on (no copy); a value is written into the storage in
  // use; a reference without either returns to the own storage. True when the colour shown
  // changed.
  bool Assign(const ZColorRef& ref) noexcept {
    const uint32_t before = *inUse_;
    if (ref.pointer != nullptr) {
      inUse_ = ref.pointer;
      hasValue_ = true;
    } else if (ref.hasValue) {
      hasValue_ = true;
      if (*inUse_ != ref.value) *inUse_ = ref.value;
    } else {
      inUse_ = &own_;
    }
    return *inUse_ != before;
  }
  // Sets the has-value flag and stores the colour; true when it differed.
  bool Set(uint32_t color) noexcept {
    hasValue_ = true;
    if (*inUse_ == color) return false;
    *inUse_ = color;
    return true;
  }
  uint32_t Get() const noexcept { return *inUse_; }
  bool HasValue() const noexcept { return hasValue_; }
  bool IsOwn() const noexcept { return inUse_ == &own_; }

 private:
  uint32_t own_ = 0xFFFFFFFFu;
  uint32_t* inUse_ = &own_;
  bool hasValue_ = false;
};
