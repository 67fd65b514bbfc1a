#include "dsp/blocks/ZShapeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/kernels/ZVecKernelTable.h"

// The shaping-mode dispatch and the table sampler, against direct calls of the kernels they
// must reach and against positions and phases worked out here.
namespace {

// One period of a sine with its second harmonic, so that linear and cubic reads differ.
class Table {
 public:
  Table() : storage_(8195) {
    for (int k = -1; k <= 8193; ++k) {
      const double x = 2.0 * std::numbers::pi * k / 8192.0;
      storage_[static_cast<size_t>(k + 1)] = static_cast<float>(0.7 * std::sin(x) + 0.3 * std::sin(2 * x));
    }
    points_ = storage_.data() + 1;
  }
  const float* const* Ref() const { return &points_; }

 private:
  std::vector<float> storage_;
  const float* points_;
};

constexpr int32_t kCount = 257;

std::vector<float> Phases() {
  std::vector<float> x(kCount);
  for (int32_t i = 0; i < kCount; ++i) x[static_cast<size_t>(i)] = static_cast<float>(i * 0.0037);
  return x;
}

std::vector<float> Controls() {
  std::vector<float> c(kCount);
  for (int32_t i = 0; i < kCount; ++i) c[static_cast<size_t>(i)] = static_cast<float>(i) / kCount;
  return c;
}

using ShapeSlot = ZVecSlot<void LOWDRIFT_VEC_SHAPE_PARAMS>;

TEST(ZShapeTable, ModesReachTheirKernels) {
  const Table table;
  const std::vector<float> x = Phases();
  const std::vector<float> c = Controls();
  std::vector<float> out(kCount), expected(kCount);

  ApplyShapeMode(table.Ref(), 0, out.data(), x.data(), c.data(), 0, kCount, false);
  VecTableLookup(table.Ref(), expected.data(), x.data(), kCount);
  EXPECT_EQ(out, expected);
  ApplyShapeMode(table.Ref(), 0, out.data(), x.data(), c.data(), 0, kCount, true);
  VecTableLookupCubic(table.Ref(), expected.data(), x.data(), kCount);
  EXPECT_EQ(out, expected);
  std::vector<float> linear(kCount);
  VecTableLookup(table.Ref(), linear.data(), x.data(), kCount);
  EXPECT_NE(out, linear);  // the flag chose another reading

  struct Case {
    int32_t mode;
    ShapeSlot* kernel;
  };
  for (const Case& m : {Case{1, &VecKernelTable.VecWarpSkewLookup},
                        Case{14, &VecKernelTable.VecWarpMirrorSkewLookup},
                        Case{29, &VecKernelTable.VecDepthMap2}}) {
    for (const bool cubic : {false, true}) {
      ApplyShapeMode(table.Ref(), m.mode, out.data(), x.data(), c.data(), 0, kCount, cubic);
      (*m.kernel)(table.Ref(), expected.data(), x.data(), c.data(), 0, kCount, cubic);
      EXPECT_EQ(out, expected) << m.mode << " " << cubic;
    }
  }
  for (const int32_t none : {30, 31, -1}) {
    std::fill(out.begin(), out.end(), 9.0f);
    ApplyShapeMode(table.Ref(), none, out.data(), x.data(), c.data(), 0, kCount, false);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 9.0f; })) << none;
  }
}

TEST(ZShapeTable, SampleReadsOnePhaseRampThroughTheKind) {
  const Table table;
  // Kind 0 is the table oscillator.
  std::vector<float> out(190), expected(190);
  const double next = ZShapeTable::Sample(table.Ref(), 0, out.data(), 0.0, 1.0 / 190, 0.0, 0.0,
                                          190, false);
  const double oscNext = VecTableOscLinear(table.Ref(), expected.data(), 0.0, 1.0 / 190, 190);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(next, oscNext);

  // Other kinds: the ramp's phases, one position for all or one per sample, past the stack
  // room too.
  for (const int32_t n : {100, 3000}) {
    for (const double step : {0.0, 0.001}) {
      std::vector<float> sampled(static_cast<size_t>(n)), direct(static_cast<size_t>(n));
      std::vector<float> phases(static_cast<size_t>(n)), positions(static_cast<size_t>(n));
      const double end = ZShapeTable::Sample(table.Ref(), 17, sampled.data(), 0.25, 0.0011,
                                             0.4, step, n, true);
      EXPECT_EQ(end, VecPhaseRamp32(phases.data(), 0.25, 0.0011, n));
      for (int32_t i = 0; i < n; ++i)
        positions[static_cast<size_t>(i)] = static_cast<float>(std::clamp(0.4 + i * step, 0.0, 1.0));
      ApplyShapeMode(table.Ref(), 17, direct.data(), phases.data(), positions.data(), 0, n, true);
      EXPECT_EQ(sampled, direct) << n << " " << step;
    }
  }
}

}  // namespace
