#include "dsp/kernels/ZVecInnerLoops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "io/ZProcessorLevel.h"

// The wide builds' inner loops called directly: the block schedule and its progress index, the
// control positions, and every loop's values against its formula computed here in double
// precision.
namespace {

struct InnerLoopBuild {
  const char* name;
  const ZVecInnerLoops* loops;
  int processorLevel;
};

const InnerLoopBuild kInnerLoopBuilds[] = {{"Avx2", &kVecInnerLoopsAvx2, 8},
                                           {"Avx512", &kVecInnerLoopsAvx512, 9}};

void PrintTo(const InnerLoopBuild& build, std::ostream* os) { *os << build.name; }

// Marks the positions a loop must not write.
constexpr float kUntouched = -12345.0f;

class VecInnerLoops : public testing::TestWithParam<InnerLoopBuild> {
 protected:
  void SetUp() override {
    if (GetProcessorLevel() < GetParam().processorLevel) {
      GTEST_SKIP() << "this processor cannot run the " << GetParam().name << " build";
    }
  }
  const ZVecInnerLoops& Loops() const { return *GetParam().loops; }
};

// With x = 0 the add-control loop writes the control value itself, so out shows which positions
// ran and which control value each read.
TEST_P(VecInnerLoops, BlockScheduleLeavesZeroToThreePositionsAndWritesTheProgressBack) {
  const struct {
    int32_t start, end, written;  // written: the progress index after the call
  } cases[] = {
      {0, 0, 0},   {0, 1, 0},   {0, 3, 0},   {0, 4, 4},   {0, 8, 8},   {0, 12, 12},
      {0, 16, 16}, {0, 20, 20}, {0, 23, 20}, {0, 31, 28}, {0, 32, 32}, {0, 35, 32},
      {5, 40, 37}, {7, 10, 7},  {9, 3, 9},   {0, -5, 0},  {3, 67, 67},
  };
  std::vector<float> control(80);
  for (size_t k = 0; k < control.size(); ++k) control[k] = static_cast<float>(k + 1);
  const std::vector<float> zeros(80, 0.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << ", end " << c.end);
    std::vector<float> out(80, kUntouched);
    int32_t progress = c.start;
    Loops().VecAddControlBlocks(out.data(), zeros.data(), control.data(), 0, 1, &progress, c.end);
    EXPECT_EQ(progress, c.written);
    for (int32_t j = 0; j < 80; ++j) {
      const float expected = j >= c.start && j < c.written ? control[j >> 1] : kUntouched;
      ASSERT_EQ(out[j], expected) << "position " << j;
    }
  }
}

// One control value per 2^shift positions, counted from the offset, in every block width.
TEST_P(VecInnerLoops, ControlValuesComeFromTheOffsetPositionShifted) {
  const struct {
    int32_t offset, shift, end;
  } cases[] = {{3, 1, 16}, {0, 3, 16}, {256, 4, 28}, {1000, 31, 31}, {5, 2, 12}};
  std::vector<float> control(1200);
  for (size_t k = 0; k < control.size(); ++k) control[k] = static_cast<float>(k);
  const std::vector<float> zeros(32, 0.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", shift " << c.shift);
    std::vector<float> out(32, kUntouched);
    int32_t progress = 0;
    Loops().VecAddControlBlocks(out.data(), zeros.data(), control.data(), c.offset, c.shift,
                                &progress, c.end);
    for (int32_t j = 0; j < progress; ++j) {
      ASSERT_EQ(out[j], control[(c.offset + j) >> c.shift]) << "position " << j;
    }
  }
}

// The formulas in double precision, from x = in[j], w = out[j] before the call and the control
// value c; a tolerance in absolute and relative terms (the lanes use refined reciprocals and the
// vector exponential, logarithm and sine).
struct LoopCase {
  const char* name;
  ZVecBlockLoop ZVecInnerLoops::*blocks;
  ZVecCompletePass ZVecInnerLoops::*pass;  // null where the kernel has none
  double (*formula)(double x, double w, double c);
  double absolute, relative;
};

double Skew(double x, double c) {
  const double s = 0.98 * c + 0.01;
  return x <= s ? 0.5 * x / s : 0.5 + 0.5 * (x - s) / (1 - s);
}

double ExpBend(double h, double c, bool limit) {
  const double e = std::pow(8.0, std::abs(2 * c - 1));
  if (c < 0.5) return std::max(1 - std::pow(1 - h, e), 0.0);
  return limit ? std::min(std::pow(h, e), 1.0) : std::pow(h, e);
}

