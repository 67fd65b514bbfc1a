#pragma once

// The crossfade-feedback and depth-map table kernels over the level's CrossfadeFeedback and
// DepthMap. Included inside a level's namespace by its shape-reading source after them.

void VecTableCrossfadeMod(const float* const* tbl, float* out, const float* x, const float* ctl,
                          int32_t shift, int32_t n, bool cubic) {
  CrossfadeFeedback(tbl, out, x, ctl, shift, n, cubic, 1);
}

void VecTableCrossfadeMod2(const float* const* tbl, float* out, const float* x, const float* ctl,
                           int32_t shift, int32_t n, bool cubic) {
  CrossfadeFeedback(tbl, out, x, ctl, shift, n, cubic, 2);
}

void VecDepthMap8(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic) {
  DepthMap(tbl, out, x, ctl, shift, n, cubic, 8.0f, 1);
}

void VecDepthMap2(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic) {
  DepthMap(tbl, out, x, ctl, shift, n, cubic, 2.0f, 2);
}
