#include <algorithm>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecTableRead.h"

namespace detail::vec_baseline {

namespace {

// A source of len samples whose reads are clamped to its first and last sample, so that no
// position (negative, beyond the end or not a number) reads outside it.
class ClampedSource {
 public:
  ClampedSource(const float* src, int32_t len) : src_(src), last_(int64_t{len} - 1) {}
  bool Empty() const { return last_ < 0; }
  float operator[](int64_t k) const { return src_[std::clamp<int64_t>(k, 0, last_)]; }

 private:
  const float* src_;
  int64_t last_;
};

// Catmull-Rom through src[k - 1] .. src[k + 2] at fraction t, in the readers' evaluation order.
float ReadCubicAt(const ClampedSource& s, int64_t k, float t) {
  const float c = s[k - 1];
  const float d = s[k];
  const float b = s[k + 1];
  const float a = s[k + 2];
  return ((b * 2.0f + c + (d * -5.0f - a + (a - c + (d - b) * 3.0f) * t) * 0.5f) * t +
          (b - c) * 0.5f) * t + d;
}

// 32.32 fixed point: the integer part is the upper half (signed), the fraction the lower half.
int64_t IntegerPart(int64_t p) { return p >> 32; }
float FractionPart(int64_t p) {
  return static_cast<float>(static_cast<double>(static_cast<uint32_t>(p)) * 0x1p-32);
}

}  // namespace

// Positions advance in wrapping 64-bit arithmetic; an entry counts only while the position after
// it stays within the limit.
int64_t VecFixedPositions(int64_t* pos, int32_t n, int64_t start, int64_t step, int64_t limit,
                          int32_t* count) {
  *count = n;
  int64_t p = start;
  for (int32_t i = 0; i < n; ++i) {
    pos[i] = p;
    p = static_cast<int64_t>(static_cast<uint64_t>(p) + static_cast<uint64_t>(step));
    if (p > limit) {
      *count = i;
      break;
    }
  }
  return p;
}

void VecReadLinear(float* out, int32_t n, const float* src, int32_t srcLen, const float* p) {
  const ClampedSource s(src, srcLen);
  for (int32_t i = 0; i < n; ++i) {
    if (s.Empty()) {
      out[i] = 0.0f;
      continue;
    }
    const int32_t k = TruncToInt32(p[i]);
    const float t = p[i] - static_cast<float>(k);
    out[i] = (s[int64_t{k} + 1] - s[k]) * t + s[k];
  }
}

// The hint only says that positions advance by about one; the taps are the same either way.
void VecReadCubic(float* out, int32_t n, const float* src, int32_t srcLen, const float* p,
                  bool /*hint*/) {
  const ClampedSource s(src, srcLen);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t k = TruncToInt32(p[i]);
    out[i] = s.Empty() ? 0.0f : ReadCubicAt(s, k, p[i] - static_cast<float>(k));
  }
}

// Resamples from start with a constant step in 32.32 fixed point, up to the last position whose
// successor stays within srcLen; the rest of out is zero. Positions are made a block at a time on
// the stack, which gives the same positions and the same stop as one pass.
void VecReadCubicPhase32(float* out, int32_t n, const float* src, int32_t srcLen, double start,
                         double step) {
  constexpr int32_t kBlock = 1024;
  alignas(32) int64_t pos[kBlock];
  const ClampedSource s(src, srcLen);
  int64_t p = TruncToInt64(start * 0x1p32);
  const int64_t step64 = TruncToInt64(step * 0x1p32);
  const int64_t limit = TruncToInt64(srcLen * 0x1p32);
  int32_t done = 0;
  while (done < n) {
    const int32_t length = std::min(kBlock, n - done);
    int32_t valid = 0;
    p = VecFixedPositions(pos, length, p, step64, limit, &valid);
    for (int32_t i = 0; i < valid; ++i) {
      out[done + i] = s.Empty() ? 0.0f : ReadCubicAt(s, IntegerPart(pos[i]), FractionPart(pos[i]));
    }
    done += valid;
    if (valid < length) {
      break;
    }
  }
  std::fill(out + done, out + std::max(done, n), 0.0f);
}

}  // namespace detail::vec_baseline
