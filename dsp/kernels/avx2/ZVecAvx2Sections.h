#pragma once

#include "dsp/kernels/avx2/ZVecAvx2.h"

#include <immintrin.h>

#include <cstdint>

#include "dsp/filters/ZFilter.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

// The recursive sections four outputs at a time, on this build's flags.
namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecSections.h"

}  // namespace detail::vec_avx2
