#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dsp/kernels/ZVecKernelBuilds.h"
#include "io/ZProcessorLevel.h"
#include "tests/dsp/VecKernelCases.h"

// The ramp forms whose curves jump or grow steep: stair and pulse edges, saw wraps, the power
// curve near the end of a steep segment, the square-root quadratic next to its root and the float
// triangle of a short period. There a position one unit in the last place apart moves the value
// by a whole step, or by far more than the lanes may differ by, so every build must place each
// element where the baseline does. Each row's record puts an edge, a steep end or the root on one
// element (the triangles' rates are a few periods per unit), and each once strayed from the
// baseline in a wider build.
namespace {

using vectest::Slack;

template <typename T>
using SteepRampKernel = void (*ZVecKernelBuilds::*)(const double*, T*, double, double, int32_t);

struct SteepRamp {
  double start, step;
  int32_t count;
  double record[9];
};

template <typename T>
struct SteepKernel {
  const char* name;
  SteepRampKernel<T> kernel;
  Slack slack;  // that of the kernel's own cases
  std::vector<SteepRamp> rows;
};

struct WideBuild {
  const char* name;
  const ZVecKernelBuilds* builds;
  int processorLevel;
};

const WideBuild kWideBuilds[] = {{"Avx2", &kVecBuildsAvx2, 8}, {"Avx512", &kVecBuildsAvx512, 9}};

void PrintTo(const WideBuild& build, std::ostream* os) { *os << build.name; }

class VecSteepRamps : public testing::TestWithParam<WideBuild> {
 protected:
  void SetUp() override {
    if (GetProcessorLevel() < GetParam().processorLevel) {
      GTEST_SKIP() << "this processor cannot run the " << GetParam().name << " build";
    }
  }

