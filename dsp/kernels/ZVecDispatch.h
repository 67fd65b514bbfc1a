#pragma once

#include "dsp/kernels/ZVecKernelBuilds.h"
#include "dsp/kernels/ZVecKernelList.h"

// Which build a kernel of the given row runs at a processor level (GetProcessorLevel).
ZVecBuild VecBuildFor(ZVecBuildRow row, int level);

// The body a resolver stores: the build of VecBuildFor, or, where that level's list has no
// body for the kernel yet, the nearest build below it that has one. The baseline list is
// complete, so the result is never null.
template <typename Pointer>
Pointer VecChooseBody(ZVecBuildRow row, int level, Pointer ZVecKernelBuilds::*kernel,
                      const ZVecKernelBuilds* const (&builds)[kVecBuildCount]) {
  for (int build = static_cast<int>(VecBuildFor(row, level)); build > 0; --build) {
    if (Pointer body = builds[build]->*kernel) {
      return body;
    }
  }
  return builds[0]->*kernel;
}
