#include "dsp/kernels/ZVecKernelTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "dsp/kernels/ZVecDispatch.h"
#include "io/ZProcessorLevel.h"

namespace {

using BuildRow = ZVecBuildRow;
using Build = ZVecBuild;

TEST(VecBuildFor, FollowsTheBuildTableAtEveryLevel) {
  struct Case {
    BuildRow row;
    Build below8, at8, at9;
  };
  const Case cases[] = {
      {BuildRow::Full, Build::Baseline, Build::Avx2, Build::Avx512},
      {BuildRow::Avx2Top, Build::Baseline, Build::Avx2, Build::Avx2},
      {BuildRow::Avx2Only, Build::Baseline, Build::Avx2, Build::Baseline},
      {BuildRow::Single, Build::Baseline, Build::Baseline, Build::Baseline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.row));
    for (int level : {0, 2, 6, 7}) {
      EXPECT_EQ(VecBuildFor(c.row, level), c.below8) << "level " << level;
    }
    EXPECT_EQ(VecBuildFor(c.row, 8), c.at8);
    EXPECT_EQ(VecBuildFor(c.row, 9), c.at9);
  }
}

// Stand-in bodies that mark which build ran.
void BaselineCube(float* out, const float*, int32_t) { *out = 1; }
void Avx2Cube(float* out, const float*, int32_t) { *out = 2; }
void Avx512Cube(float* out, const float*, int32_t) { *out = 3; }

using CubePointer = void (*)(float*, const float*, int32_t);

CubePointer Choose(BuildRow row, int level, CubePointer avx2, CubePointer avx512) {
  ZVecKernelBuilds baseline;
  ZVecKernelBuilds wide;
  ZVecKernelBuilds widest;
  baseline.VecCube = BaselineCube;
  wide.VecCube = avx2;
  widest.VecCube = avx512;
  const ZVecKernelBuilds* const builds[kVecBuildCount] = {&baseline, &wide, &widest};
  return VecChooseBody(row, level, &ZVecKernelBuilds::VecCube, builds);
}

TEST(VecChooseBody, PicksTheLevelsBodyThroughTheBuildLists) {
  EXPECT_EQ(Choose(BuildRow::Full, 9, Avx2Cube, Avx512Cube), Avx512Cube);
  EXPECT_EQ(Choose(BuildRow::Full, 8, Avx2Cube, Avx512Cube), Avx2Cube);
  EXPECT_EQ(Choose(BuildRow::Full, 7, Avx2Cube, Avx512Cube), BaselineCube);
  EXPECT_EQ(Choose(BuildRow::Avx2Top, 9, Avx2Cube, Avx512Cube), Avx2Cube);
  EXPECT_EQ(Choose(BuildRow::Avx2Only, 9, Avx2Cube, Avx512Cube), BaselineCube);
  EXPECT_EQ(Choose(BuildRow::Avx2Only, 8, Avx2Cube, Avx512Cube), Avx2Cube);
  EXPECT_EQ(Choose(BuildRow::Single, 9, Avx2Cube, Avx512Cube), BaselineCube);
}

TEST(VecChooseBody, FallsBackToTheNearestBuildBelowThatHasABody) {
  EXPECT_EQ(Choose(BuildRow::Full, 9, Avx2Cube, nullptr), Avx2Cube);
  EXPECT_EQ(Choose(BuildRow::Full, 9, nullptr, nullptr), BaselineCube);
  EXPECT_EQ(Choose(BuildRow::Full, 8, nullptr, Avx512Cube), BaselineCube);
}

TEST(VecChooseBody, TheBaselineListHasEveryKernel) {
#define LOWDRIFT_VEC_TEST_BASELINE(slot, name, row, ret, params) \
  EXPECT_NE(kVecBuildsBaseline.name, nullptr) << #name;
  LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_TEST_BASELINE)
#undef LOWDRIFT_VEC_TEST_BASELINE
}

std::vector<uintptr_t> SlotWords() {
  std::vector<uintptr_t> words;
#define LOWDRIFT_VEC_TEST_WORD(slot, name, row, ret, params) \
  words.push_back(reinterpret_cast<uintptr_t>(VecKernelTable.name.Get()));
  LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_TEST_WORD)
#undef LOWDRIFT_VEC_TEST_WORD
  return words;
}

const ZVecKernelBuilds* const kBuilds[kVecBuildCount] = {&kVecBuildsBaseline, &kVecBuildsAvx2,
                                                        &kVecBuildsAvx512};

// No other test in this program calls VecCube through the table, so the slot still holds its
// resolver here when the tests run in one process.
TEST(VecKernelTable, TheFirstCallComputesItsResultAndResolvesOnlyItsOwnSlot) {
  const auto chosen =
      VecChooseBody(ZVecBuildRow::Full, GetProcessorLevel(), &ZVecKernelBuilds::VecCube, kBuilds);
  const auto before = VecKernelTable.VecCube.Get();
  std::vector<uintptr_t> words = SlotWords();

  const float in[5] = {-2.0f, 0.5f, 3.0f, 1.0f, -1.5f};
  float first[5] = {};
  float second[5] = {};
  VecCube(first, in, 5);
  EXPECT_EQ(VecKernelTable.VecCube.Get(), chosen);
  if (before != chosen) {
    EXPECT_NE(reinterpret_cast<uintptr_t>(before), 0u);
  }
  VecKernelTable.VecCube(second, in, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(first[i], in[i] * in[i] * in[i]);
    EXPECT_EQ(second[i], first[i]);
  }

  const std::vector<uintptr_t> after = SlotWords();
  int changed = 0;
  for (size_t k = 0; k < words.size(); ++k) {
    changed += after[k] != words[k];
  }
  EXPECT_EQ(changed, before != chosen ? 1 : 0);
}

