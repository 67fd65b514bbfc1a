#pragma once

#include "dsp/kernels/avx512/ZVecAvx512.h"

#include <immintrin.h>

#include <cstdint>

#include "dsp/filters/ZFilter.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

// The recursive sections four outputs at a time, on this build's flags.
namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecSections.h"

}  // namespace detail::vec_avx512
