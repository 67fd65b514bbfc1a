#pragma once
// Counts the heap allocations (malloc, new, aligned and reallocating forms alike) that the
// current thread makes while a counter is alive, through the allocation hooks of the sanitizer
// runtimes. Without a sanitizer runtime nothing can be counted: Available() is false.

#include <cstddef>
#include <cstdint>

extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*onMalloc)(const volatile void*, size_t),
    void (*onFree)(const volatile void*)) __attribute__((weak));

class ZAllocationCounter {
 public:
  ZAllocationCounter() {
    Install();
    count_ = 0;
    armed_ = true;
  }
  ZAllocationCounter(const ZAllocationCounter&) = delete;
  ZAllocationCounter& operator=(const ZAllocationCounter&) = delete;
  ~ZAllocationCounter() { armed_ = false; }

  static bool Available() { return &__sanitizer_install_malloc_and_free_hooks != nullptr; }
  // Allocations by this thread since the counter was made.
  int64_t Count() const { return count_; }

 private:
  static void OnMalloc(const volatile void*, size_t) {
    if (armed_) ++count_;
  }
  static void OnFree(const volatile void*) {}
  static void Install() {
    static const bool installed =
        Available() && __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    (void)installed;
  }

  static inline thread_local bool armed_ = false;
  static inline thread_local int64_t count_ = 0;
};