// A body written for a level is the one that level runs: a kernel left on a one-build row would
// keep its AVX2 body out of reach. Only the two-build kernels step back to the baseline above 8.
TEST(VecChooseBody, EveryAvx2BodyIsChosenAtLevelEight) {
  int bound = 0;
#define LOWDRIFT_VEC_TEST_AVX2(slot, name, row, ret, params)                                    \
  if (kVecBuildsAvx2.name != nullptr) {                                                         \
    ++bound;                                                                                    \
    EXPECT_EQ(VecChooseBody(ZVecBuildRow::row, 8, &ZVecKernelBuilds::name, kBuilds),            \
              kVecBuildsAvx2.name)                                                              \
        << #name;                                                                               \
    if (ZVecBuildRow::row != ZVecBuildRow::Avx2Only && kVecBuildsAvx512.name == nullptr) {      \
      EXPECT_EQ(VecChooseBody(ZVecBuildRow::row, 9, &ZVecKernelBuilds::name, kBuilds),          \
                kVecBuildsAvx2.name)                                                            \
          << #name << " at level 9";                                                            \
    }                                                                                           \
  }
  LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_TEST_AVX2)
#undef LOWDRIFT_VEC_TEST_AVX2
  EXPECT_GT(bound, 0);
}

// Level 9 runs every AVX-512 body; the kernels that keep another build's body there (the two
// array forms of the linear segment, the section preparation and the float cascades on AVX2,
// the scrambler on the baseline, the fixed positions on their single body) have none.
TEST(VecChooseBody, EveryAvx512BodyIsChosenAtLevelNine) {
  int bound = 0;
#define LOWDRIFT_VEC_TEST_AVX512(slot, name, row, ret, params)                                 \
  if (ZVecBuildRow::row != ZVecBuildRow::Full) {                                               \
    EXPECT_EQ(kVecBuildsAvx512.name, nullptr) << #name;                                        \
  } else if (kVecBuildsAvx512.name != nullptr) {                                               \
    ++bound;                                                                                   \
    EXPECT_EQ(VecChooseBody(ZVecBuildRow::row, 9, &ZVecKernelBuilds::name, kBuilds),           \
              kVecBuildsAvx512.name)                                                           \
        << #name;                                                                              \
    EXPECT_EQ(VecChooseBody(ZVecBuildRow::row, 8, &ZVecKernelBuilds::name, kBuilds),           \
              kVecBuildsAvx2.name != nullptr ? kVecBuildsAvx2.name : kVecBuildsBaseline.name)  \
        << #name << " at level 8";                                                             \
  }
  LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_TEST_AVX512)
#undef LOWDRIFT_VEC_TEST_AVX512
  EXPECT_GT(bound, 0);
}

// The dispatcher binds a kernel's AVX2 body on a processor with AVX2 and its register state
// (and keeps it above that level until an AVX-512 body exists).
TEST(VecKernelTable, AProcessorWithAvx2RunsTheAvx2Bodies) {
  if (GetProcessorLevel() < 8) {
    GTEST_SKIP() << "this processor cannot run the AVX2 build";
  }
  ASSERT_NE(kVecBuildsAvx2.VecLerp, nullptr);
  const float x = 1.0f, y = 3.0f, t = 0.25f;
  float out = 0.0f;
  VecLerp(&out, &x, &y, 1, &t);
  EXPECT_EQ(out, 1.5f);
  const bool wider = GetProcessorLevel() > 8 && kVecBuildsAvx512.VecLerp != nullptr;
  EXPECT_EQ(VecKernelTable.VecLerp.Get(), wider ? kVecBuildsAvx512.VecLerp : kVecBuildsAvx2.VecLerp);
}

// Threads that make the first call of a kernel together each resolve it and each get their own
// result; the slot ends up holding the chosen body.
TEST(VecKernelTableThreads, FirstCallsFromManyThreadsAgree) {
  constexpr int kThreads = 8;
  constexpr int kCount = 37;
  std::vector<float> in(kCount);
  for (int i = 0; i < kCount; ++i) {
    in[i] = 0.25f * static_cast<float>(i);
  }
  std::vector<std::vector<float>> out(kThreads, std::vector<float>(kCount));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] { VecPow4(out[t].data(), in.data(), kCount); });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kCount; ++i) {
      EXPECT_EQ(out[t][i], (in[i] * in[i]) * (in[i] * in[i]));
    }
  }
  EXPECT_EQ(VecKernelTable.VecPow4.Get(),
            VecChooseBody(ZVecBuildRow::Full, GetProcessorLevel(), &ZVecKernelBuilds::VecPow4,
                          kBuilds));
}

}  // namespace
