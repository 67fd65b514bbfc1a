#pragma once

#include "dsp/kernels/ZVecKernelList.h"
#include "dsp/kernels/ZVecSlot.h"

// The process-wide kernel table. Each slot starts as its kernel's resolver (so the table is
// valid before any code runs); the first call of a kernel picks the build for the processor,
// stores it in the slot and computes the call's result with it. After that a call costs one
// indirect call. Call a kernel as VecKernelTable.VecGainRamp(...) or simply VecGainRamp(...).
struct ZVecKernelTable {
#define LOWDRIFT_VEC_TABLE_SLOT(slot, name, row, ret, params) ZVecSlot<ret params> name;
  LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_TABLE_SLOT)
#undef LOWDRIFT_VEC_TABLE_SLOT
};

extern ZVecKernelTable VecKernelTable;

#define LOWDRIFT_VEC_CALLER(slot, name, row, ret, params) \
  inline constexpr ZVecSlot<ret params>& name = VecKernelTable.name;
LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_CALLER)
#undef LOWDRIFT_VEC_CALLER
