// Test programs never depend on the wall clock: their real-time blocks get no deadline (every
// wait for a worker is unbounded) unless a test sets a clock of its own.

#include "core/ZBlockDeadline.h"

namespace {

const bool kBlockDeadlinesOff = (ZBlockDeadline::SetClock(nullptr), true);

}  // namespace
