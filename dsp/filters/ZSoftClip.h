#pragma once

#include <cmath>

// The polynomial soft clipper of the saturating sections: S(v) = sign(v)·P(|v|), close to tanh
// up to 2.65 and a slow straight line beyond (not bounded). T = float evaluates it with the
// coefficients rounded to single precision.
template <typename T>
inline T ZSoftClip(T v) {
  const T a = std::fabs(v);
  const T p = a < T(2.65) ? T(0.9987566805102688) * a +
                                a * a *
                                    (T(0.04239076087833382) - T(0.5168815521901706) * a +
                                     a * a *
                                         (T(0.3059115174837643) - T(0.07531478194505326) * a +
                                          T(0.006991251452063807) * a * a))
                          : T(0.016643047382363805) * a + T(0.9461024711289657);
  return v < T(0) ? -p : p;
}