  template <typename T>
  void ExpectBaseline(const std::vector<SteepKernel<T>>& kernels) {
    for (const SteepKernel<T>& k : kernels) {
      const vectest::ScopedSlack slack(k.slack);
      for (const SteepRamp& row : k.rows) {
        std::vector<T> out(row.count), expected(row.count);
        (GetParam().builds->*k.kernel)(row.record, out.data(), row.start, row.step, row.count);
        (kVecBuildsBaseline.*k.kernel)(row.record, expected.data(), row.start, row.step,
                                       row.count);
        const std::string what = std::string(k.name) + " from " + vectest::Show(row.start);
        vectest::Matches(out.data(), expected, 0, what.c_str());
      }
    }
  }
};

TEST_P(VecSteepRamps, RampsPlaceEdgesAsTheBaseline) {
  using B = ZVecKernelBuilds;
  ExpectBaseline<float>({
      {"VecPowerCurve",
       &B::VecPowerCurve,
       vectest::kVectorPowerSlack,
       {{0x1.21107cp+0, 0x1.a8f6555555555p-11, 88,
         {-0x1.f7b09p+0, -0x1.479a76p+0, 0x1.4d5bdp-1, -0x1.8b65a2p+0, 0x1.6d9f8p-5, -0x1.830c7p+0}},
        {-0x1.e5ff38p-1, 0x1.ebf0aaaaaaaabp-14, 247,
         {-0x1.2b230260d3b87p+3, -0x1.8e352p-4, -0x1.23d3acp+0, -0x1.8cff9p-1, -0x1.ec7c7ap+0,
          -0x1.cf4778p-2}},
        {-0x1.f6c8b8p-2, 0x1.9581555555555p-16, 255,
         {0x1.cee2fa14f7306p+0, 0x1.82ea18p-1, -0x1.6cf9a8p+0, -0x1.19427cp-1, 0x1.43d6cp+0,
          -0x1.35fedep+0}}}},
      {"VecQuantizeInPlace",
       &B::VecQuantizeInPlace,
       vectest::kWiderSlack,
       {{-0x1.711a82p+0, -0x1.9768aaaaaaaabp-9, 265,
         {-0x1.18a856p+0, 0x1.68ce90fffe2fcp-1, 0x1.8a637p-1, -0x1.b7bcap-2, -0x1.591e4ap+0,
          -0x1.005e2cp+0}},
        {-0x1.9431ep-3, -0x1.15b3aaaaaaaabp-9, 148,
         {0x1.47105p-1, 0x1.4874f3a73acep-6, 0x1.ea8bbcp+0, 0x1.edf228p+0, 0x1.e4102cp+0,
          -0x1.c5626ap+0}}}},
      {"VecSquareFromPhase",
       &B::VecSquareFromPhase,
       vectest::kWiderSlack,
       {{-0x1.87f24p-4, -0x1.70509aaaaaaabp-9, 260,
         {0x1.4fbbfp-2, 0x1.42cf49c28fddp-1, -0x1.6a3e8p-3, 0x1.5e3e98p+0, -0x1.7792c8p-2,
          0x1.50e328p+0}},
        {0x1.c1b82cp+0, 0x1.570e155555555p-9, 145,
         {0x1.2907ecp+0, 0x1.6a53769abb3bp-1, 0x1.59713p+0, 0x1.d14a18p+0, 0x1.ba2b68p+0,
          -0x1.670fb8p-1}},
        // Levels -1 and 1 changing between two neighbouring floats, the exact position of
        // element 8 halfway between them.
        {0x1.895139eaaaaabp-1, 0x1.a96a8aaaaaaabp-11, 23, {0.0, 0x1.19482p-2, -1.0, 1.0, 0.0, 2.0}}}},
      {"VecTriangle",
       &B::VecTriangle,
       vectest::kWiderSlack,
       {{-0x1.e5e814p+0, -0x1.1e29f55555555p-10, 264,
         {0x1.dec6dp-1, 0x1.2c1649136e198p+0, 0x1.c9141p+0, 0x1.7c3decp+0, -0x1.a9c2dp+2,
          -0x1.dc8faep+2}},
        {-0x1.69c4dp+0, -0x1.40f16aaaaaaabp-9, 250,
         {-0x1.ef1b4p-4, 0x1.cf5f11039376ep+0, 0x1.8175bp-2, 0x1.fda12cp+0, -0x1.1f8f24p+1,
          0x1.d387ccp+2}}}},
      {"VecSaw",
       &B::VecSaw,
       vectest::kWiderSlack,
       {{-0x1.37cf8p-6, -0x1.4c24355555555p-10, 39,
         {-0x1.a17b08p+0, -0x1.75df83p-5, -0x1.8620bep+0, 0x1.57b03p+0, -0x1.a2f24p-3,
          -0x1.6cc07cp-1}},
        {0x1.9b463p-2, 0x1.ab930aaaaaaabp-9, 219,
         {0x1.3b206p-3, 0x1.961005p-1, -0x1.8e4548p-1, -0x1.50263p+0, -0x1.c8b83p+0,
          0x1.9e124cp+0}}}},
  });
  ExpectBaseline<double>({
      {"VecQuantizeInPlaceD",
       &B::VecQuantizeInPlaceD,
       vectest::kWiderSlack,
       {{0x1.067c38p+0, 0x1.d53b2aaaaaaabp-10, 265,
         {-0x1.63ac1ep+0, 0x1.29c72280f0a6cp-1, -0x1.94c61p-1, -0x1.3274dp+0, -0x1.c07986p+0,
          0x1.170c8p-1}},
        {-0x1.df0c6cp+0, 0x1.2a3ab55555555p-9, 41,
         {0x1.a8994p-3, -0x1.d49978c4d299p-1, -0x1.ada682p+0, -0x1.80e8dcp+0, -0x1.27f0ep+0,
          -0x1.446bp+0}}}},
      {"VecSquareFromPhaseD",
       &B::VecSquareFromPhaseD,
       vectest::kWiderSlack,
       {{-0x1.c70ecp-4, 0x1.e87a6aaaaaaabp-12, 238,
         {-0x1.a8ff94p-1, 0x1.db497bf82236p-1, 0x1.dc34ap+0, -0x1.2b076p-3, 0x1.ff07p-6,
          0x1.1391acp+0}},
        {-0x1.3d3038p+0, 0x1.3a50e55555555p-10, 18,
         {0x1.a05124p+0, 0x1.1a93efe84c52dp+0, 0x1.ff8c88p+0, 0x1.97b61cp+0, 0x1.1562bp+0,
          -0x1.b8e9bcp-1}}}},
      {"VecQuadraticSqrtD",
       &B::VecQuadraticSqrtD,
       vectest::kWiderSlack,
       {{0x1.067c38p+0, 0x1.d53b2aaaaaaabp-10, 265,
         {-0x1.63ac1ep+0, 0x1.2bedd8p-1, -0x1.94c61p-1, -0x1.3274dp+0, -0x1.c07986p+0,
          0x1.170c8p-1, 0x1.294f3f92c0f94p+0, -0x1.01fca6p+0, 0x1.574ca8p+0}},
        {-0x1.3a33a2p+0, -0x1.ea0dc8p-10, 184,
         {0x1.b7fcf4p+0, 0x1.ac168p-3, 0x1.3fd104p+0, -0x1.d95fe4p-1, -0x1.856a94p+0,
          -0x1.039094p-1, -0x1.70e93ce3b535p+0, -0x1.1bb8bcp+0, 0x1.d18c4p+0}}}},
      {"VecSawD",
       &B::VecSawD,
       vectest::kWiderSlack,
       {{0x1.03046p-1, -0x1.75dfcaaaaaaabp-11, 205,
         {-0x1.cace68p-2, 0x1.7111954p-2, -0x1.38e68p-1, -0x1.a062c2p+0, -0x1.cc7968p-2,
          -0x1.ae66d2p+0}},
        {0x1.eb85p-1, 0x1.322db55555555p-10, 237,
         {-0x1.994c78p-2, -0x1.483fc867e4fd8p+0, -0x1.56a6f6p+0, 0x1.a67638p-1, 0x1.96b198p-1,
          0x1.862508p-1}}}},
  });
}

INSTANTIATE_TEST_SUITE_P(EveryWideBuild, VecSteepRamps, testing::ValuesIn(kWideBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
