#pragma once

#include <cstdint>

// The inner loops that the wide builds' table-oscillator and phase-warp bodies hand their
// per-element arithmetic to, declared once for both wide builds.
//
// A block loop (name ending Blocks) processes whole blocks from the caller's progress index
// toward end: 16-lane blocks while at least 16 positions remain, then one 8-lane block if at
// least 8 remain, then one 4-lane block if at least 4 remain. After each width that ran it writes
// back the first position it did not process, so 0 to 3 positions are left for the caller, who
// finishes them one at a time with the same formula (exact division, the C library's functions);
// with fewer than 4 positions left at entry nothing is read or written. The control value of
// position j is control[(offset + j) >> shift], shift 1 to 31.
//
// A complete pass (name ending Loop) processes positions 0 to count - 1 with control[j]: the
// same 16/8/4 blocks from 0, then the last 0 to 3 positions one at a time.
//
// x = in[j], w = out[j] before the call. The loops of kernels 27 and 30 work in place on out and
// never read in.
using ZVecBlockLoop = void (*)(float* out, const float* in, const float* control, int32_t offset,
                               int32_t shift, int32_t* progress, int32_t end);
using ZVecCompletePass = void (*)(float* out, const float* in, const float* control,
                                  int32_t count);

#define LOWDRIFT_VEC_BLOCK_LOOPS(X) \
  X(VecWarpSkewLookupBlocks)        \
  X(VecWarpExpLookupBlocks)         \
  X(VecTableLookupModBlocks)        \
  X(VecDepthScale15Blocks)          \
  X(VecWarpSineLookupBlocks)        \
  X(VecWarpSquare15Blocks)          \
  X(VecWarpPowLookupBlocks)         \
  X(VecAddControlBlocks)            \
  X(VecTableLookupMod2Blocks)       \
  X(VecWarpMirrorSkewLookupBlocks)  \
  X(VecWarpExpLookup2Blocks)        \
  X(VecTableLookupMod3Blocks)       \
  X(VecTableMorphBlocks)            \
  X(VecFoldAboveBlocks)             \
  X(VecWarpSignedExpBlocks)         \
  X(VecWarpQuantizeBlocks)          \
  X(VecTableAmpModBlocks)

#define LOWDRIFT_VEC_COMPLETE_PASSES(X) \
  X(VecWarpExpLookupLoop)               \
  X(VecWarpSineLookupLoop)              \
  X(VecWarpPowLookupLoop)               \
  X(VecWarpExpLookup2Loop)              \
  X(VecWarpSignedExpLoop)

// One wide build's inner loops, for the tests and benchmarks that call them directly.
struct ZVecInnerLoops {
#define LOWDRIFT_VEC_INNER_MEMBER(name) ZVecBlockLoop name = nullptr;
  LOWDRIFT_VEC_BLOCK_LOOPS(LOWDRIFT_VEC_INNER_MEMBER)
#undef LOWDRIFT_VEC_INNER_MEMBER
#define LOWDRIFT_VEC_INNER_MEMBER(name) ZVecCompletePass name = nullptr;
  LOWDRIFT_VEC_COMPLETE_PASSES(LOWDRIFT_VEC_INNER_MEMBER)
#undef LOWDRIFT_VEC_INNER_MEMBER
};

// Defined in avx2/ and avx512/, each compiled with its level's flags.
extern const ZVecInnerLoops kVecInnerLoopsAvx2;
extern const ZVecInnerLoops kVecInnerLoopsAvx512;

#define LOWDRIFT_VEC_DECLARE_BLOCK_LOOP(name)                                                  \
  void name(float* out, const float* in, const float* control, int32_t offset, int32_t shift, \
            int32_t* progress, int32_t end);
#define LOWDRIFT_VEC_DECLARE_COMPLETE_PASS(name) \
  void name(float* out, const float* in, const float* control, int32_t count);

namespace detail::vec_avx2 {
LOWDRIFT_VEC_BLOCK_LOOPS(LOWDRIFT_VEC_DECLARE_BLOCK_LOOP)
LOWDRIFT_VEC_COMPLETE_PASSES(LOWDRIFT_VEC_DECLARE_COMPLETE_PASS)
}  // namespace detail::vec_avx2

namespace detail::vec_avx512 {
LOWDRIFT_VEC_BLOCK_LOOPS(LOWDRIFT_VEC_DECLARE_BLOCK_LOOP)
LOWDRIFT_VEC_COMPLETE_PASSES(LOWDRIFT_VEC_DECLARE_COMPLETE_PASS)
}  // namespace detail::vec_avx512

#undef LOWDRIFT_VEC_DECLARE_BLOCK_LOOP
#undef LOWDRIFT_VEC_DECLARE_COMPLETE_PASS
