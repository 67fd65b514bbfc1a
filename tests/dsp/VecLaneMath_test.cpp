#include <gtest/gtest.h>
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dsp/kernels/ZVecKernelBuilds.h"
#include "io/ZProcessorLevel.h"

// The wide builds' exponential, logarithm and sine are templates over a lane type; on one plain
// float lane (the lane operations below, one float each) they run the very polynomials and
// reductions that every lane runs, so their values can be checked point by point here.
namespace lanemath {

#include "dsp/kernels/wide/ZVecWideScalars.h"

inline int32_t AsInt(float a) { return std::bit_cast<int32_t>(a); }
inline float AsFloat(int32_t a) { return std::bit_cast<float>(a); }
template <int kBits>
int32_t ShiftLeft(int32_t a) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) << kBits);
}
template <int kBits>
int32_t ShiftRight(int32_t a) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) >> kBits);
}
inline bool HasBits(int32_t a, int32_t bits) { return (a & bits) != 0; }
inline bool IsNan(float a) { return a != a; }
inline float Rint(float a) { return __builtin_rintf(a); }

#include "dsp/kernels/wide/ZVecWideMath.h"

}  // namespace lanemath

// The vector sine, exponential, logarithm and power of each build, swept through the kernels
// whose result is that routine alone: the sine factor on a table of ones, and the signed power on
// a table that reads back the position. Each build's bodies are called directly, so every build
// the processor can run is checked, whichever one the table binds.
namespace {

struct MathBuild {
  const char* name;
  const ZVecKernelBuilds* builds;
  int processorLevel;
};

const MathBuild kMathBuilds[] = {{"Baseline", &kVecBuildsBaseline, 2},
                                 {"Avx2", &kVecBuildsAvx2, 8},
                                 {"Avx512", &kVecBuildsAvx512, 9}};

void PrintTo(const MathBuild& build, std::ostream* os) { *os << build.name; }

// 8192 points of value(k / 8192) with the periodic guard points.
class LaneMathTable {
 public:
  template <typename Value>
  explicit LaneMathTable(Value value) : storage_(8195) {
    for (int k = -1; k <= 8193; ++k) {
      storage_[k + 1] = value(((k % 8192) + 8192) % 8192 / 8192.0);
    }
    points_ = storage_.data() + 1;
  }
  const float* const* Reference() const { return &points_; }

