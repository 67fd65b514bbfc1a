#pragma once

// Written once for the wide builds and included inside a build's namespace by its source of the
// same family.

void SectionGroups(ZFilter* section, ZFilterState* state, const double* in, double* out,
                   int32_t groups) {
  if (groups <= 0) {
    return;
  }
  SectionStage stage(section, *state);
  for (int32_t g = 0; g < groups; ++g) {
    _mm256_storeu_pd(out + 4 * g, stage.Step(_mm256_loadu_pd(in + 4 * g)));
  }
  stage.Store(*state);
}

void PairGroups(ZFilterPair* pair, ZFilterState4* state, double* data, int32_t groups) {
  if (groups <= 0) {
    return;
  }
  PairStage stage(pair, *state);
  for (int32_t g = 0; g < groups; ++g) {
    _mm256_storeu_pd(data + 4 * g, stage.Step(_mm256_loadu_pd(data + 4 * g)));
  }
  stage.Store(*state);
}

void VecBiquadDouble(ZFilter* section, ZFilterState* state, const double* in, double* out,
                     int32_t n) {
  const int32_t m = n > 0 ? n & ~3 : 0;
  SectionGroups(section, state, in, out, m / 4);
  vec_baseline::VecBiquadDouble(section, state, in + m, out + m, n - m);
}

// Whole groups through a double buffer when the block holds at least two of them; the last one
// to three samples (or a shorter block) sample by sample.
void VecBiquad(ZFilter* section, ZFilterState* state, const float* in, float* out, int32_t n) {
  const int32_t m = n >= 8 ? n & ~3 : 0;
  alignas(32) double work[kSectionChunk];
  for (int32_t start = 0; start < m; start += kSectionChunk) {
    const int32_t count = m - start < kSectionChunk ? m - start : kSectionChunk;
    WidenGroups(in + start, work, count);
    SectionGroups(section, state, work, work, count / 4);
    NarrowGroups(work, out + start, count);
  }
  vec_baseline::VecBiquad(section, state, in + m, out + m, n - m);
}

void VecFourthOrderSection(ZFilterPair* pair, ZFilterState4* state, double* data, int32_t n) {
  const int32_t m = n > 0 ? n & ~3 : 0;
  PairGroups(pair, state, data, m / 4);
  vec_baseline::VecFourthOrderSection(pair, state, data + m, n - m);
}
