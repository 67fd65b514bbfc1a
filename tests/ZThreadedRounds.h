#pragma once
// How many rounds a threaded test runs. ThreadSanitizer reports a race the first time two
// unordered accesses meet, whatever the timing, so a threaded test needs each of its paths to
// run a few times while the other thread is busy, not the thousands of rounds that give an
// unsanitized build its chance of a torn value. Under ThreadSanitizer every step costs tens of
// times more, so those runs take the smaller count.

#include <cstdint>

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif
#else
inline constexpr bool kThreadSanitizer = false;
#endif

// full rounds in plain and ASan builds, sanitized rounds under ThreadSanitizer.
constexpr int64_t ZThreadedRounds(int64_t full, int64_t sanitized) {
  return kThreadSanitizer ? sanitized : full;
}
