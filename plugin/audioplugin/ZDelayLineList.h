#pragma once
// A list of owned latency-compensation delay lines, one per channel (bus-major).

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/ZDelayLine.h"

using ZDelayLineList = std::vector<std::unique_ptr<ZDelayLine>>;

// [set-up] Keeps the first count lines, creates missing ones, deletes the rest, and asks every
// line for length samples (also when unchanged).
void ResizeDelayLines(ZDelayLineList& list, int32_t count, int32_t length);
