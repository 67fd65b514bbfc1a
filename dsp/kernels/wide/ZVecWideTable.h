#pragma once

// Reading an 8192-point shape table at a position x (one period = 0 to 1), with the index rules
// of the baseline: in lanes v = 8192·x in single precision and every point index wraps modulo
// 8192 before the gather; one at a time, v is in double precision, only the base index wraps and
// the neighbours come from the guard points. Interpolations are fused. Also the control value of
// the shape operators and their warp step.
// Written once over a wide build's lanes and loop schemes and included inside that build's
// namespace by its table header.

inline constexpr int32_t kTableMask = 8191;

// Catmull-Rom through ym1, y0, y1, y2 at t in 0..1: the baseline's coefficients, then
// ((c3·t + c2)·t + c1)·t + y0 as nested fused steps.
template <typename V>
V CatmullRom(V ym1, V y0, V y1, V y2, V t) {
  const V c1 = 0.5f * (y1 - ym1);
  const V c2 = (2.0f * y1 + ym1) - 0.5f * (5.0f * y0 + y2);
  const V c3 = 0.5f * (3.0f * (y0 - y1) - ym1 + y2);
  return Fma(Fma(Fma(c3, t, c2), t, c1), t, y0);
}

template <typename V>
V ReadLinear(const float* table, V x) {
  const V v = x * 8192.0f;
  const auto k = TruncToInt(v);
  const V a = Gather(table, k & kTableMask);
  const V b = Gather(table, (k + 1) & kTableMask);
  return Fma(b - a, v - ToFloat(k), a);
}

inline float ReadLinear(const float* table, float x) {
  const double v = 8192.0 * static_cast<double>(x);
  const int32_t k = TruncToInt(v);
  const int32_t j = k & kTableMask;
  return Fma(table[j + 1] - table[j], static_cast<float>(v - k), table[j]);
}

template <typename V>
V ReadCubic(const float* table, V x) {
  const V v = x * 8192.0f;
  const auto k = TruncToInt(v);
  return CatmullRom(Gather(table, (k + -1) & kTableMask), Gather(table, k & kTableMask),
                    Gather(table, (k + 1) & kTableMask), Gather(table, (k + 2) & kTableMask),
                    v - ToFloat(k));
}

inline float ReadCubic(const float* table, float x) {
  const double v = static_cast<double>(x) * 8192.0;
  const int32_t k = TruncToInt(v);
  const int32_t j = k & kTableMask;
  return CatmullRom(table[j - 1], table[j], table[j + 1], table[j + 2],
                    static_cast<float>(v - k));
}

// Reads the table at the positions x into out (float, or double for the widening reader); out
// may be x. Linear: two 8-lane groups per pass; cubic: one.
template <typename Out>
void ReadTable(const float* table, Out* out, const float* x, int32_t n, bool cubic) {
  if (cubic) {
    ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, ReadCubic(table, L.Load(x + i))); });
  } else {
    ForEachLane<2>(n,
                   [=](auto L, int32_t i) { L.Store(out + i, ReadLinear(table, L.Load(x + i))); });
  }
}

// The control values of the elements index .. index + width - 1: one per element when the shift
// (its low five bits) is 0, else ctl[element >> shift], fetched lane by lane for the lanes in use.
template <typename L>
typename L::F ControlAt(L lanes, const float* ctl, int32_t index, int32_t shift) {
  const uint32_t s = static_cast<uint32_t>(shift) & 31u;
  if constexpr (!kLanes<L>) {
    return ctl[static_cast<uint32_t>(index) >> s];
  } else {
    if (s == 0) {
      return lanes.Load(ctl + index);
    }
    float values[L::kWidth] = {};
    for (int32_t k = 0; k < lanes.Count(); ++k) {
      values[k] = ctl[static_cast<uint32_t>(index + k) >> s];
    }
    return lanes.Load(values);
  }
}

// A warp step: out[i] = warp(L, in[i], p) with p the control value of element start + i. With
// one control value per element the lanes run kPerPass 8-lane groups per pass; with a shift they
// run one.
template <int32_t kPerPass, typename Warp>
void WarpStep(float* out, const float* in, const float* ctl, int32_t start, int32_t shift,
              int32_t n, Warp warp) {
  const auto body = [=](auto L, int32_t i) {
    L.Store(out + i, warp(L, L.Load(in + i), ControlAt(L, ctl, start + i, shift)));
  };
  if ((static_cast<uint32_t>(shift) & 31u) == 0) {
    ForEachLane<kPerPass>(n, body);
  } else {
    ForEachLane(n, body);
  }
}
