#pragma once

// ZValueLink: a value kept in its own storage or in an outside one it is bound to, with a flag
// set on every change. Reads and writes go through the storage in use, so binding a graph
// editor's view to a stored record makes every zoom land in the record.

#include <cstdint>

template <class T>
class ZValueLink {
 public:
  explicit ZValueLink(T initial) noexcept : own_(initial) {}
  // A copy would point at the other's own storage.
  ZValueLink(const ZValueLink&) = delete;
  ZValueLink& operator=(const ZValueLink&) = delete;

  T Get() const noexcept { return *inUse_; }
  void Set(T value) noexcept {
    *inUse_ = value;
    changed = 1;
  }
  // Uses the outside storage, or the own one for null; the changed flag is set only when the
  // storage in use really changes.
  void Bind(T* target) noexcept {
    T* next = target != nullptr ? target : &own_;
    if (next == inUse_) return;
    inUse_ = next;
    changed = 1;
  }
  // The assignment rule: a changed value in its own storage is copied; any other source is
  // bound to.
  void Assign(ZValueLink& source) noexcept {
    if (!source.IsBound() && source.changed != 0)
      Set(source.Get());
    else
      Bind(source.inUse_);
  }
  bool IsBound() const noexcept { return inUse_ != &own_; }
  T* InUse() noexcept { return inUse_; }

  uint8_t changed = 1;

 private:
  T own_;
  T* inUse_ = &own_;
};
