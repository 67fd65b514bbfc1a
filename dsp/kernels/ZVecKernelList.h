#pragma once

#include <cstdint>

// Every vector kernel, declared once: X(slot, name, builds, result type, parameter list).
// The slot is the kernel's fixed number in VecKernelTable; the builds column says which
// processor level runs which build (ZVecBuildRow). Everything else (the table, the resolvers,
// each level's build list, the tests and the benchmarks) is derived from this list.
//
// Conventions shared by all kernels: counts are signed 32-bit and a count of 0 or less writes
// nothing; arrays need no alignment; an element-wise kernel may be given the same array as
// destination and source. Shape-table kernels take a pointer to the owner's table pointer, which
// points at point 0 of 8192 points with guard points at -1, 8192 and 8193. This header is included by every level's sources, so it may declare
// only types and signatures, never an inline function.
// The recursive filter kernels: sections, state-variable filters, the one-pole smoother, the
// fourth-order section, their block tables and the cascades over float blocks. Their records
// are declared with ZFilter (dsp/filters/ZFilter.h).
struct ZFilter;
struct ZFilterPair;
struct ZFilterState;
struct ZFilterState4;
struct ZStateVariableFilter;
struct ZStateVariableFilterState;

#define LOWDRIFT_VEC_FILTER_KERNELS(X)                                                             \
  X(165, VecBiquadDouble, Full, void,                                                              \
    (ZFilter* section, ZFilterState* state, const double* in, double* out, int32_t n))             \
  X(166, VecBiquad, Full, void,                                                                    \
    (ZFilter* section, ZFilterState* state, const float* in, float* out, int32_t n))               \
  X(167, VecBiquadSoftClip2, Full, void,                                                           \
    (ZFilter* section, ZFilterState* state, const float* in, float* out, int32_t n, double k))     \
  X(168, VecStateVariableFilter, Full, void,                                                       \
    (const ZStateVariableFilter* filter, ZStateVariableFilterState* state, const float* in,        \
     float* out, int32_t n))                                                                       \
  X(169, VecStateVariableFilterSoftClip, Full, void,                                               \
    (const ZStateVariableFilter* filter, ZStateVariableFilterState* state, const float* in,        \
     float* out, int32_t n, double k))                                                             \
  X(170, VecOnePole, Full, double,                                                                 \
    (float* out, const float* in, int32_t n, double gain, double pole, double y))                  \
  X(171, VecFourthOrderSection, Full, void,                                                        \
    (ZFilterPair* pair, ZFilterState4* state, double* data, int32_t n))                            \
  X(172, VecMultiplySections, Full, void, (ZFilterPair* pair, const ZFilter* a, const ZFilter* b)) \
  X(173, VecPrepareSection, Avx2Top, void, (ZFilter* section))                                     \
  X(174, VecPrepareSection4, Full, void, (ZFilterPair* pair))                                      \
  X(175, VecProcessFloatAsDouble, Avx2Top, void,                                                   \
    (ZFilter* sections, ZFilterState* states, int32_t d, const float* in, float* out, int32_t n,   \
     bool pair))                                                                                   \
  X(176, VecProcessFloatAsDouble2, Avx2Top, void,                                                  \
    (ZFilter* const* sections, ZFilterState* const* states, int32_t d, const float* in,            \
     float* out, int32_t n, bool pair))

// The shape operators (kernels 9 to 37) share one parameter list: the table reference, out,
// the positions x, the control array, the control shift, the count and the cubic flag.
#define LOWDRIFT_VEC_SHAPE_PARAMS                                                                 \
  (const float* const* tbl, float* out, const float* x, const float* ctl, int32_t shift,           \
   int32_t n, bool cubic)

// The waveshaper's block routines: (record, anti-aliasing state, in, out, count). The record is
// declared with ZWaveshaper (dsp/blocks/ZWaveshaper.h); only the anti-aliased routines use the
// state.
struct ZWaveshaper;
struct ZShaperAntialiasState;
using ZShaperBlockKernel = void (*)(const ZWaveshaper* shaper, ZShaperAntialiasState* state,
                                    const float* in, float* out, int32_t n);

