#pragma once
// The eight crossfade laws between a main signal and a side signal. For a position x in 0..1 a
// law gives the side gain s and the main gain m; every law has (s, m) = (0, 1) at 0 and (1, 0)
// at 1. Laws 0 to 2 cross over along the whole range; 3 to 5 bring the side up over the first
// half with the main at 1, then take the main down; 6 and 7 do the same over the first and last
// quarter only.

#include <cstdint>

inline constexpr int32_t kCrossfadeModeCount = 8;

// The gains of mode for x, computed in double precision; any other mode writes nothing.
void GetCrossfadeGains(int32_t mode, double x, float* side, float* main);

// The gains of mode for the positions start + i * step, i = 0 .. count - 1, into side[i] and
// main[i]: positions in double precision, angles rounded to single precision before the sine,
// everything after it in single precision. Any other mode writes nothing.
void ComputeCrossfadeRampGains(int32_t mode, double start, double step, float* side, float* main,
                               int32_t count);
