#include "core/ZAudioThreadScope.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace {

thread_local int32_t tAudioThreadScopeDepth = 0;
// Default-constructed: no thread.
std::atomic<std::thread::id> gLastBlockThread{};

}  // namespace

ZAudioThreadScope::ZAudioThreadScope() noexcept {
  if (tAudioThreadScopeDepth++ == 0)
    gLastBlockThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

ZAudioThreadScope::~ZAudioThreadScope() { --tAudioThreadScopeDepth; }

bool ZAudioThreadScope::Active() noexcept { return tAudioThreadScopeDepth > 0; }

bool ZAudioThreadScope::OnAudioThread() noexcept {
  return Active() ||
         gLastBlockThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void ZAudioThreadScope::ForgetBlockThread() noexcept {
  gLastBlockThread.store(std::thread::id(), std::memory_order_relaxed);
}
