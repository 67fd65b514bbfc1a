#include "core/ZAudioThreadScope.h"

#include "core/ZOfflineWorkScope.h"
#include "platform/RealtimeWatch.h"

bool ZAudioThreadScope::Active() noexcept { return platform::realtime::InBlock(); }

ZOfflineWorkScope::ZOfflineWorkScope() noexcept
    : setAside_(platform::realtime::SetBlocksAside()) {}

ZOfflineWorkScope::~ZOfflineWorkScope() { platform::realtime::RestoreBlocks(setAside_); }
