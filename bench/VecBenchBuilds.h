#pragma once
// The kernel builds the benchmarks compare, each with the processor level it needs, and whether
// a build has a body of its own for a kernel.

#include <string>

#include "dsp/kernels/ZVecKernelBuilds.h"

struct VecBenchBuild {
  const char* name;
  const ZVecKernelBuilds* builds;
  int processorLevel;
};

inline const VecBenchBuild kVecBenchBuilds[] = {{"Baseline", &kVecBuildsBaseline, 2},
                                                {"Avx2", &kVecBuildsAvx2, 8},
                                                {"Avx512", &kVecBuildsAvx512, 9}};

inline bool HasBody(const ZVecKernelBuilds& builds, const std::string& name) {
#define LOWDRIFT_VEC_BENCH_HAS(slot, kernel, row, ret, params) \
  if (name == #kernel) return builds.kernel != nullptr;
  LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_BENCH_HAS)
#undef LOWDRIFT_VEC_BENCH_HAS
  return false;
}
