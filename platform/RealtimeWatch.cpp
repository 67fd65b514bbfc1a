#include "platform/RealtimeWatch.h"

namespace platform::realtime {

namespace {

thread_local int32_t tBlockDepth = 0;

}  // namespace

namespace detail {
std::atomic<Observer> gObserver{nullptr};
}  // namespace detail

void EnterBlock() noexcept { ++tBlockDepth; }

void LeaveBlock() noexcept { --tBlockDepth; }

bool InBlock() noexcept { return tBlockDepth > 0; }

void SetObserver(Observer observer) noexcept {
  detail::gObserver.store(observer, std::memory_order_release);
}

}  // namespace platform::realtime
