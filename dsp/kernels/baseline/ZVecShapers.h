#pragma once

#include "dsp/kernels/ZVecKernelList.h"

// The waveshaper block routines of the baseline build. Curves are numbered 0..6 (Soft1, Soft2,
// Soft3, Soft4, Clip1, Clip2, Clip3), as the waveshaper's types.
namespace detail::vec_baseline {

inline constexpr int kShaperCurves = 7;

// The anti-aliased routine of a curve (shapersantialiased.cpp).
ZShaperBlockKernel AntialiasedShaper(int curve);

}  // namespace detail::vec_baseline
