#pragma once

#include <atomic>

#include "platform/ZCpuFeatures.h"

// The processor feature level, probed once per process and cached:
//   0 unusable (no CPUID leaf 1, or FPU, CMOV, MMX, FXSR or SSE missing), 1 SSE, 2 SSE2,
//   3 SSE3, 4 SSSE3, 5 SSE4.1, 6 SSE4.2 and POPCNT, 7 AVX usable (processor and OS),
//   8 AVX2 with FMA, 9 AVX-512 (F, CD, BW, DQ, VL) with its register state enabled by the OS.
// The vector kernels run their AVX2 bodies at level 8, their AVX-512 bodies above it.
int GetProcessorLevel();

namespace detail {

// The level that a processor with these identification results supports.
int ProcessorLevelFromFeatures(const ZCpuFeatures& features);

// GetProcessorLevel with its cache and probe passed in: returns the cache when it is 0 or more,
// otherwise probes, stores and returns the level. No lock: the probe gives the same answer in
// every thread, so racing first calls only repeat it.
int CachedProcessorLevel(std::atomic<int>& cache, ZCpuFeatures (*probe)());

}  // namespace detail
