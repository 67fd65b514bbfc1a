#include "dsp/kernels/ZVecKernelBuilds.h"
#include "dsp/kernels/avx512/ZVecAvx512.h"

// The AVX-512 bodies written so far; every kernel left out falls back to the build below it.
const ZVecKernelBuilds kVecBuildsAvx512 = {};