const LoopCase kLoopCases[] = {
    {"skew", &ZVecInnerLoops::VecWarpSkewLookupBlocks, nullptr,
     [](double x, double, double c) { return Skew(x, c); }, 2e-7, 1e-6},
    {"exponential bend", &ZVecInnerLoops::VecWarpExpLookupBlocks,
     &ZVecInnerLoops::VecWarpExpLookupLoop,
     [](double x, double, double c) { return ExpBend(x, c, false); }, 4e-7, 1e-6},
    {"squeeze", &ZVecInnerLoops::VecTableLookupModBlocks, nullptr,
     [](double x, double, double c) {
       const double g = 0.99 * c + 0.01;
       return x <= g ? x / g : 0.0;
     },
     2e-7, 1e-6},
    {"depth scale", &ZVecInnerLoops::VecDepthScale15Blocks, nullptr,
     [](double x, double, double c) { return x * (1 + 15 * c); }, 0, 2e-7},
    {"square bend", &ZVecInnerLoops::VecWarpSquare15Blocks, nullptr,
     [](double x, double, double c) { return x + 15 * c * x * x; }, 0, 3e-7},
    {"power bend", &ZVecInnerLoops::VecWarpPowLookupBlocks, &ZVecInnerLoops::VecWarpPowLookupLoop,
     [](double x, double, double c) {
       const double e = std::exp(8 * c - 4);
       return x <= 0.5 ? 0.5 * std::pow(2 * x, e) : std::min(1 - 0.5 * std::pow(2 - 2 * x, e), 1.0);
     },
     4e-7, 1e-5},
    {"add control", &ZVecInnerLoops::VecAddControlBlocks, nullptr,
     [](double x, double, double c) { return x + c; }, 0, 1e-7},
    {"double cycle", &ZVecInnerLoops::VecTableLookupMod2Blocks, nullptr,
     [](double x, double, double c) {
       const double g = 0.98 * c + 0.01;
       return x < g ? x / g : (x - 1) / (1 - g) + 1;
     },
     4e-7, 1e-6},
    {"mirrored skew", &ZVecInnerLoops::VecWarpMirrorSkewLookupBlocks, nullptr,
     [](double x, double, double c) { return Skew(std::abs(2 * x - 1), c); }, 2e-7, 1e-6},
    {"mirrored exponential bend", &ZVecInnerLoops::VecWarpExpLookup2Blocks,
     &ZVecInnerLoops::VecWarpExpLookup2Loop,
     [](double x, double, double c) { return ExpBend(std::abs(2 * x - 1), c, true); }, 4e-7, 1e-6},
    {"reverse after", &ZVecInnerLoops::VecTableLookupMod3Blocks, nullptr,
     [](double x, double, double c) { return c <= x ? std::max(1 - x, 0.0) : x; }, 0, 1e-7},
    {"morph", &ZVecInnerLoops::VecTableMorphBlocks, nullptr,
     [](double x, double w, double c) { return c * (x - w) + w; }, 1e-7, 1e-7},
    {"fold above", &ZVecInnerLoops::VecFoldAboveBlocks, nullptr,
     [](double, double w, double c) {
       const double g = 2 * c - 1;
       return g <= w ? (1 - w) + g : w;
     },
     2e-7, 0},
    {"signed exponential", &ZVecInnerLoops::VecWarpSignedExpBlocks,
     &ZVecInnerLoops::VecWarpSignedExpLoop,
     [](double, double w, double c) {
       const double e = std::pow(20.0, 2 * c - 1);
       return w < 0 ? -std::pow(-w, e) : std::pow(w, e);
     },
     4e-7, 2e-5},
    {"sine", &ZVecInnerLoops::VecWarpSineLookupBlocks, &ZVecInnerLoops::VecWarpSineLookupLoop,
     [](double x, double w, double c) {
       // The argument rounded as the loops round it: 2π·x, then fma(15·c, k, k).
       const float k = 6.2831855f * static_cast<float>(x);
       const float v = std::fma(15.0f * static_cast<float>(c), k, k);
       return w * std::sin(static_cast<double>(v));
     },
     5e-7, 0},
    {"amplitude modulation", &ZVecInnerLoops::VecTableAmpModBlocks, nullptr,
     [](double x, double w, double c) { return w - c * (w - w * x); }, 2e-7, 1e-7},
    // q = 100·c² + 2 as the loops round it, so that floor sees the same product.
    {"quantise", &ZVecInnerLoops::VecWarpQuantizeBlocks, nullptr,
     [](double x, double, double c) {
       const float q = std::fma(static_cast<float>(c) * static_cast<float>(c), 100.0f, 2.0f);
       return std::floor(q * static_cast<float>(x)) / static_cast<double>(q);
     },
     0, 2e-7},
};

