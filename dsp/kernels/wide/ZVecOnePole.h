#pragma once

// Written once for the wide builds and included inside a build's namespace by its source of the
// same family.

// Four outputs at once: lane k of y[n..n+3] weighs x[n+j] by gain·pole^(k-j) (j <= k) and
// y[n-1] by pole^(k+1), so the only dependency between groups is the last output. Then one pair
// by the same rule over two lanes, then a single sample.
double VecOnePole(float* out, const float* in, int32_t n, double gain, double pole, double y) {
  const double p2 = pole * pole, p3 = p2 * pole, p4 = p2 * p2;
  const __m256d ofX0 = _mm256_set_pd(gain * p3, gain * p2, gain * pole, gain);
  const __m256d ofX1 = _mm256_set_pd(gain * p2, gain * pole, gain, 0.0);
  const __m256d ofX2 = _mm256_set_pd(gain * pole, gain, 0.0, 0.0);
  const __m256d ofX3 = _mm256_set_pd(gain, 0.0, 0.0, 0.0);
  const __m256d ofY = _mm256_set_pd(p4, p3, p2, pole);
  __m256d last = _mm256_set1_pd(y);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(in + i));
    __m256d acc = _mm256_mul_pd(ofX0, _mm256_permute4x64_pd(x, 0x00));
    acc = _mm256_fmadd_pd(ofX1, _mm256_permute4x64_pd(x, 0x55), acc);
    acc = _mm256_fmadd_pd(ofX2, _mm256_permute4x64_pd(x, 0xAA), acc);
    acc = _mm256_fmadd_pd(ofX3, _mm256_permute4x64_pd(x, 0xFF), acc);
    const __m256d group = _mm256_fmadd_pd(ofY, last, acc);
    _mm_storeu_ps(out + i, _mm256_cvtpd_ps(group));
    last = _mm256_permute4x64_pd(group, 0xFF);
  }
  __m128d prev = _mm256_castpd256_pd128(last);
  if (i + 2 <= n) {
    const __m128d x0 = _mm_set1_pd(in[i]), x1 = _mm_set1_pd(in[i + 1]);
    __m128d pair = _mm_mul_pd(_mm_set_pd(gain * pole, gain), x0);
    pair = _mm_fmadd_pd(_mm_set_pd(gain, 0.0), x1, pair);
    pair = _mm_fmadd_pd(_mm_set_pd(p2, pole), prev, pair);
    _mm_storel_pi(reinterpret_cast<__m64*>(out + i), _mm_cvtpd_ps(pair));
    prev = _mm_unpackhi_pd(pair, pair);
    i += 2;
  }
  double result = _mm_cvtsd_f64(prev);
  if (i < n) {
    result = pole * result + gain * in[i];
    out[i] = static_cast<float>(result);
  }
  return result;
}
