#pragma once
// ZBoolRef: an on/off state kept in the object's own bool or in one another object owns (a
// window's maximised flag, a caller's option), with a flag set on every assignment. Buttons and
// check boxes keep their switch state in one.

#include <cstdint>

class ZBoolRef {
 public:
  ZBoolRef() = default;
  // A copy would point at the other's own bool.
  ZBoolRef(const ZBoolRef&) = delete;
  ZBoolRef& operator=(const ZBoolRef&) = delete;

  bool Get() const noexcept { return *inUse_; }
  // Stores the value and sets the changed flag.
  void Set(bool on) noexcept {
    *inUse_ = on;
    changed = 1;
  }
  // Uses the other object's bool, or the own one for null; true when the bool in use or its
  // value changed (the changed flag is then set).
  bool Bind(bool* target) noexcept {
    bool* next = target != nullptr ? target : &own_;
    const bool differs = next != inUse_ || *next != *inUse_;
    inUse_ = next;
    if (differs) changed = 1;
    return differs;
  }
  bool IsBound() const noexcept { return inUse_ != &own_; }
  // Takes other's state: bound to the same bool, or in the own one with other's value.
  void CopyFrom(const ZBoolRef& other) noexcept {
    own_ = other.own_;
    inUse_ = other.IsBound() ? other.inUse_ : &own_;
    changed = other.changed;
  }
  // The bool in use, for another reference to bind to.
  bool* InUse() noexcept { return inUse_; }

  uint8_t changed = 0;

 private:
  bool own_ = false;
  bool* inUse_ = &own_;
};
