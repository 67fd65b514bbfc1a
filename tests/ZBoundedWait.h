#pragma once
// A test's wait on work that another thread of the product does (the timer thread, an editor's,
// a later block) has a generous bound: a stall fails its case with a message instead of holding
// up the whole run until the runner's time-out.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Far beyond what any wait takes on a loaded, sanitized machine.
inline constexpr std::chrono::seconds kTestWaitBound{60};

// Polls done() until it holds, asleep in between so that the working thread has the core;
// false when the bound passed first.
template <typename Done>
bool ZPollUntil(Done done) {
  const auto until = std::chrono::steady_clock::now() + kTestWaitBound;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return done();
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  return true;
}

// Waits on changed until done() holds; false when the bound passed first.
template <typename Done>
bool ZWaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Done done) {
  return changed.wait_for(lock, kTestWaitBound, done);
}
