#pragma once

// The stereo kernels whose shape every level shares, written once over the level's own mix
// helpers: StereoMix and BalanceMix (balance coefficients), WidthPair and WidthPairOf (width
// coefficients), MixConstant (one constant mix over the arrays) and MixWidth (the width mix
// alone). Included inside a level's namespace by its stereo source after those helpers.

void VecStereoBalance(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                      float g, float b, bool add, const float* gains) {
  MixConstant(outL, outR, inL, inR, n, BalanceMix(g, b), add, gains);
}

// The equal-power width stage and the balance multiplied once into four coefficients.
void VecStereoWidthBalance(float* outL, float* outR, const float* inL, const float* inR,
                           int32_t n, float g, float b, float w, bool add, const float* gains) {
  const StereoMix<float> m = BalanceMix(g, b);
  const WidthPair s = WidthPairOf(w, true);
  const StereoMix<float> both = {m.ll * s.same + m.lr * s.cross, m.ll * s.cross + m.lr * s.same,
                                 m.rl * s.same + m.rr * s.cross, m.rl * s.cross + m.rr * s.same};
  MixConstant(outL, outR, inL, inR, n, both, add, gains);
}

// Width 1 copies the inputs exactly, skipping an output that is its input.
void VecStereoMatrix(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                     float w, bool equalPower) {
  if (std::fabs(w - 1.0) < 1e-10) {
    const auto copy = [n](float* out, const float* in) {
      if (out != in) {
        ForEachBlock<16>(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(in + i)); });
      }
    };
    copy(outL, inL);
    copy(outR, inR);
    return;
  }
  MixWidth(outL, outR, inL, inR, n, WidthPairOf(w, equalPower));
}
