#include "core/ZMillisecondClock.h"

#include "platform/MultimediaTimer.h"

int64_t ZGetMilliseconds() noexcept { return platform::MultimediaTimeMs(); }

ZMillisecondClock ZSystemMillisecondClock() { return [] { return ZGetMilliseconds(); }; }