 private:
  std::vector<float> storage_;
  const float* points_;
};

class VecLaneMath : public testing::TestWithParam<MathBuild> {
 protected:
  void SetUp() override {
    if (GetProcessorLevel() < GetParam().processorLevel) {
      GTEST_SKIP() << "this processor cannot run the " << GetParam().name << " build";
    }
  }
  const ZVecKernelBuilds& B() const { return *GetParam().builds; }
  const ZVecKernelBuilds& Body(auto ZVecKernelBuilds::*kernel) const {
    return B().*kernel != nullptr ? B() : kVecBuildsBaseline;
  }
};

// sin(u), u = x·2π in single precision: within 3e-7 of the true sine of u over eight periods
// either side of 0 (lanes and the last elements alike), and odd bit for bit.
TEST_P(VecLaneMath, SineOverASweep) {
  const LaneMathTable ones([](double) { return 1.0f; });
  constexpr int32_t kCount = 4099;  // whole lane groups and three last elements
  std::vector<float> x(kCount), minus(kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    x[i] = -8.0f + 16.0f * static_cast<float>(i) / kCount;
    minus[i] = -x[i];
  }
  const float amount = 0.0f;
  std::vector<float> out(kCount), outMinus(kCount);
  const auto& b = Body(&ZVecKernelBuilds::VecSineHarmonicMul);
  b.VecSineHarmonicMul(ones.Reference(), out.data(), x.data(), &amount, 30, kCount, false);
  b.VecSineHarmonicMul(ones.Reference(), outMinus.data(), minus.data(), &amount, 30, kCount, false);
  for (int32_t i = 0; i < kCount; ++i) {
    const double u = x[i] * 6.2831855f;
    ASSERT_NEAR(out[i], std::sin(u), 3e-7) << "x = " << x[i];
    ASSERT_EQ(outMinus[i], -out[i]) << "x = " << x[i];
  }
}

// v^k with k = 20^(2a - 1), formed as exp(k·ln v) in lanes: within 2e-5 relative of the power in
// double precision for v in 0.05..1 and k from 1/20 to 20; with a = 0.5 (k = e^0 = 1) within four
// units in the last place of v; and 1^k = 1 exactly.
TEST_P(VecLaneMath, PowerOverASweep) {
  const LaneMathTable position([](double v) { return static_cast<float>(v); });
  constexpr int32_t kCount = 1027;
  std::vector<float> x(kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    x[i] = 0.05f + 0.949f * static_cast<float>(i) / kCount;
  }
  x[kCount / 2] = 0.0f;  // a reading of 0 gives 0 for every exponent
  std::vector<float> v(kCount);
  Body(&ZVecKernelBuilds::VecTableLookup).VecTableLookup(position.Reference(), v.data(), x.data(), kCount);
  const auto& b = Body(&ZVecKernelBuilds::VecWarpSignedExp);
  for (const float a : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    std::vector<float> out(kCount);
    b.VecWarpSignedExp(position.Reference(), out.data(), x.data(), &a, 30, kCount, false);
    const double k = std::pow(20.0, 2.0 * a - 1.0);
    for (int32_t i = 0; i < kCount; ++i) {
      const double expected = std::pow(static_cast<double>(v[i]), k);
      const double slack = a == 0.5f ? 4.0 * std::nextafter(v[i], 2.0f) - 4.0 * v[i] : 2e-5 * expected;
      ASSERT_NEAR(out[i], expected, slack) << "v = " << v[i] << ", a = " << a;
    }
  }
  const LaneMathTable ones([](double) { return 1.0f; });
  std::vector<float> out(kCount);
  const float a = 0.9f;
  b.VecWarpSignedExp(ones.Reference(), out.data(), x.data(), &a, 30, kCount, false);
  for (float y : out) {
    ASSERT_EQ(y, 1.0f);
  }
}

// The double power curve's ramp form near the end of a steep segment, where the curve multiplies
// a position's rounding by its slope: every build stays within the kernel's 1e-9 relative (or 8
// units in the last place) of the baseline. Each row once strayed at its last finite element.
TEST_P(VecLaneMath, PowerCurveRampNearASteepEnd) {
  struct Row {
    double start, step;
    int32_t count;
    double record[6];
  };
  const Row rows[] = {
      {0x1.09fa6p+0, 0x1.817f9aaaaaaabp-10, 232,
       {-0x1.f12c24p+0, -0x1.53431cp+0, -0x1.0e79bcp+0, -0x1.6ee6fap+0, 0x1.df7744p+0,
        -0x1.c4f694p-1}},
      {-0x1.6b38dcp+0, 0x1.6248f55555555p-10, 149,
       {-0x1.db8cf4p-1, -0x1.c093bp-2, 0x1.029d28p+0, -0x1.3c0292p+0, 0x1.84ef4p+0, -0x1.65348p+0}},
      {-0x1.dbcb18p-1, -0x1.828b3d5555555p-9, 268,
       {0x1.d3e63p-2, -0x1.9e2f3p-1, 0x1.e763ap-1, -0x1.2237dp-3, -0x1.15947ap+0, -0x1.f679ccp+0}},
  };
  const auto& b = Body(&ZVecKernelBuilds::VecPowerCurveMixD);
  for (const Row& row : rows) {
    std::vector<double> out(row.count), expected(row.count);
    b.VecPowerCurveMixD(row.record, out.data(), row.start, row.step, row.count);
    kVecBuildsBaseline.VecPowerCurveMixD(row.record, expected.data(), row.start, row.step,
                                         row.count);
    for (int32_t i = 0; i < row.count; ++i) {
      if (out[i] == expected[i]) continue;  // where the curve is infinite, both are
      const double e = std::fabs(expected[i]);
      const double slack = std::max(1e-9 * e, 8.0 * (std::nextafter(e, 1e308) - e));
      ASSERT_NEAR(out[i], expected[i], slack) << "start = " << row.start << ", i = " << i;
    }
  }
}

// --- The routines on one lane, against their stated values and accuracy ----------------------

float UlpsApart(float a, double exact) {
  const float e = static_cast<float>(exact);
  return std::fabs(a - e) / (std::nextafter(std::fabs(e), 1e38f) - std::fabs(e));
}

TEST(VecLaneMathRoutines, ExponentialValuesLimitsAndSweep) {
  using lanemath::ExpApprox;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(ExpApprox(0.0f), 1.0f);
  EXPECT_EQ(ExpApprox(1.0f), 2.7182817f);
  EXPECT_EQ(ExpApprox(-4.0f), 0.01831564f);
  EXPECT_EQ(ExpApprox(4.0f), std::nextafter(54.59815f, 100.0f));
  EXPECT_TRUE(std::isfinite(ExpApprox(87.29f)));
  EXPECT_EQ(ExpApprox(87.3f), kInf);
  EXPECT_EQ(ExpApprox(-87.3f), 0.0f);
  EXPECT_EQ(ExpApprox(-kInf), 0.0f);
  EXPECT_TRUE(std::isnan(ExpApprox(std::nanf(""))));
  for (float x = -87.0f; x <= 87.0f; x += 0.0137f) {
    ASSERT_LE(UlpsApart(ExpApprox(x), std::exp(static_cast<double>(x))), 1.0f) << "x = " << x;
  }
}

TEST(VecLaneMathRoutines, LogarithmValuesSpecialsAndSweep) {
  using lanemath::LogApprox;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(LogApprox(1.0f), 0.0f);
  EXPECT_EQ(LogApprox(20.0f), 2.9957323f);
  for (float zero : {0.0f, -0.0f, 1e-40f, -1e-40f}) {
    EXPECT_EQ(LogApprox(zero), -kInf) << zero;
  }
  EXPECT_TRUE(std::isnan(LogApprox(-1.0f)));
  EXPECT_TRUE(std::isnan(LogApprox(-kInf)));
  EXPECT_EQ(LogApprox(kInf), kInf);
  for (float m = 1e-6f; m <= 1.0f; m *= 1.0007f) {
    ASSERT_LE(UlpsApart(LogApprox(m), std::log(static_cast<double>(m))), 1.0f) << "m = " << m;
  }
}

TEST(VecLaneMathRoutines, SineValuesAndHugeArguments) {
  using lanemath::SinApprox;
  EXPECT_EQ(SinApprox(0.0f), 0.0f);
  EXPECT_LE(UlpsApart(SinApprox(1.5707964f), 1.0), 1.0f);
  EXPECT_EQ(SinApprox(-0.75f), -SinApprox(0.75f));
  // Beyond the octant's range a finite argument has sine 0, an infinite one none.
  EXPECT_EQ(SinApprox(3e9f), 0.0f);
  EXPECT_TRUE(std::isnan(SinApprox(std::numeric_limits<float>::infinity())));
  EXPECT_EQ(lanemath::PowApprox(0.0f, 2.5f), 0.0f);
  EXPECT_EQ(lanemath::PowApprox(1.0f, 7.25f), 1.0f);
  EXPECT_TRUE(std::isnan(lanemath::PowApprox(-2.0f, 2.0f)));
}

INSTANTIATE_TEST_SUITE_P(EveryBuild, VecLaneMath, testing::ValuesIn(kMathBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
