#pragma once

#include <atomic>

// One slot of the kernel table: a function pointer of the kernel's own signature that starts
// as the kernel's resolver and is overwritten once with the chosen build. Loads and stores are
// relaxed atomics: every value a slot ever holds is a valid entry for the same kernel, so
// threads that race on the first call only need the word itself to be read and written whole.
template <typename Signature>
class ZVecSlot;

template <typename Result, typename... Args>
class ZVecSlot<Result(Args...)> {
 public:
  using Pointer = Result (*)(Args...);

  constexpr explicit ZVecSlot(Pointer resolver) : fn_(resolver) {}
  ZVecSlot(const ZVecSlot&) = delete;
  ZVecSlot& operator=(const ZVecSlot&) = delete;

  Result operator()(Args... args) const { return fn_.load(std::memory_order_relaxed)(args...); }

  Pointer Get() const { return fn_.load(std::memory_order_relaxed); }
  void Set(Pointer fn) { fn_.store(fn, std::memory_order_relaxed); }

 private:
  std::atomic<Pointer> fn_;
};