#define LOWDRIFT_VEC_KERNELS(X)                                                                    \
  X(0, VecTableLookup, Full, void,                                                                 \
    (const float* const* tbl, float* out, const float* x, int32_t n))                              \
  X(1, VecTableLookupToDouble, Full, void,                                                         \
    (const float* const* tbl, double* out, const float* x, int32_t n))                             \
  X(2, VecTableLookupCubic, Full, void,                                                            \
    (const float* const* tbl, float* out, const float* x, int32_t n))                              \
  X(3, VecPhaseRamp32, Full, double, (float* out, double start, double increment, int32_t n))      \
  X(4, VecTableOscLinear, Full, double,                                                            \
    (const float* const* tbl, float* out, double start, double increment, int32_t n))              \
  X(5, VecTableOneShot, Full, double,                                                              \
    (const float* const* tbl, float* out, double start, double step, int32_t n, double end))       \
  X(6, VecTableOneShotToDouble, Full, double,                                                      \
    (const float* const* tbl, double* out, double start, double step, int32_t n, double end))      \
  X(7, VecTableOscCubic, Full, double,                                                             \
    (const float* const* tbl, float* out, double start, double increment, int32_t n))              \
  X(8, VecTableOscToDouble, Full, double,                                                          \
    (const float* const* tbl, double* out, double start, double increment, int32_t n))             \
  X(9, VecWarpSkewLookup, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                   \
  X(10, VecWarpExpLookup, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                   \
  X(11, VecWarpSqueezeLookup, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                               \
  X(12, VecDepthScale15, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                    \
  X(13, VecEdgeFadeMul, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                     \
  X(14, VecRaisedCosineMul, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                 \
  X(15, VecSineHarmonicMul, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                 \
  X(16, VecWarpSquare15, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                    \
  X(17, VecEdgeFadeMul2, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                    \
  X(18, VecRaisedCosineMul2, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                \
  X(19, VecWarpPowLookup, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                   \
  X(20, VecWarpSumLookup, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                   \
  X(21, VecWarpDoubleCycleLookup, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                           \
  X(22, VecWarpMirrorSkewLookup, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                            \
  X(23, VecWarpExpLookup2, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                  \
  X(24, VecWarpReverseAfterLookup, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                          \
  X(25, VecTableMorph, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                      \
  X(26, VecSignFlipAbove, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                   \
  X(27, VecFoldAbove, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                       \
  X(28, VecClipBelow, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                       \
  X(29, VecGateBelow, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                       \
  X(30, VecWarpSignedExp, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                   \
  X(31, VecWarpQuantize, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                    \
  X(32, VecTableRingOffset, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                 \
  X(33, VecTableAmpMod, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                     \
  X(34, VecTableCrossfadeMod, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                               \
  X(35, VecTableCrossfadeMod2, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                              \
  X(36, VecDepthMap8, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                       \
  X(37, VecDepthMap2, Full, void, LOWDRIFT_VEC_SHAPE_PARAMS)                                       \
  X(38, VecFirAccumulate, Full, void,                                                              \
    (const float* x, float* y, int32_t n, const float* h, int32_t taps))                           \
  X(39, VecAnyAbove, Full, bool, (const float* in, int32_t n, float threshold))                    \
  X(40, VecSumToDouble, Full, double, (const float* in, int32_t n))                                \
  X(41, VecToggleTopBit, Full, void, (float* data, int32_t n))                                     \
  X(42, VecToggleTopBitCopy, Full, void, (float* out, const float* in, int32_t n))                 \
  X(43, VecAbs, Full, void, (uint8_t* flags, float* out, const float* in, int32_t n))              \
  X(44, VecSelectSign, Full, void, (float* out, const float* in, const uint8_t* flags, int32_t n)) \
  X(45, VecLinearRamp, Full, double, (float* out, int32_t n, double start, double step))           \
  X(46, VecRampToLimit, Full, double,                                                              \
    (float* out, int32_t n, double start, double step, double limit))                              \
  X(47, VecFrac, Full, void, (float* out, const float* in, int32_t n))                             \
  X(48, VecAddRamp, Full, void, (float* out, int32_t n, float start, float step))                  \
  X(49, VecConstMinus, Full, void, (float* out, const float* in, int32_t n, float c))              \
  X(50, VecClamp, Full, void, (float* out, const float* in, int32_t n, float lo, float hi))        \
  X(51, VecDeinterleave2, Full, void, (float* a, float* b, const float* in, int32_t n))            \
  X(52, VecGatherStrided, Full, void, (float* out, const float* in, int32_t n, int32_t stride))    \
  X(53, VecAccumulateStrided, Full, void,                                                          \
    (float* out, const float* in, int32_t n, int32_t stride))                                      \
  X(54, VecDuplicateToPairs, Full, void, (float* out, const float* in, int32_t n))                 \
  X(55, VecGainRamp, Full, double,                                                                 \
    (float* out, const float* in, int32_t n, double gain, double step))                            \
  X(56, VecAddScaled, Full, void, (float* out, const float* in, int32_t n, float k))               \
  X(57, VecAddGainRamp, Full, void,                                                                \
    (float* out, const float* in, int32_t n, double gain, double step))                            \
  X(58, VecOffsetScale, Full, void,                                                                \
    (float* out, const float* in, int32_t n, float offset, float scale))                           \
  X(59, VecOffsetScaleClamp, Full, void,                                                           \
    (float* out, const float* in, int32_t n, float offset, float scale, float lo, float hi))       \
  X(60, VecScaleOffset, Full, void,                                                                \
    (float* out, const float* in, int32_t n, float scale, float offset))                           \
  X(61, VecScaleToPair, Full, void, (float* a, float* b, const float* in, int32_t n, float k))     \
  X(62, VecAddScaledToPair, Full, void,                                                            \
    (float* a, float* b, const float* in, int32_t n, float k))                                     \
  X(63, VecMulToPair, Full, void,                                                                  \
    (float* a, float* b, const float* x, const float* y, int32_t n))                               \
  X(64, VecAddMulToPair, Full, void,                                                               \
    (float* a, float* b, const float* x, const float* y, int32_t n))                               \
  X(65, VecMulMulConst, Full, void,                                                                \
    (float* out, const float* x, const float* y, int32_t n, float k))                              \
  X(66, VecAddMulMulConst, Full, void,                                                             \
    (float* out, const float* x, const float* y, int32_t n, float k))                              \
  X(67, VecLinComb, Full, void,                                                                    \
    (float* out, const float* x, const float* y, int32_t n, float kx, float ky))                   \
  X(68, VecLinCombInPlace, Full, void,                                                             \
    (float* out, const float* in, int32_t n, float kOut, float kIn))                               \
  X(69, VecMulAdd2, Full, void,                                                                    \
    (float* out, const float* in, int32_t n, const float* wOut, const float* wIn))                 \
  X(70, VecLinCombRamp, Full, void,                                                                \
    (float* out, const float* x, const float* y, int32_t n, double gx, double stepX, double gy,    \
     double stepY))                                                                                \
  X(71, VecLerp, Full, void,                                                                       \
    (float* out, const float* x, const float* y, int32_t n, const float* t))                       \
  X(72, VecComplexMulConj, Full, void, (float* out, const float* x, const float* y, int32_t n))    \
  X(73, VecCube, Full, void, (float* out, const float* in, int32_t n))                             \
  X(74, VecPow4, Full, void, (float* out, const float* in, int32_t n))                             \
  X(75, VecPowerSpectrum, Full, void, (float* out, const float* const* in, int32_t k, int32_t n))  \
  X(76, VecPowerSpectrumScaled, Full, void,                                                        \
    (float* out, const float* const* in, int32_t k, int32_t n, float scale))                       \
  X(77, VecSqrtPositive, Full, void, (float* out, const float* in, int32_t n))                     \
  X(78, VecAddInPlace, Full, void, (float* out, const float* in, int32_t n))                       \
  X(79, VecAccumulateToDouble, Full, void, (double* out, const float* in, int32_t n))              \
  X(80, VecMidSideHalf, Full, void,                                                                \
    (float* mid, float* side, const float* l, const float* r, int32_t n))                          \
  X(81, VecSumDifference, Full, void,                                                              \
    (float* sum, float* diff, const float* x, const float* y, int32_t n))                          \
  X(82, VecStereoBalance, Full, void,                                                              \
    (float* outL, float* outR, const float* inL, const float* inR, int32_t n, float g, float b,    \
     bool add, const float* gains))                                                                \
  X(83, VecStereoBalanceRamp, Full, void,                                                          \
    (float* outL, float* outR, const float* inL, const float* inR, int32_t n, float g,             \
     float gStep, float b, float bStep, bool add, const float* gains))                             \
  X(84, VecStereoBalanceScaled, Full, void,                                                        \
    (float* outL, float* outR, const float* inL, const float* inR, int32_t n, float g, float b,    \
     float c, bool add, const float* gains))                                                       \
  X(85, VecStereoBalanceScaledRamp, Full, void,                                                    \
    (float* outL, float* outR, const float* inL, const float* inR, int32_t n, float g,             \
     float gStep, float b, float bStep, float c, float cStep, bool add, const float* gains))        \
  X(86, VecStereoWidthBalance, Full, void,                                                         \
    (float* outL, float* outR, const float* inL, const float* inR, int32_t n, float g, float b,    \
     float w, bool add, const float* gains))                                                       \
  X(87, VecStereoMatrix, Full, void,                                                               \
    (float* outL, float* outR, const float* inL, const float* inR, int32_t n, float w,             \
     bool equalPower))                                                                             \
  X(88, VecStereoWidth, Full, void,                                                                \
    (float* outL, float* outR, const float* inL, const float* inR, int32_t n, float w,             \
     double wStep, bool equalPower))                                                               \
  X(89, VecSwap, Full, void, (float* a, float* b, int32_t n))                                      \
  X(90, VecMovingAverage, Full, void,                                                              \
    (float* out, const float* in, int32_t n, int32_t w, bool clampNegative))                       \
  X(91, VecGeometricGain, Full, void, (float* out, const float* in, int32_t n, double x))          \
  X(92, VecAddConstProduct, Full, void, (float* out, int32_t n, float a, float b))                 \
  X(93, VecSubConstProduct, Full, void, (float* out, int32_t n, float a, float b))                 \
  X(94, VecFloorBlend, Full, void, (float* out, int32_t n, float a, float b))                      \
  X(95, VecCeilBlend, Full, void, (float* out, int32_t n, float a, float b))                       \
  X(96, VecScaleAround, Full, void, (float* out, const float* in, int32_t n, float k))             \
  X(97, VecAddScaled3, Full, void, (float* out, const float* in, int32_t n, float k))              \
  X(98, VecSubScaled, Full, void, (float* out, const float* in, int32_t n, float k))               \
  X(99, VecFloorBlend2, Full, void, (float* out, const float* in, int32_t n, float k))             \
  X(100, VecCeilBlend2, Full, void, (float* out, const float* in, int32_t n, float k))             \
  X(101, VecRampFloat, Full, void,                                                                 \
    (const double* c, float* out, double start, double step, int32_t n))                           \
  X(102, VecLinearArray, Avx2Top, void, (const double* c, float* out, const float* in, int32_t n)) \
  X(103, VecQuadraticA, Full, void,                                                                \
    (const double* c, float* out, double start, double step, int32_t n))                           \
  X(104, VecQuadraticB, Full, void, (const double* c, float* out, const float* in, int32_t n))     \
  X(105, VecQuadraticSqrt, Full, void,                                                             \
    (const double* c, float* out, double start, double step, int32_t n))                           \
  X(106, VecQuadraticSqrt2, Full, void, (const double* c, float* out, const float* in, int32_t n)) \
  X(107, VecCubicA, Full, void,                                                                    \
    (const double* c, float* out, double start, double step, int32_t n))                           \
  X(108, VecCubicB, Full, void, (const double* c, float* out, const float* in, int32_t n))         \
  X(109, VecQuarticRamp, Full, void,                                                               \
    (const double* c, float* out, double start, double step, int32_t n))                           \
  X(110, VecQuarticArray, Full, void, (const double* c, float* out, const float* in, int32_t n))   \
  X(111, VecQuarticTwoSided, Full, void,                                                           \
    (const double* c, float* out, const float* in, int32_t n))                                     \
  X(112, VecPowerCurve, Full, void,                                                                \
    (const double* c, float* out, double start, double step, int32_t n))                           \
  X(113, VecPowerCurveMix, Full, void, (const double* c, float* out, const float* in, int32_t n))  \
  X(114, VecPowerCurveMixDouble, Full, void,                                                       \
    (const double* c, float* out, const float* in, int32_t n))                                     \
  X(115, VecQuantizeInPlace, Full, void,                                                           \
    (const double* c, float* out, double start, double step, int32_t n))                           \
  X(116, VecQuantize, Full, void, (const double* c, float* out, const float* in, int32_t n))       \
  X(117, VecSquareFromPhase, Full, void,                                                           \
    (const double* c, float* out, double start, double step, int32_t n))                           \
  X(118, VecSquareFromPhaseArray, Full, void,                                                      \
    (const double* c, float* out, const float* in, int32_t n))                                     \
  X(119, VecSaw, Full, void, (const double* c, float* out, double start, double step, int32_t n))  \
  X(120, VecSaw2, Full, void, (const double* c, float* out, const float* in, int32_t n))           \
  X(121, VecTriangle, Full, void,                                                                  \
    (const double* c, float* out, double start, double step, int32_t n))                           \
  X(122, VecTriangle2, Full, void, (const double* c, float* out, const float* in, int32_t n))      \
  X(123, VecSine, Full, void, (const double* c, float* out, double start, double step, int32_t n)) \
  X(124, VecSine2, Full, void, (const double* c, float* out, const float* in, int32_t n))          \
  X(125, VecRampD, Full, double, (double* out, int32_t n, double start, double step))              \
  X(126, VecFracD, Full, void, (double* out, const double* in, int32_t n))                         \
  X(127, VecClampD, Full, void, (double* out, const double* in, int32_t n, double lo, double hi))  \
  X(128, VecOffsetScaleD, Full, void,                                                              \
    (double* out, const double* in, int32_t n, double offset, double scale))                       \
  X(129, VecScaleOffsetD, Full, void,                                                              \
    (double* out, const double* in, int32_t n, double scale, double offset))                       \
  X(130, VecNormalizePairs, Full, int32_t, (double* out, const double* in, int32_t n))             \
  X(131, VecRotatePairs, Full, int32_t, (double* out, const double* in, int32_t n))                \
  X(132, VecCubeD, Full, void, (double* out, const double* in, int32_t n))                         \
  X(133, VecPow4D, Full, void, (double* out, const double* in, int32_t n))                         \
  X(134, VecRampDouble2, Full, void,                                                               \
    (const double* c, double* out, double start, double step, int32_t n))                          \
  X(135, VecLinearArrayD, Avx2Top, void,                                                           \
    (const double* c, double* out, const double* in, int32_t n))                                   \
  X(136, VecQuadraticAD, Full, void,                                                               \
    (const double* c, double* out, double start, double step, int32_t n))                          \
  X(137, VecQuadraticBD, Full, void, (const double* c, double* out, const double* in, int32_t n))  \
  X(138, VecQuadraticSqrtD, Full, void,                                                            \
    (const double* c, double* out, double start, double step, int32_t n))                          \
  X(139, VecQuadraticSqrt2D, Full, void,                                                           \
    (const double* c, double* out, const double* in, int32_t n))                                   \
  X(140, VecCubicAD, Full, void,                                                                   \
    (const double* c, double* out, double start, double step, int32_t n))                          \
  X(141, VecCubicBD, Full, void, (const double* c, double* out, const double* in, int32_t n))      \
  X(142, VecOddEvenPoly, Full, void,                                                               \
    (const double* c, double* out, double start, double step, int32_t n))                          \
  X(143, VecOddEvenPoly2, Full, void, (const double* c, double* out, const double* in, int32_t n)) \
  X(144, VecTwoSidedPoly, Full, void, (const double* c, double* out, const double* in, int32_t n)) \
  X(145, VecPowerCurveMixD, Full, void,                                                            \
    (const double* c, double* out, double start, double step, int32_t n))                          \
  X(146, VecPowerCurveMixD2, Full, void,                                                           \
    (const double* c, double* out, const double* in, int32_t n))                                   \
  X(147, VecPowerCurveMixD3, Full, void,                                                           \
    (const double* c, double* out, const double* in, int32_t n))                                   \
  X(148, VecQuantizeInPlaceD, Full, void,                                                          \
    (const double* c, double* out, double start, double step, int32_t n))                          \
  X(149, VecQuantizeD, Full, void, (const double* c, double* out, const double* in, int32_t n))    \
  X(150, VecSquareFromPhaseD, Full, void,                                                          \
    (const double* c, double* out, double start, double step, int32_t n))                          \
  X(151, VecSquareFromPhaseArrayD, Full, void,                                                     \
    (const double* c, double* out, const double* in, int32_t n))                                   \
  X(152, VecSawD, Full, void,                                                                      \
    (const double* c, double* out, double start, double step, int32_t n))                          \
  X(153, VecSawD2, Full, void, (const double* c, double* out, const double* in, int32_t n))        \
  X(154, VecTriangleD, Full, void,                                                                 \
    (const double* c, double* out, double start, double step, int32_t n))                          \
  X(155, VecTriangleD2, Full, void, (const double* c, double* out, const double* in, int32_t n))   \
  X(156, VecSineD, Full, void,                                                                     \
    (const double* c, double* out, double start, double step, int32_t n))                          \
  X(157, VecSineD2, Full, void, (const double* c, double* out, const double* in, int32_t n))       \
  X(158, VecFixedPositions, Single, int64_t,                                                       \
    (int64_t* pos, int32_t n, int64_t start, int64_t step, int64_t limit, int32_t* count))         \
  X(159, VecReadLinear, Full, void,                                                                \
    (float* out, int32_t n, const float* src, int32_t srcLen, const float* p))                     \
  X(160, VecReadCubic, Full, void,                                                                 \
    (float* out, int32_t n, const float* src, int32_t srcLen, const float* p, bool hint))          \
  X(161, VecReadCubicPhase32, Full, void,                                                          \
    (float* out, int32_t n, const float* src, int32_t srcLen, double start, double step))          \
  X(162, VecExpGainRamp, Full, void, (float* out, const float* in, int32_t n, double x, double a)) \
  X(163, VecByteScramble, Avx2Only, void, (uint8_t* data, int32_t n, uint8_t* key))               \
  X(164, VecSelectShaperKernel, Full, ZShaperBlockKernel,                                          \
    (bool antiAliased, bool knee, bool fold, int32_t type))                                        \
  LOWDRIFT_VEC_FILTER_KERNELS(X)                                                                   \
  /* exp and log; in the lanes exp gives 0 or infinity from a magnitude of 87.3 on */             \
  X(177, VecExp, Full, void, (float* out, const float* in, int32_t n))                             \
  X(178, VecLog, Full, void, (float* out, const float* in, int32_t n))                             \
  /* the largest magnitude of n elements a channel (null ones skipped), NaNs as 0; 0 for none */   \
  X(179, VecPeakMagnitude, Full, float, (const float* const* in, int32_t channels, int32_t n))     \
  /* NaNs to +0, everything else clamped to -limit .. limit (limit >= 0); returns the largest */   \
  /* magnitude written (0 for none), which a meter would otherwise scan the output for */          \
  X(180, VecLimitSamples, Full, float, (float* out, const float* in, int32_t n, float limit))      \
  /* std::sqrt(std::max(in, lo)) with its bits, in lanes and remainder alike */                    \
  X(181, VecSqrtMax, Full, void, (float* out, const float* in, int32_t n, float lo))               \
  /* the value std::max_element finds: the first element no later one exceeds; 0 for none */       \
  X(182, VecLargest, Full, float, (const float* in, int32_t n))                                   \
  /* VecProcessFloatAsDouble per channel, states[c] its d states; in[c] may be out[c], no other */\
  X(183, VecProcessChannelsAsDouble, Avx2Top, void,                                                \
    (ZFilter* sections, ZFilterState* const* states, int32_t d, const float* const* in,            \
     float* const* out, int32_t channels, int32_t n, bool pair))

// The number of slots in VecKernelTable; kernel numbers run from 0 to kVecKernelSlots - 1.
inline constexpr int kVecKernelSlots = 184;

// Which build each processor level runs. Levels below 8 always run the baseline build.
enum class ZVecBuildRow {
  Full,      // level 8: AVX2, level 9: AVX-512
  Avx2Top,   // level 8 and 9: AVX2
  Avx2Only,  // level 8: AVX2, level 9: baseline
  Single,    // one build everywhere
};

// The builds, lowest first; a level's list may leave out kernels it has no body for.
enum class ZVecBuild { Baseline = 0, Avx2 = 1, Avx512 = 2 };
inline constexpr int kVecBuildCount = 3;
