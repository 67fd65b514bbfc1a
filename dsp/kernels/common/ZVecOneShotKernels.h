#pragma once

// The one-shot table reads, float and double output, over the level's OneShot. Included inside a
// level's namespace by its table source after OneShot.

double VecTableOneShot(const float* const* tbl, float* out, double start, double step,
                       int32_t n, double end) {
  return OneShot(*tbl, out, start, step, n, end);
}

double VecTableOneShotToDouble(const float* const* tbl, double* out, double start, double step,
                               int32_t n, double end) {
  return OneShot(*tbl, out, start, step, n, end);
}
