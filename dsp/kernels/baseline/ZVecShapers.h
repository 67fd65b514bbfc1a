#pragma once

#include "dsp/kernels/ZVecKernelList.h"

// The waveshaper block routines of the baseline build. Curves are numbered 0..6 (Soft1, Soft2,
// Soft3, Soft4, Clip1, Clip2, Clip3), as the waveshaper's types.
namespace detail::vec_baseline {

inline constexpr int kShaperCurves = 7;

// The anti-aliased routine of a curve (shapersantialiased.cpp).
ZShaperBlockKernel AntialiasedShaper(int curve);

// The curve of a waveshaper type: types 7 and 8 are those of types 1 and 6; -1 outside 0..8.
int ShaperCurveOfType(int32_t type);

// The routines of one build: per curve, its four forms in the order plain, folded, knee, knee
// and folded.
using ZShaperForms = const ZShaperBlockKernel*;

// The selector's rule over a build's routines (shapers.cpp): types 7 and 8 fold the curves of
// types 1 and 6; anything outside 0..8 has no routine; with antiAliased set the knee and fold
// flags are not looked at.
ZShaperBlockKernel SelectShaperFrom(const ZShaperForms (&curves)[kShaperCurves], bool antiAliased,
                                    bool knee, bool fold, int32_t type);

}  // namespace detail::vec_baseline
