#pragma once

// The positions of the pulse ramps, the same in every build so that a pulse edge falls on the
// same element in each: two elements per step at x and x + step, then x advances by 2·step.
// Included inside a build's namespace.

namespace {

template <typename Out>
void PairedPositions(Out* out, int32_t n, double start, double step) {
  double x = start;
  int32_t i = 0;
  for (; i + 2 <= n; i += 2) {
    out[i] = static_cast<Out>(x);
    out[i + 1] = static_cast<Out>(x + step);
    x += 2.0 * step;
  }
  if (i < n) {
    out[i] = static_cast<Out>(x);
  }
}

}  // namespace
