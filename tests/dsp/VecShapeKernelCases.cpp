#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/dsp/VecKernelCases.h"
#include "tests/dsp/VecShapeTable.h"

// References of the shape operators: each element's formula with its control value, the table
// read by the grouped or one-at-a-time rule of its element, divisions in groups of four by the
// refined reciprocal estimate, and the window of the unwarped position.
namespace vectest {

namespace {

using B = ZVecKernelBuilds;
using Pointer = void (*)(const float* const*, float*, const float*, const float*, int32_t,
                         int32_t, bool);
using Read = std::function<float(float)>;
// out[i] from x[i], its control value p, whether it lies in a group of four, and the reading.
using Formula = std::function<float(float x, float p, bool grouped, const Read& read)>;

float Mx(float a, float b) { return a > b ? a : b; }

float Skew(float x, float p, bool g) {
  const float s = 0.98f * p + 0.01f;
  return x <= s ? Quotient(0.5f * x, s, g) : 0.5f + Quotient(0.5f * (x - s), 0.99f - 0.98f * p, g);
}

// The power of the references: the library's, or (for the alternates) the lanes' exp(e·log b) of
// a wider build, which is not a number for a negative base also where e is an integer. The
// bases turn negative only for positions beyond the period.
using PowerFunction = float (*)(float, float);
float LibraryPower(float b, float e) { return std::pow(b, e); }
float LanePower(float b, float e) { return b < 0.0f ? std::nanf("") : std::pow(b, e); }

float Bend(float x, float p, PowerFunction pow = LibraryPower) {
  return p >= 0.5f ? pow(x, std::exp2(6.0f * p - 3.0f))
                   : Mx(1.0f - pow(1.0f - x, std::exp2(3.0f - 6.0f * p)), 0.0f);
}

float PowerBend(float x, float p, PowerFunction pow) {
  const float e = std::exp(8.0f * p - 4.0f);
  return x <= 0.5f ? 0.5f * pow(2.0f * x, e) : Mn(1.0f - 0.5f * pow(2.0f - 2.0f * x, e), 1.0f);
}

float MirrorBend(float x, float p, PowerFunction pow) {
  const float a = std::fabs(2.0f * x - 1.0f);
  return p >= 0.5f ? Mn(Bend(a, p, pow), 1.0f) : Bend(a, p, pow);
}

float EdgeFade(float x, bool g) {
  if (x >= 0.25f && x <= 0.75f) {
    return 1.0f;
  }
  if (g) {
    return 0.5f - 0.5f * std::cos(x < 0.25f ? 12.566371f * x : 12.566371f * (x - 0.5f));
  }
  const double a = x < 0.25f ? 12.566370614359172 * x : 12.566370614359172 * x - 6.283185307179586;
  return static_cast<float>(0.5 - 0.5 * std::cos(a));
}

float RaisedCosine(float x, bool g) {
  return g ? 0.5f - 0.5f * std::cos(6.2831855f * x)
           : static_cast<float>(0.5 - 0.5 * std::cos(6.283185307179586 * x));
}

float Limit(float v, float lo, float hi) { return Mx(Mn(v, hi), lo); }

// A warp: the reading at w, times the window of x where there is one.
Formula Warp(std::function<float(float, float, bool)> w,
             std::function<float(float, bool)> window = nullptr) {
  return [=](float x, float p, bool g, const Read& read) {
    const float y = read(w(x, p, g));
    return window ? y * window(x, g) : y;
  };
}

float Repeat(float x, float p, bool) { return x * (15.0f * p + 1.0f); }
float Square(float x, float p, bool) { return x + 15.0f * p * (x * x); }

float DepthMapped(float y, float p, float depth, int rounds, const Read& read) {
  for (int r = 0; r < rounds; ++r) {
    y = read((Limit(y, -1.0f, 1.0f) + 1.0f) * (depth * (p * p) + 0.5f));
  }
  return y;
}

float Unipolar(float y) { return Limit(0.5f * y + 0.5f, 0.0f, 1.0f); }

// Runs the kernel with both reading rules, one control value per element, per 4 and per call,
// separately and (where the operator allows it) in place. Where a rounding difference may put a
// reading on the other side of a threshold, `alternate` gives the other side's value; `grid`
// draws the control values from multiples of 1/grid, on which a formula rounds alike fused or
// not.
Case ShapeCase(Kernel<Pointer> kernel, Formula formula, bool inPlace = true,
               Formula alternate = nullptr, int grid = 0) {
  return [=](const B& b, const Trial& t) {
    const ShapeTable table(t.rng, true);
    const float* points = table.points;
    for (bool cubic : {false, true}) {
      for (int32_t shift : {0, 2, 62}) {  // 62 counts as 30: one value for the call
        const int32_t controls = t.n > 0 ? ((t.n - 1) >> (shift & 31)) + 1 : 0;
        Guarded<float> ctl(controls, t.offset);
        for (int i = 0; i < controls; ++i) {
          const float p = t.Scalar(0.0f, 1.0f);
          ctl.data()[i] = grid > 0 ? std::round(p * grid) / grid : p;
        }
        Guarded<float> x(t.n, t.offset);
        for (int i = 0; i < t.Count(); ++i) {
          x.data()[i] = t.Scalar(-0.25f, 1.25f);
        }
        std::vector<float> expected(t.Count());
        std::vector<float> other(t.Count());
        for (int32_t i = 0; i < t.Count(); ++i) {
          const Read read = [&](float v) { return ReadTable(points, v, cubic, i, t.n); };
          const float p = ctl.data()[i >> (shift & 31)];
          const bool grouped = i < t.n - t.n % 4;
          expected[i] = formula(x.data()[i], p, grouped, read);
          other[i] = alternate ? alternate(x.data()[i], p, grouped, read) : expected[i];
        }
        auto out = t.Random<float>(t.n);
        (b.*kernel)(&points, out.data(), x.data(), ctl.data(), shift, t.n, cubic);
        if (!MatchesEither(out.data(), expected, other, 0, cubic ? "cubic" : "linear")) {
          return;
        }
        out.GuardsIntact("out");
        ctl.GuardsIntact("ctl");
        if (inPlace) {
          (b.*kernel)(&points, x.data(), x.data(), ctl.data(), shift, t.n, cubic);
          MatchesEither(x.data(), expected, other, 0, "in place");
          x.GuardsIntact("x");
        }
      }
    }
  };
}

// A reading this close to a threshold may fall on its other side in a build that rounds the
// reading differently.
bool AtThreshold(float y, float threshold) { return std::fabs(y - threshold) <= 1e-6f; }

// Readings from 2p - 1 up fold back down; the groups compute the fold as 1 - y + (2p - 1). With
// `across`, the other side of the threshold where the reading lies on it.
Formula Fold(bool across) {
  return [=](float x, float p, bool g, const Read& read) {
    const float y = read(x);
    const float c = 2.0f * p - 1.0f;
    if ((y < c) != (across && AtThreshold(y, c))) {
      return y;
    }
    return g ? (1.0f - y) + c : 2.0f * p - y;
  };
}

// Readings whose magnitude is below p become 0.
Formula Gate(bool across) {
  return [=](float x, float p, bool, const Read& read) {
    const float y = read(x);
    return (p <= std::fabs(y)) != (across && AtThreshold(std::fabs(y), p)) ? y : 0.0f;
  };
}

// The positions of a shape operator come from its control value through fused steps in a wider
// build and feed the table, whose slope scales their rounding: the phases beyond the period
// reach positions near 100, where one ulp moves a reading by about 1e-4. The depth maps feed a
// reading back into the position once or twice more.
constexpr Slack kShapeSlack = {16, 1e-3, 1e-9};
constexpr Slack kDepthMapSlack = {16, 5e-3, 1e-9};

}  // namespace

void AddShapeCases(std::map<std::string, KernelCase>& all) {
  std::map<std::string, KernelCase> cases;
  cases.insert({
      {"VecWarpSkewLookup", {ShapeCase(&B::VecWarpSkewLookup, Warp(Skew))}},
      {"VecWarpExpLookup",
       {ShapeCase(&B::VecWarpExpLookup, Warp([](float x, float p, bool) { return Bend(x, p); }),
                  true,
                  Warp([](float x, float p, bool) { return Bend(x, p, LanePower); }))}},
      {"VecWarpSqueezeLookup",
       {ShapeCase(&B::VecWarpSqueezeLookup, Warp([](float x, float p, bool g) {
                    const float s = 0.99f * p + 0.01f;
                    return x <= s ? Quotient(x, s, g) : 0.0f;
                  }))}},
      {"VecDepthScale15", {ShapeCase(&B::VecDepthScale15, Warp(Repeat))}},
      {"VecEdgeFadeMul", {ShapeCase(&B::VecEdgeFadeMul, Warp(Repeat, EdgeFade), false)}},
      {"VecRaisedCosineMul",
       {ShapeCase(&B::VecRaisedCosineMul, Warp(Repeat, RaisedCosine), false)}},
      {"VecSineHarmonicMul",
       {ShapeCase(&B::VecSineHarmonicMul,
                  [](float x, float p, bool, const Read& read) {
                    return read(x) * std::sin(x * 6.2831855f * (15.0f * p + 1.0f));
                  },
                  false)}},
      {"VecWarpSquare15", {ShapeCase(&B::VecWarpSquare15, Warp(Square))}},
      {"VecEdgeFadeMul2", {ShapeCase(&B::VecEdgeFadeMul2, Warp(Square, EdgeFade), false)}},
      {"VecRaisedCosineMul2",
       {ShapeCase(&B::VecRaisedCosineMul2, Warp(Square, RaisedCosine), false)}},
      {"VecWarpPowLookup",
       {ShapeCase(&B::VecWarpPowLookup,
                  Warp([](float x, float p, bool) { return PowerBend(x, p, LibraryPower); }), true,
                  Warp([](float x, float p, bool) { return PowerBend(x, p, LanePower); }))}},
      {"VecWarpSumLookup",
       {ShapeCase(&B::VecWarpSumLookup, Warp([](float x, float p, bool) { return x + p; }))}},
      {"VecWarpDoubleCycleLookup",
       {ShapeCase(&B::VecWarpDoubleCycleLookup, Warp([](float x, float p, bool g) {
                    const float s = 0.98f * p + 0.01f;
                    return x < s ? Quotient(x, s, g) : Quotient(x - 1.0f, 0.99f - 0.98f * p, g) + 1.0f;
                  }))}},
      {"VecWarpMirrorSkewLookup",
       {ShapeCase(&B::VecWarpMirrorSkewLookup, Warp([](float x, float p, bool g) {
                    return Skew(std::fabs(2.0f * x - 1.0f), p, g);
                  }))}},
      {"VecWarpExpLookup2",
       {ShapeCase(&B::VecWarpExpLookup2,
                  Warp([](float x, float p, bool) { return MirrorBend(x, p, LibraryPower); }), true,
                  Warp([](float x, float p, bool) { return MirrorBend(x, p, LanePower); }))}},
      {"VecWarpReverseAfterLookup",
       {ShapeCase(&B::VecWarpReverseAfterLookup, Warp([](float x, float p, bool) {
                    return x < p ? x : Mx(1.0f - x, 0.0f);
                  }))}},
      {"VecWarpQuantize", {ShapeCase(&B::VecWarpQuantize, Warp([](float x, float p, bool g) {
                                       const float a = 100.0f * (p * p) + 2.0f;
                                       return Quotient(std::floor(x * a), a, g);
                                     }),
                                     true, nullptr, 64)}},
      {"VecTableMorph", {ShapeCase(&B::VecTableMorph, [](float x, float p, bool, const Read& read) {
         const float y = read(x);
         return y + (read(Mx(1.0f - x, 0.0f)) - y) * p;
       })}},
      {"VecSignFlipAbove",
       {ShapeCase(&B::VecSignFlipAbove,
                  [](float x, float p, bool, const Read& read) {
                    return x <= p ? read(x) : -read(x);
                  },
                  false)}},
      {"VecFoldAbove", {ShapeCase(&B::VecFoldAbove, Fold(false), true, Fold(true))}},
      {"VecClipBelow", {ShapeCase(&B::VecClipBelow, [](float x, float p, bool, const Read& read) {
         return 2.0f * p - 1.0f > read(x) ? 2.0f * p - 1.0f : read(x);
       })}},
      {"VecGateBelow", {ShapeCase(&B::VecGateBelow, Gate(false), true, Gate(true))}},
      {"VecWarpSignedExp",
       {ShapeCase(&B::VecWarpSignedExp, [](float x, float p, bool, const Read& read) {
         const float y = read(x);
         const float k = std::exp2((2.0f * p - 1.0f) * 4.321928f);
         return y >= 0.0f ? std::pow(y, k) : -std::pow(-y, k);
       })}},
      {"VecTableRingOffset",
       {ShapeCase(&B::VecTableRingOffset, [](float x, float p, bool, const Read& read) {
         return read(x) * read(x + p);
       })}},
      {"VecTableAmpMod", {ShapeCase(&B::VecTableAmpMod, [](float x, float p, bool, const Read& read) {
         const float y = read(x);
         return y + (read(Mx(1.0f - x, 0.0f)) * y - y) * p;
       })}},
      {"VecTableCrossfadeMod",
       {ShapeCase(&B::VecTableCrossfadeMod, [](float x, float p, bool, const Read& read) {
         const float y = read(x);
         return y + (read(Unipolar(y)) - y) * p;
       })}},
      {"VecTableCrossfadeMod2",
       {ShapeCase(&B::VecTableCrossfadeMod2, [](float x, float p, bool, const Read& read) {
         const float y = read(x);
         return y + (read(Unipolar(read(Unipolar(y)))) - y) * p;
       })}},
      {"VecDepthMap8", {ShapeCase(&B::VecDepthMap8, [](float x, float p, bool, const Read& read) {
         return DepthMapped(read(x), p, 8.0f, 1, read);
       })}},
      {"VecDepthMap2", {ShapeCase(&B::VecDepthMap2, [](float x, float p, bool, const Read& read) {
         return DepthMapped(read(x), p, 2.0f, 2, read);
       })}},
  });
  for (auto& [name, c] : cases) {
    c.wider = name.starts_with("VecDepthMap") ? kDepthMapSlack : kShapeSlack;
    all.insert({name, c});
  }
}

}  // namespace vectest
