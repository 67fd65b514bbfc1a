#pragma once

// The millisecond clock that timing decisions read (undo merging, gesture time-outs, the audio
// running test). Owners hold one and tests replace it with a clock they advance by hand, so
// that no test sleeps.

#include <cstdint>
#include <functional>

using ZMillisecondClock = std::function<int64_t()>;

// [any thread] The multimedia timer's milliseconds.
int64_t ZGetMilliseconds() noexcept;

// The clock that reads ZGetMilliseconds.
ZMillisecondClock ZSystemMillisecondClock();
