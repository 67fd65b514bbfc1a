#pragma once

// The multimedia timer: milliseconds of a steady clock, never set back, as the system's
// millisecond tick that undo merging, gesture time-outs and block stamps read.

#include <cstdint>

namespace platform {

// [any thread] Milliseconds since an arbitrary start; never decreases within the process.
int64_t MultimediaTimeMs() noexcept;

}  // namespace platform
