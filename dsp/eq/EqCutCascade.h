#pragma once
// The cut filters both equaliser families put around their bands: a high-pass or low-pass of
// type 1 (one first-order section) or t = 2..11 (t - 1 Butterworth sections, the largest Q
// first), designed into a fixed array of sections.

#include <cstdint>

#include "dsp/filters/ZFilter.h"

constexpr int32_t kEqCutSections = 10;
constexpr int32_t kEqCutTypeCount = 12;

// Designs type's cascade at frequency into sections (room for kEqCutSections) and returns the
// sections in use; 0 designs nothing: type 0 is off, and a type outside 0..11 switches the
// filter off instead of reading past the Butterworth table.
int32_t EqDesignCutCascade(ZFilter* sections, int32_t firstOrderType, int32_t secondOrderType,
                           int32_t type, double frequency, double sampleRate);