// Phases x and amounts c in [0, 1], readings w in [-1, 1], from one seeded generator.
struct LoopData {
  std::vector<float> x, w, control;
  explicit LoopData(int32_t n, uint32_t seed) : x(n), w(n), control(n) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int32_t j = 0; j < n; ++j) {
      x[j] = unit(rng);
      w[j] = 2.0f * unit(rng) - 1.0f;
      control[j] = unit(rng);
    }
    // The amounts where the curves change branch.
    control[0] = 0.5f;
    control[1] = 0.0f;
    control[2] = 1.0f;
  }
};

void ExpectNearFormula(const LoopCase& c, float got, double x, double w, double control,
                       int32_t j) {
  const double expected = c.formula(x, w, control);
  const double tolerance = c.absolute + c.relative * std::abs(expected);
  ASSERT_NEAR(got, expected, tolerance)
      << c.name << " at position " << j << ": x = " << x << ", w = " << w << ", c = " << control;
}

TEST_P(VecInnerLoops, EveryBlockLoopFollowsItsFormulaAndStopsAtTheProgressIndex) {
  constexpr int32_t kEnd = 67;
  constexpr int32_t kShift = 2;
  constexpr int32_t kOffset = 5;
  const LoopData data(kEnd + 8, 7);
  for (const LoopCase& c : kLoopCases) {
    SCOPED_TRACE(c.name);
    for (const int32_t start : {0, 3}) {
      std::vector<float> out = data.w;
      int32_t progress = start;
      (Loops().*c.blocks)(out.data(), data.x.data(), data.control.data(), kOffset, kShift,
                          &progress, kEnd);
      EXPECT_EQ(progress, kEnd - (kEnd - start) % 4);
      for (int32_t j = 0; j < kEnd + 8; ++j) {
        if (j < start || j >= progress) {
          ASSERT_EQ(out[j], data.w[j]) << "position " << j << " was written";
        } else {
          ExpectNearFormula(c, out[j], data.x[j], data.w[j], data.control[(kOffset + j) >> kShift],
                            j);
        }
      }
    }
  }
}

// Every count from 0 to 35: all positions done, control per position, the partial vectors and
// the last positions through the library functions included.
TEST_P(VecInnerLoops, CompletePassesDoEveryPositionWithItsOwnControlValue) {
  const LoopData data(40, 11);
  for (const LoopCase& c : kLoopCases) {
    if (!c.pass) continue;
    SCOPED_TRACE(c.name);
    for (int32_t count = 0; count <= 35; ++count) {
      std::vector<float> out = data.w;
      (Loops().*c.pass)(out.data(), data.x.data(), data.control.data(), count);
      for (int32_t j = 0; j < 40; ++j) {
        if (j >= count) {
          ASSERT_EQ(out[j], data.w[j]) << "count " << count << ": position " << j << " was written";
        } else {
          ExpectNearFormula(c, out[j], data.x[j], data.w[j], data.control[j], j);
        }
      }
    }
  }
}

// The last 0 to 3 positions of a complete pass use the C library: bit for bit the scalar formula.
TEST_P(VecInnerLoops, TheLastPositionsOfACompletePassAreTheLibraryFormula) {
  const float x[21] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.15f, 0.25f,
                       0.35f, 0.45f, 0.55f, 0.65f, 0.75f, 0.85f, 0.95f, 0.3f, 0.7f, 0.123f};
  const float control[21] = {0.2f, 0.3f, 0.4f, 0.6f, 0.7f, 0.8f, 0.9f, 0.1f, 0.2f, 0.3f, 0.4f,
                             0.6f, 0.7f, 0.8f, 0.9f, 0.1f, 0.2f, 0.3f, 0.25f, 0.75f, 0.9f};
  float bend[3];
  Loops().VecWarpExpLookupLoop(bend, x + 18, control + 18, 3);
  for (int j = 0; j < 3; ++j) {
    const float c = control[18 + j];
    const float expected =
        c < 0.5f ? std::max(1.0f - powf(1.0f - x[18 + j], exp2f(3.0f - 6.0f * c)), 0.0f)
                 : powf(x[18 + j], exp2f(6.0f * c - 3.0f));
    EXPECT_EQ(bend[j], expected) << "position " << j;
  }
  float sine[21];
  std::fill(std::begin(sine), std::end(sine), 0.5f);
  Loops().VecWarpSineLookupLoop(sine, x, control, 21);  // 16 + 4 lanes, then one
  const float k = x[20] * 6.2831855f;
  EXPECT_EQ(sine[20], sinf(std::fma(k, 15.0f * control[20], k)) * 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Builds, VecInnerLoops, testing::ValuesIn(kInnerLoopBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
