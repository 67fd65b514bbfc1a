#pragma once

#include "dsp/kernels/ZVecKernelList.h"

// One processor level's bodies: a plain pointer per kernel, null where the level has no body
// of its own. Each level's sources define their list; the resolvers pick from them.
struct ZVecKernelBuilds {
#define LOWDRIFT_VEC_BUILD_MEMBER(slot, name, row, ret, params) ret(*name) params = nullptr;
  LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_BUILD_MEMBER)
#undef LOWDRIFT_VEC_BUILD_MEMBER
};

// Defined in baseline/, avx2/ and avx512/, each compiled with exactly its level's flags.
extern const ZVecKernelBuilds kVecBuildsBaseline;
extern const ZVecKernelBuilds kVecBuildsAvx2;
extern const ZVecKernelBuilds kVecBuildsAvx512;
