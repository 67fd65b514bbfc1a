#include "core/ZAudioThreadScope.h"

#include "core/ZOfflineWorkScope.h"
#include "platform/RealtimeWatch.h"

// The depth lives with the platform's real-time watch, so that the locks below the framework
// know a block when they see one.
ZAudioThreadScope::ZAudioThreadScope() noexcept { platform::realtime::EnterBlock(); }

ZAudioThreadScope::~ZAudioThreadScope() { platform::realtime::LeaveBlock(); }

bool ZAudioThreadScope::Active() noexcept { return platform::realtime::InBlock(); }

ZOfflineWorkScope::ZOfflineWorkScope() noexcept
    : setAside_(platform::realtime::SetBlocksAside()) {}

ZOfflineWorkScope::~ZOfflineWorkScope() { platform::realtime::RestoreBlocks(setAside_); }
