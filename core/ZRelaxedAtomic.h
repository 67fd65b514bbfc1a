#pragma once
// ZRelaxedAtomic: a single value that one thread writes whole and others read whole, with no
// ordering against anything else (relaxed). Copying copies the current value, so records made
// of such fields stay copyable.

#include <atomic>

template <typename T>
class ZRelaxedAtomic {
  static_assert(std::atomic<T>::is_always_lock_free, "a relaxed field must never lock");

 public:
  constexpr ZRelaxedAtomic(T value = T{}) noexcept : value_(value) {}  // NOLINT: implicit by design
  ZRelaxedAtomic(const ZRelaxedAtomic& other) noexcept : value_(other.Get()) {}
  ZRelaxedAtomic& operator=(const ZRelaxedAtomic& other) noexcept {
    Set(other.Get());
    return *this;
  }
  ZRelaxedAtomic& operator=(T value) noexcept {
    Set(value);
    return *this;
  }
  operator T() const noexcept { return Get(); }  // NOLINT: implicit by design

  T Get() const noexcept { return value_.load(std::memory_order_relaxed); }
  void Set(T value) noexcept { value_.store(value, std::memory_order_relaxed); }
  // The cell itself, for a value object that binds to it.
  std::atomic<T>& Cell() noexcept { return value_; }

 private:
  std::atomic<T> value_;
};
