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
// [set-up] As above, every line keeping storage for reserve samples as well.
void ResizeDelayLines(ZDelayLineList& list, int32_t count, int32_t length, int32_t reserve);
// Whether the list has count lines (or more), each with storage for length samples; no lines
// are needed for a count of 0.
bool DelayLinesFit(const ZDelayLineList& list, int32_t count, int32_t length) noexcept;
// The bytes of the samples the list's lines delay by: their storage beyond stays unwritten.
int64_t DelayLinesBytes(const ZDelayLineList& list) noexcept;
