#include "core/ZAudioThreadScope.h"

#include <cstdint>

#include "core/ZOfflineWorkScope.h"
#include "platform/RealtimeWatch.h"

namespace {

thread_local int32_t tOfflineWorkDepth = 0;

}  // namespace

bool ZAudioThreadScope::Active() noexcept { return platform::realtime::InBlock(); }

bool ZAudioThreadScope::InOfflineWork() noexcept { return tOfflineWorkDepth > 0; }

ZOfflineWorkScope::ZOfflineWorkScope() noexcept
    : setAside_(platform::realtime::SetBlocksAside()) {
  ++tOfflineWorkDepth;
}

ZOfflineWorkScope::~ZOfflineWorkScope() {
  --tOfflineWorkDepth;
  platform::realtime::RestoreBlocks(setAside_);
}
