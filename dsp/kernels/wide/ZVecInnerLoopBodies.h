#pragma once

// The inner loops of the table-oscillator and phase-warp bodies (contract in
// dsp/kernels/ZVecInnerLoops.h): each a block loop, and for five kernels a complete pass, of one
// step kind of ZVecWarpFormulas.h over one of its formulas. Written once over a wide build's lanes
// and included inside that build's namespace by its inner-loop source alone, which defines them
// and publishes kInnerLoops as the build's table.

#define LOWDRIFT_VEC_BLOCK_LOOP(name, step, formula)                                         \
  void name##Blocks(float* out, const float* in, const float* control, int32_t offset,      \
                    int32_t shift, int32_t* progress, int32_t end) {                         \
    BlockSchedule(progress, end, step(out, in, control, offset, shift, formula));            \
  }
#define LOWDRIFT_VEC_COMPLETE_PASS(name, step, formula)                                      \
  void name##Loop(float* out, const float* in, const float* control, int32_t count) {       \
    CompletePass(count, step(out, in, control, 0, 0, formula));                              \
  }

LOWDRIFT_VEC_BLOCK_LOOP(VecWarpSkewLookup, WarpAt, kSkew)
LOWDRIFT_VEC_BLOCK_LOOP(VecWarpExpLookup, WarpAt, kExpBend)
LOWDRIFT_VEC_COMPLETE_PASS(VecWarpExpLookup, WarpAt, kExpBend)
LOWDRIFT_VEC_BLOCK_LOOP(VecTableLookupMod, WarpAt, kSqueeze)
LOWDRIFT_VEC_BLOCK_LOOP(VecDepthScale15, WarpAt, kScale)
LOWDRIFT_VEC_BLOCK_LOOP(VecWarpSquare15, WarpAt, kBend)
LOWDRIFT_VEC_BLOCK_LOOP(VecWarpPowLookup, WarpAt, kPowerBend)
LOWDRIFT_VEC_COMPLETE_PASS(VecWarpPowLookup, WarpAt, kPowerBend)
LOWDRIFT_VEC_BLOCK_LOOP(VecAddControl, WarpAt, kAddControl)
LOWDRIFT_VEC_BLOCK_LOOP(VecTableLookupMod2, WarpAt, kDoubleCycle)
LOWDRIFT_VEC_BLOCK_LOOP(VecWarpMirrorSkewLookup, WarpAt, kMirrorSkew)
LOWDRIFT_VEC_BLOCK_LOOP(VecWarpExpLookup2, WarpAt, kMirrorExpBend)
LOWDRIFT_VEC_COMPLETE_PASS(VecWarpExpLookup2, WarpAt, kMirrorExpBend)
LOWDRIFT_VEC_BLOCK_LOOP(VecTableLookupMod3, WarpAt, kReverseAfter)
LOWDRIFT_VEC_BLOCK_LOOP(VecWarpQuantize, WarpAt, kQuantize)
LOWDRIFT_VEC_BLOCK_LOOP(VecWarpSineLookup, ApplyAt, kSineMul)
LOWDRIFT_VEC_COMPLETE_PASS(VecWarpSineLookup, ApplyAt, kSineMul)
LOWDRIFT_VEC_BLOCK_LOOP(VecTableMorph, ApplyAt, kMorph)
LOWDRIFT_VEC_BLOCK_LOOP(VecTableAmpMod, ApplyAt, kAmpMod)
LOWDRIFT_VEC_BLOCK_LOOP(VecFoldAbove, ApplyInPlaceAt, kFoldAbove)
LOWDRIFT_VEC_BLOCK_LOOP(VecWarpSignedExp, ApplyInPlaceAt, kSignedExp)
LOWDRIFT_VEC_COMPLETE_PASS(VecWarpSignedExp, ApplyInPlaceAt, kSignedExp)

#undef LOWDRIFT_VEC_BLOCK_LOOP
#undef LOWDRIFT_VEC_COMPLETE_PASS

constexpr ZVecInnerLoops kInnerLoops = {
#define LOWDRIFT_VEC_INNER_ENTRY(name) .name = name,
    LOWDRIFT_VEC_BLOCK_LOOPS(LOWDRIFT_VEC_INNER_ENTRY)
    LOWDRIFT_VEC_COMPLETE_PASSES(LOWDRIFT_VEC_INNER_ENTRY)
#undef LOWDRIFT_VEC_INNER_ENTRY
};
