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

int32_t SetBlocksAside() noexcept {
  const int32_t depth = tBlockDepth;
  tBlockDepth = 0;
  return depth;
}

void RestoreBlocks(int32_t depth) noexcept { tBlockDepth = depth; }

void SetObserver(Observer observer) noexcept {
  detail::gObserver.store(observer, std::memory_order_release);
}

}  // namespace platform::realtime
