#pragma once

// The one-at-a-time end of a segment's ramp form, included inside a wide build's namespace by
// its segment loops: the elements from m on evaluated from start + m·step, adding step per
// element.
template <typename Out, typename Formula>
void RampRemainder(Out* out, double start, double step, int32_t m, int32_t n, Formula f) {
  double x = Fma(static_cast<double>(m), step, start);
  for (int32_t i = m; i < n; ++i) {
    out[i] = static_cast<Out>(f(x));
    x += step;
  }
}
