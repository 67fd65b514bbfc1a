#pragma once

// The recursive sections four outputs at a time: each group of four comes from the block table
// (VecPrepareSection, VecPrepareSection4) as a few sums of fused multiply-adds over the group's
// inputs and the inputs and outputs before it, so nothing inside the group waits on its
// neighbour.
// Included inside a wide build's namespace, after <immintrin.h>, dsp/filters/ZFilter.h, the
// kernel table and the baseline kernels.

#include "dsp/kernels/wide/ZVecSectionStages.h"

// Runs the second-order section over the first 4·groups values of in into out (in may equal
// out). Rebuilds the table first when the section's design changed.
void SectionGroups(ZFilter* section, ZFilterState* state, const double* in, double* out,
                   int32_t groups);

// Runs the fourth-order section in place over the first 4·groups values of data.
void PairGroups(ZFilterPair* pair, ZFilterState4* state, double* data, int32_t groups);

// A pair's history in its two sections' states, in the arrangement that the baseline cascade
// also uses: (x1, x2, x3, x4) = (a.x1, a.x2, b.x1, b.x2), (y1, y2, y3, y4) = (a.y1, a.y2, b.y1,
// b.y2).
inline ZFilterState4 GatherPairState(const ZFilterState& a, const ZFilterState& b) {
  return {a.x1, a.x2, b.x1, b.x2, a.y1, a.y2, b.y1, b.y2};
}
inline void ScatterPairState(const ZFilterState4& s, ZFilterState& a, ZFilterState& b) {
  a = {s.y1, s.x1, s.y2, s.x2};
  b = {s.y3, s.x3, s.y4, s.x4};
}

// The float blocks of the sections run on double buffers of at most this many values.
inline constexpr int32_t kSectionChunk = 256;

// count values (a multiple of 4) from float to double and back.
inline void WidenGroups(const float* in, double* out, int32_t count) {
  for (int32_t i = 0; i < count; i += 4) {
    _mm256_store_pd(out + i, _mm256_cvtps_pd(_mm_loadu_ps(in + i)));
  }
}
inline void NarrowGroups(const double* in, float* out, int32_t count) {
  for (int32_t i = 0; i < count; i += 4) {
    _mm_storeu_ps(out + i, _mm256_cvtpd_ps(_mm256_load_pd(in + i)));
  }
}
