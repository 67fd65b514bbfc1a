#include "dsp/kernels/ZVecKernelBuilds.h"
#include "dsp/kernels/avx2/ZVecAvx2.h"

// The AVX2 bodies written so far; every kernel left out runs its baseline body at level 8.
const ZVecKernelBuilds kVecBuildsAvx2 = {};
