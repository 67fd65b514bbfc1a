#pragma once
// Numeric routines of the pitch analysis on a magnitude spectrum. Arrays belong to the caller.

#include <cstdint>

// Strict maxima over two values on each side, ascending, at most maxPeaks of them. With bounds
// (room for count + 1 entries) segment i of the spectrum is [bounds[i], bounds[i + 1]): bounds[0]
// is 1, each inner bound the smallest value strictly between two neighbouring peaks (the first on
// ties) and the last n. Returns the number of peaks.
int32_t FindSpectralPeaks(const float* spectrum, int32_t n, int32_t* peaks, int32_t* bounds,
                          int32_t maxPeaks) noexcept;

// Three passes of a backward one-pole low-pass followed by a forward accumulation, with
// coefficients 0.7, 0.5 and 0.3 raised to width / (46.875 n). Width 0 copies.
void SmoothSpectrum(const float* source, float* destination, int32_t n, double width) noexcept;
