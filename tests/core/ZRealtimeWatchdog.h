#pragma once
// The real-time watchdog of the tests. While one is alive, every heap allocation or release made
// on a thread inside an audio block (seen through the sanitizer runtime's heap hooks) and every
// blocking wait or over-long wait the framework's locks report there is counted, on every
// thread, and the stack of the first offence is kept. Nothing is allowed: a clean run counts
// zero. Without a sanitizer runtime the heap cannot be watched: Available() is false.

#include <execinfo.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/RealtimeWatch.h"
#include "tests/core/ZAllocationCounter.h"

extern "C" void __sanitizer_symbolize_pc(void* pc, const char* format, char* out,
                                         size_t size) __attribute__((weak));

class ZRealtimeWatchdog {
 public:
  using Offence = platform::realtime::Offence;

  ZRealtimeWatchdog() {
    Install();
    Reset();
    armed_.store(true, std::memory_order_release);
    platform::realtime::SetObserver(&OnOffence);
  }
  ZRealtimeWatchdog(const ZRealtimeWatchdog&) = delete;
  ZRealtimeWatchdog& operator=(const ZRealtimeWatchdog&) = delete;
  ~ZRealtimeWatchdog() {
    platform::realtime::SetObserver(nullptr);
    armed_.store(false, std::memory_order_release);
  }

  static bool Available() { return ZAllocationCounter::Available(); }

  // Offences of the kind since the watchdog was made or last reset.
  int64_t Count(Offence kind) const {
    return counts_[static_cast<size_t>(kind)].load(std::memory_order_acquire);
  }
  int64_t Total() const {
    int64_t total = 0;
    for (const auto& count : counts_) total += count.load(std::memory_order_acquire);
    return total;
  }
  // [not inside a block] Forgets what was counted and the first offence's stack.
  void Reset() {
    for (auto& count : counts_) count.store(0, std::memory_order_relaxed);
    firstFrames_ = 0;
    firstKind_ = Offence::kAllocation;
    firstClaimed_.store(false, std::memory_order_release);
  }
  // The counts and the first offence's kind and stack, one frame a line; empty when clean.
  std::string Report() const {
    if (Total() == 0) return {};
    static constexpr const char* kNames[] = {"allocations", "blocking waits", "long waits"};
    std::string text;
    for (int32_t k = 0; k < platform::realtime::kOffenceKinds; ++k) {
      text += std::to_string(counts_[static_cast<size_t>(k)].load()) + " " + kNames[k] + "\n";
    }
    text += std::string("first: ") + kNames[static_cast<int32_t>(firstKind_)] + "\n";
    char line[512];
    for (int32_t i = 0; i < firstFrames_; ++i) {
      void* pc = firstStack_[static_cast<size_t>(i)];
      if (&__sanitizer_symbolize_pc != nullptr) {
        __sanitizer_symbolize_pc(pc, "%p %F %L", line, sizeof(line));
      } else {
        snprintf(line, sizeof(line), "%p", pc);
      }
      text += std::string("  ") + line + "\n";
    }
    return text;
  }

 private:
  static constexpr int32_t kFrames = 48;

  static void Install() {
    static const bool installed = [] {
      // The unwinder loads its library on first use, which allocates: never inside a hook.
      void* frames[4];
      backtrace(frames, 4);
      return Available() && __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    }();
    (void)installed;
  }
  static void OnMalloc(const volatile void*, size_t) {
    if (armed_.load(std::memory_order_acquire)) Record(Offence::kAllocation);
  }
  // A release counts as an allocation: either is a call into the allocator, which may lock.
  static void OnFree(const volatile void* p) {
    if (p != nullptr && armed_.load(std::memory_order_acquire)) Record(Offence::kAllocation);
  }
  static void OnOffence(Offence offence) { Record(offence); }

  static void Record(Offence offence) {
    if (!platform::realtime::InBlock() || recording_) return;
    recording_ = true;
    counts_[static_cast<size_t>(offence)].fetch_add(1, std::memory_order_acq_rel);
    if (!firstClaimed_.exchange(true, std::memory_order_acq_rel)) {
      firstKind_ = offence;
      firstFrames_ = backtrace(firstStack_.data(), kFrames);
    }
    recording_ = false;
  }

  static inline std::atomic<bool> armed_{false};
  static inline std::array<std::atomic<int64_t>, platform::realtime::kOffenceKinds> counts_{};
  static inline std::atomic<bool> firstClaimed_{false};
  static inline Offence firstKind_ = Offence::kAllocation;
  static inline int32_t firstFrames_ = 0;
  static inline std::array<void*, kFrames> firstStack_{};
  static inline thread_local bool recording_ = false;
};
