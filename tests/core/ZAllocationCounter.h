#pragma once
// Counts the heap allocations (malloc, new, aligned and reallocating forms alike) that the
// current thread makes while a counter is alive, through the allocation hooks of the sanitizer
// runtimes. Without a sanitizer runtime nothing can be counted: Available() is false.

#include <atomic>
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

extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));

// The most heap memory that was held at once, by every thread, beyond what was held when the
// measure was made: each allocation adds its size, each free takes off the size of its block.
// Needs the sanitizer runtimes as ZAllocationCounter does. One measure at a time.
class ZPeakAllocation {
 public:
  ZPeakAllocation() {
    Install();
    current_.store(0);
    peak_.store(0);
    armed_.store(true);
  }
  ZPeakAllocation(const ZPeakAllocation&) = delete;
  ZPeakAllocation& operator=(const ZPeakAllocation&) = delete;
  ~ZPeakAllocation() { armed_.store(false); }

  static bool Available() {
    return ZAllocationCounter::Available() && &__sanitizer_get_allocated_size != nullptr;
  }
  // Bytes, at the highest point since the measure was made.
  int64_t Peak() const { return peak_.load(); }

 private:
  static void OnMalloc(const volatile void*, size_t size) {
    if (!armed_.load(std::memory_order_relaxed)) return;
    const int64_t now = current_.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
    int64_t seen = peak_.load();
    while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
    }
  }
  static void OnFree(const volatile void* block) {
    if (!armed_.load(std::memory_order_relaxed) || block == nullptr) return;
    current_.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(block)));
  }
  static void Install() {
    static const bool installed =
        Available() && __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    (void)installed;
  }

  static inline std::atomic<bool> armed_{false};
  static inline std::atomic<int64_t> current_{0};
  static inline std::atomic<int64_t> peak_{0};
};
