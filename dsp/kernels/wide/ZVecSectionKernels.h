#pragma once

// Written once for the wide builds and included inside a build's namespace by its source of the
// same family.

namespace {

template <int Lane>
__m256d SectionBroadcast(__m256d v) {
  return _mm256_permute4x64_pd(v, Lane * 0x55);
}

// True when every lane lies within ±100000 (false for a NaN lane).
bool SectionGroupInRange(__m256d y) {
  const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), y);
  return _mm256_movemask_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(100000.0), _CMP_LE_OQ)) ==
         0xF;
}

double SectionLane(__m256d v, int lane) {
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, v);
  return lanes[lane];
}

}  // namespace

// Lane k of the group: y[n+k] = t[k]·y2 + t[4+k]·y1 + Σ_j t[8+4j+k]·w[n+j], with w the
// feed-forward part. The previous group's inputs and outputs sit in lanes 2 and 3 of prevX and y.
void SectionGroups(ZFilter* section, ZFilterState* state, const double* in, double* out,
                   int32_t groups) {
  if (groups <= 0) {
    return;
  }
  if (!section->kernelTablePtr || section->dirty) {
    ::VecPrepareSection(section);  // through the slot, so the level picks the builder
  }
  const double* t = section->kernelTablePtr;
  const __m256d ofY2 = _mm256_load_pd(t), ofY1 = _mm256_load_pd(t + 4);
  const __m256d ofW0 = _mm256_load_pd(t + 8), ofW1 = _mm256_load_pd(t + 12);
  const __m256d ofW2 = _mm256_load_pd(t + 16), ofW3 = _mm256_load_pd(t + 20);
  const __m256d q0 = _mm256_set1_pd(section->b0), q1 = _mm256_set1_pd(section->b1);
  const __m256d q2 = _mm256_set1_pd(section->b2);
  __m256d prevX = _mm256_set_pd(state->x1, state->x2, 0.0, 0.0);
  __m256d y = _mm256_set_pd(state->y1, state->y2, 0.0, 0.0);
  for (int32_t g = 0; g < groups; ++g) {
    const __m256d x = _mm256_loadu_pd(in + 4 * g);
    const __m256d xm2 = _mm256_permute2f128_pd(prevX, x, 0x21);  // x[n-2 .. n+1]
    const __m256d xm1 = _mm256_shuffle_pd(xm2, x, 0x5);          // x[n-1 .. n+2]
    const __m256d w = _mm256_fmadd_pd(q2, xm2, _mm256_fmadd_pd(q1, xm1, _mm256_mul_pd(q0, x)));
    __m256d acc = _mm256_mul_pd(ofW0, SectionBroadcast<0>(w));
    acc = _mm256_fmadd_pd(ofW1, SectionBroadcast<1>(w), acc);
    acc = _mm256_fmadd_pd(ofW2, SectionBroadcast<2>(w), acc);
    acc = _mm256_fmadd_pd(ofW3, SectionBroadcast<3>(w), acc);
    acc = _mm256_fmadd_pd(ofY2, SectionBroadcast<2>(y), acc);
    acc = _mm256_fmadd_pd(ofY1, SectionBroadcast<3>(y), acc);
    if (SectionGroupInRange(acc)) {
      _mm256_storeu_pd(out + 4 * g, acc);
      y = acc;
      prevX = x;
    } else {
      ZFilterState s{SectionLane(y, 3), SectionLane(prevX, 3), SectionLane(y, 2),
                     SectionLane(prevX, 2)};
      vec_baseline::VecBiquadDouble(section, &s, in + 4 * g, out + 4 * g, 4);
      // A reset inside the group also cleared the input history.
      y = _mm256_set_pd(s.y1, s.y2, 0.0, 0.0);
      prevX = _mm256_set_pd(s.x1, s.x2, 0.0, 0.0);
    }
  }
  *state = {SectionLane(y, 3), SectionLane(prevX, 3), SectionLane(y, 2), SectionLane(prevX, 2)};
}

// Vector j of the table weighs input j of (x1..x4, x[n..n+3], y1..y4) in the four outputs; the
// history terms are the previous group's lanes, newest (lane 3) first.
void PairGroups(ZFilterPair* pair, ZFilterState4* state, double* data, int32_t groups) {
  if (groups <= 0) {
    return;
  }
  if (!pair->kernelTablePtr || pair->dirty) {
    ::VecPrepareSection4(pair);
  }
  const double* t = pair->kernelTablePtr;
  __m256d row[12];
  for (int j = 0; j < 12; ++j) {
    row[j] = _mm256_load_pd(t + 4 * j);
  }
  __m256d prevX = _mm256_set_pd(state->x1, state->x2, state->x3, state->x4);
  __m256d y = _mm256_set_pd(state->y1, state->y2, state->y3, state->y4);
  for (int32_t g = 0; g < groups; ++g) {
    double* group = data + 4 * g;
    const __m256d x = _mm256_loadu_pd(group);
    __m256d acc = _mm256_mul_pd(row[4], SectionBroadcast<0>(x));
    acc = _mm256_fmadd_pd(row[5], SectionBroadcast<1>(x), acc);
    acc = _mm256_fmadd_pd(row[6], SectionBroadcast<2>(x), acc);
    acc = _mm256_fmadd_pd(row[7], SectionBroadcast<3>(x), acc);
    acc = _mm256_fmadd_pd(row[0], SectionBroadcast<3>(prevX), acc);
    acc = _mm256_fmadd_pd(row[1], SectionBroadcast<2>(prevX), acc);
    acc = _mm256_fmadd_pd(row[2], SectionBroadcast<1>(prevX), acc);
    acc = _mm256_fmadd_pd(row[3], SectionBroadcast<0>(prevX), acc);
    // The output history as two chains, so that the next group waits on two steps, not four.
    const __m256d recent = _mm256_fmadd_pd(row[9], SectionBroadcast<2>(y),
                                           _mm256_fmadd_pd(row[8], SectionBroadcast<3>(y), acc));
    const __m256d older = _mm256_fmadd_pd(row[11], SectionBroadcast<0>(y),
                                          _mm256_mul_pd(row[10], SectionBroadcast<1>(y)));
    const __m256d out = _mm256_add_pd(recent, older);
    if (SectionGroupInRange(out)) {
      _mm256_storeu_pd(group, out);
      y = out;
      prevX = x;
    } else {
      ZFilterState4 s{SectionLane(prevX, 3), SectionLane(prevX, 2), SectionLane(prevX, 1),
                      SectionLane(prevX, 0), SectionLane(y, 3),     SectionLane(y, 2),
                      SectionLane(y, 1),     SectionLane(y, 0)};
      vec_baseline::VecFourthOrderSection(pair, &s, group, 4);
      y = _mm256_set_pd(s.y1, s.y2, s.y3, s.y4);
      prevX = _mm256_set_pd(s.x1, s.x2, s.x3, s.x4);
    }
  }
  *state = {SectionLane(prevX, 3), SectionLane(prevX, 2), SectionLane(prevX, 1),
            SectionLane(prevX, 0), SectionLane(y, 3),     SectionLane(y, 2),
            SectionLane(y, 1),     SectionLane(y, 0)};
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
