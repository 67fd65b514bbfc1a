#include "platform/Fiber.h"

#include <ucontext.h>

#include <cassert>
#include <utility>

#include "platform/VirtualMemory.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOWDRIFT_FIBER_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define LOWDRIFT_FIBER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LOWDRIFT_FIBER_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define LOWDRIFT_FIBER_TSAN 1
#endif

#if defined(LOWDRIFT_FIBER_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(LOWDRIFT_FIBER_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

namespace platform {

namespace {

thread_local Fiber* currentFiber = nullptr;
// The fiber whose Main is starting: makecontext passes no pointer portably.
thread_local Fiber* startingFiber = nullptr;

}  // namespace

struct Fiber::Context {
  ucontext_t own{};
  ucontext_t caller{};
  void* reservation = nullptr;
  // The usable stack, above a guard page that stays inaccessible.
  char* stack = nullptr;
  size_t stackBytes = 0;
  // The stack the last Run or Resume came from, for the address sanitizer.
  const void* callerStack = nullptr;
  size_t callerStackBytes = 0;
  void* threadFiber = nullptr;
  void* callerThreadFiber = nullptr;

  ~Context() {
#if defined(LOWDRIFT_FIBER_ASAN)
    // Frames the fiber left leave poison behind; the pages may come back as other memory.
    if (stack != nullptr) __asan_unpoison_memory_region(stack, stackBytes);
#endif
#if defined(LOWDRIFT_FIBER_TSAN)
    if (threadFiber != nullptr) __tsan_destroy_fiber(threadFiber);
#endif
    ReleaseAddressSpace(reservation);
  }
};

std::unique_ptr<Fiber> Fiber::Create(size_t stackBytes) {
  const size_t page = PageSize();
  const size_t usable = (stackBytes + page - 1) / page * page;
  if (usable == 0) return nullptr;
  auto context = std::make_unique<Context>();
  context->reservation = ReserveAddressSpace(usable + page);
  if (context->reservation == nullptr) return nullptr;
  if (!CommitPages(context->reservation, page, usable)) return nullptr;
  context->stack = static_cast<char*>(context->reservation) + page;
  context->stackBytes = usable;
  if (getcontext(&context->own) != 0) return nullptr;
  context->own.uc_stack.ss_sp = context->stack;
  context->own.uc_stack.ss_size = usable;
  context->own.uc_link = nullptr;
  makecontext(&context->own, &Fiber::Main, 0);
#if defined(LOWDRIFT_FIBER_TSAN)
  context->threadFiber = __tsan_create_fiber(0);
#endif
  return std::unique_ptr<Fiber>(new Fiber(std::move(context)));
}

Fiber::Fiber(std::unique_ptr<Context> context) : context_(std::move(context)) {}

Fiber::~Fiber() {
  assert(currentFiber != this);
  if (Suspended()) {
    try {
      Unwind();
    } catch (...) {
      // The job's last exception has nowhere to go.
    }
  }
  // A fiber that ever ran waits in Main for its next job: it leaves Main for good.
  if (job_ != nullptr) {
    quitting_ = true;
    SwitchIn();
  }
}

Fiber* Fiber::Current() noexcept { return currentFiber; }

void Fiber::Main() {
  Fiber* self = std::exchange(startingFiber, nullptr);
  self->TakeCallerStack(nullptr);
  while (!self->quitting_) {
    try {
      self->job_(self->jobContext_);
    } catch (...) {
      self->error_ = std::current_exception();
    }
    self->state_ = State::kIdle;
    self->unwinding_ = false;
    self->SwitchOut(false);
  }
  self->SwitchOut(true);
}

void Fiber::Run(Job job, void* context) {
  assert(!Busy() && job != nullptr);
  if (job_ == nullptr) startingFiber = this;
  job_ = job;
  jobContext_ = context;
  state_ = State::kRunning;
  SwitchIn();
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void Fiber::Resume() {
  assert(Suspended());
  state_ = State::kRunning;
  SwitchIn();
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void Fiber::Suspend() {
  assert(currentFiber == this);
  if (unwinding_) return;
  state_ = State::kSuspended;
  SwitchOut(false);
}

void Fiber::Unwind() {
  if (!Busy()) return;
  unwinding_ = true;
  if (currentFiber == this || !Suspended()) return;
  // Every modal wait answers at once now: the job runs to its end in one turn.
  Resume();
}

void Fiber::SwitchIn() {
  Fiber* const outer = std::exchange(currentFiber, this);
#if defined(LOWDRIFT_FIBER_TSAN)
  context_->callerThreadFiber = __tsan_get_current_fiber();
  __tsan_switch_to_fiber(context_->threadFiber, 0);
#endif
#if defined(LOWDRIFT_FIBER_ASAN)
  void* fakeStack = nullptr;
  __sanitizer_start_switch_fiber(&fakeStack, context_->stack, context_->stackBytes);
#endif
  swapcontext(&context_->caller, &context_->own);
#if defined(LOWDRIFT_FIBER_ASAN)
  __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
  currentFiber = outer;
}

void Fiber::SwitchOut(bool ending) {
#if defined(LOWDRIFT_FIBER_TSAN)
  __tsan_switch_to_fiber(context_->callerThreadFiber, 0);
#endif
#if defined(LOWDRIFT_FIBER_ASAN)
  void* fakeStack = nullptr;
  // A fiber that ends hands its fake frames back: null says it does not come back.
  __sanitizer_start_switch_fiber(ending ? nullptr : &fakeStack, context_->callerStack,
                                 context_->callerStackBytes);
#else
  (void)ending;
  void* fakeStack = nullptr;
#endif
  swapcontext(&context_->own, &context_->caller);
  TakeCallerStack(fakeStack);
}

void Fiber::TakeCallerStack(void* fakeStack) {
#if defined(LOWDRIFT_FIBER_ASAN)
  __sanitizer_finish_switch_fiber(fakeStack, &context_->callerStack,
                                  &context_->callerStackBytes);
#else
  (void)fakeStack;
#endif
}

}  // namespace platform
