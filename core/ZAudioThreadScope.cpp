#include "core/ZAudioThreadScope.h"

#include <cstdint>

#include "core/ZOfflineWorkScope.h"

namespace {

thread_local int32_t tAudioThreadScopeDepth = 0;

}  // namespace

ZAudioThreadScope::ZAudioThreadScope() noexcept { ++tAudioThreadScopeDepth; }

ZAudioThreadScope::~ZAudioThreadScope() { --tAudioThreadScopeDepth; }

bool ZAudioThreadScope::Active() noexcept { return tAudioThreadScopeDepth > 0; }

ZOfflineWorkScope::ZOfflineWorkScope() noexcept : setAside_(tAudioThreadScopeDepth) {
  tAudioThreadScopeDepth = 0;
}

ZOfflineWorkScope::~ZOfflineWorkScope() { tAudioThreadScopeDepth = setAside_; }
