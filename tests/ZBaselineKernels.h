#pragma once
// Runs every vector kernel in its baseline build while in scope. A wide build may differ from
// the baseline in the last place, and a painting rounds the curve values it computes to pixels:
// paintings compared with stored images take the baseline, so that the images hold on any
// processor.

#include "dsp/kernels/ZVecKernelBuilds.h"
#include "dsp/kernels/ZVecKernelTable.h"

class ZBaselineKernels {
 public:
  ZBaselineKernels() {
#define LOWDRIFT_PIN_BASELINE(slot, name, row, ret, params) \
  saved_.name = VecKernelTable.name.Get();                  \
  VecKernelTable.name.Set(kVecBuildsBaseline.name);
    LOWDRIFT_VEC_KERNELS(LOWDRIFT_PIN_BASELINE)
#undef LOWDRIFT_PIN_BASELINE
  }
  ~ZBaselineKernels() {
#define LOWDRIFT_RESTORE_KERNEL(slot, name, row, ret, params) VecKernelTable.name.Set(saved_.name);
    LOWDRIFT_VEC_KERNELS(LOWDRIFT_RESTORE_KERNEL)
#undef LOWDRIFT_RESTORE_KERNEL
  }
  ZBaselineKernels(const ZBaselineKernels&) = delete;
  ZBaselineKernels& operator=(const ZBaselineKernels&) = delete;

 private:
  ZVecKernelBuilds saved_;
};
