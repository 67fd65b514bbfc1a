#include "core/ZAudioThreadScope.h"

#include <cstdint>

namespace {

thread_local int32_t tAudioThreadScopeDepth = 0;

}  // namespace

ZAudioThreadScope::ZAudioThreadScope() noexcept { ++tAudioThreadScopeDepth; }

ZAudioThreadScope::~ZAudioThreadScope() { --tAudioThreadScopeDepth; }

bool ZAudioThreadScope::Active() noexcept { return tAudioThreadScopeDepth > 0; }
