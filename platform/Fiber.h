#pragma once

// A stack of its own that a job runs on, on the calling thread, and that the job can leave in
// the middle (Suspend) to be resumed there later: how a modal loop that runs inside a host's
// callback gives the host its thread back until the host's next callback.
//
// A job's exception never crosses a stack switch: it is caught on the fiber's stack and thrown
// again out of the Run or Resume on whose turn the job ended. The sanitizers are told of every
// switch, so that they follow the stacks.
//
// Threads: [one thread] every operation, on the thread that made the fiber.

#include <cstddef>
#include <exception>
#include <memory>

namespace platform {

class Fiber {
 public:
  using Job = void (*)(void* context);
  // Reserved, not committed: pages are taken as the stack grows into them.
  static constexpr size_t kStackBytes = size_t(8) << 20;

  // Null when no stack can be had.
  static std::unique_ptr<Fiber> Create(size_t stackBytes = kStackBytes);
  // A suspended job is unwound first (Unwind), then the stack goes.
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // The innermost fiber the calling code runs on; null on the thread's own stack.
  static Fiber* Current() noexcept;

  // Runs job(context) on the fiber until it returns or suspends; only while the fiber has no
  // job (!Busy()).
  void Run(Job job, void* context);
  // Goes on with the suspended job until it returns or suspends again.
  void Resume();
  // For the job itself: back to the caller of Run or Resume, until the next Resume. Returns at
  // once while the job unwinds.
  void Suspend();
  // Asks the job to end: Unwinding() holds until it returns. From outside the fiber a suspended
  // job is resumed until it has returned; from inside, the job ends as it returns.
  void Unwind();

  bool Busy() const noexcept { return state_ != State::kIdle; }
  bool Suspended() const noexcept { return state_ == State::kSuspended; }
  bool Unwinding() const noexcept { return unwinding_; }

 private:
  enum class State { kIdle, kRunning, kSuspended };
  struct Context;

  explicit Fiber(std::unique_ptr<Context> context);
  static void Main();
  // From the caller's stack onto the fiber's and back when the fiber switches out.
  void SwitchIn();
  // From the fiber's stack back to the caller's; ending: the fiber never comes back.
  void SwitchOut(bool ending);
  void TakeCallerStack(void* fakeStack);

  std::unique_ptr<Context> context_;
  State state_ = State::kIdle;
  bool unwinding_ = false;
  bool quitting_ = false;
  Job job_ = nullptr;
  void* jobContext_ = nullptr;
  std::exception_ptr error_;
};

}  // namespace platform
