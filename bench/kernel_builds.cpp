// Every kernel that has a body of its own above the baseline, each build side by side in one run
// on blocks of 64, 512 and 4096 samples: the rows <kernel>/<build>/<n> show what the wider build
// gains on the block sizes that hosts use.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/VecBenchBuilds.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZFilterPairRooms.h"
#include "dsp/kernels/ZVecKernelBuilds.h"
#include "io/ZProcessorLevel.h"
#include "platform/ipp/IppMemory.h"

namespace {

constexpr int32_t kMaxN = 4096;
constexpr int32_t kHistory = 256;  // taps before x for the FIR
constexpr int kSections = 16;      // a long equaliser chain
// Segment records: a quartic (and the shorter polynomials from its leading entries), and a
// power curve whose entries also serve the staircase, square wave and periodic curves.
constexpr double kSegmentRecord[13] = {0.3, 0.5, -0.25, 0.1, 0.7, 0.2, 0.1, 2.0, 0.5, 0, 0, 0, 0};
constexpr double kPowerRecord[13] = {0.1, 0.9, 0.2, 0.7, 1.7, 0.6, 3.0, 0, 0, 0, 0, 0, 0};

// Peaks spread over the audible range, each allowed to pair with the next.
std::vector<ZFilter> PeakChain() {
  std::vector<ZFilter> chain(kSections);
  for (int i = 0; i < kSections; ++i) {
    chain[i].Setup(ZFilter::Peak, i % 2 ? -6.0 : 6.0, 40.0 * std::pow(1.5, i), 48000.0, 2.0);
    chain[i].allowPairing = true;
  }
  return chain;
}

// 64-byte aligned, as the framework's own signal buffers are.
template <typename T>
ipp::AlignedArray<T> Array(int count, T value) {
  ipp::AlignedArray<T> a;
  a.Resize(count);
  for (int i = 0; i < count; ++i) {
    a[i] = value;
  }
  return a;
}

struct Buffers {
  Buffers()
      : x(Array(kHistory + 2 * kMaxN, 0.0f)), y(Array(2 * kMaxN, 0.0f)),
        out(Array(2 * kMaxN, 1.0f)), ctl(Array(kMaxN, 0.0f)), wide(Array(kMaxN, 0.0)),
        flags(Array<uint8_t>(kMaxN, 1)), taps(Array(64, 0.0f)), table(Array(8195, 0.0f)),
        sections(PeakChain()), states(kSections) {
    for (int i = 0; i < x.Size(); ++i) {
      x[i] = static_cast<float>(i % 997) * (1.0f / 997.0f);  // a slow saw in 0..1
    }
    for (int i = 0; i < y.Size(); ++i) {
      y[i] = 0.25f + static_cast<float>(i % 89) * (1.0f / 178.0f);
    }
    for (int32_t i = 0; i < kMaxN; ++i) {
      ctl[i] = static_cast<float>(i % 61) * (1.0f / 61.0f);
    }
    for (int i = 0; i < taps.Size(); ++i) {
      taps[i] = 1.0f / static_cast<float>(i + 2);
    }
    for (int32_t k = -1; k < 8194; ++k) {
      table[k + 1] = std::sin(6.2831855f * static_cast<float>(k) / 8192.0f);
    }
    points = table.Data() + 1;
    for (int i = 0; i < kSections; ++i) {
      sectionAt.push_back(&sections[i]);
      stateAt.push_back(&states[i]);
    }
    rooms.Lend(sections.data(), kSections);
    pair = sections[0].CombineWith(sections[1], &states[0], &states[1]);
    svf.Setup(ZStateVariableFilter::Bell, 6.0, 1000.0, 48000.0, 0.7);
  }
  const float* X() const { return x.Data() + kHistory; }  // positions, with history before
  ipp::AlignedArray<float> x, y, out, ctl;
  ipp::AlignedArray<double> wide;
  ipp::AlignedArray<uint8_t> flags;
  ipp::AlignedArray<float> taps;
  ipp::AlignedArray<float> table;
  const float* points;
  std::vector<ZFilter> sections;
  ZFilterPairRooms rooms;
  std::vector<ZFilterState> states;
  std::vector<ZFilter*> sectionAt;
  std::vector<ZFilterState*> stateAt;
  ZFilterPair* pair = nullptr;
  ZFilterState4 pairState;
  ZStateVariableFilter svf;
  ZStateVariableFilterState svfState;
};

using Call = std::function<void(const ZVecKernelBuilds&, Buffers&, int32_t)>;

struct Row {
  const char* name;
  Call call;
  std::string variant = {};  // tells apart the rows of one kernel
};

using ShapeKernel = void (*ZVecKernelBuilds::*)(const float* const*, float*, const float*,
                                                const float*, int32_t, int32_t, bool);

// The shape operators with the linear reading, with one control value per sample (shift 0) or
// one per 16 samples (shift 4, where the kernels run their block loops).
Call Shape(ShapeKernel kernel, int32_t shift) {
  return [kernel, shift](const ZVecKernelBuilds& b, Buffers& m, int32_t n) {
    (b.*kernel)(&m.points, m.out.Data(), m.X(), m.ctl.Data(), shift, n, false);
  };
}

#define LOWDRIFT_SHAPE_ROW(name) \
  {#name, Shape(&ZVecKernelBuilds::name, 0)}, {#name, Shape(&ZVecKernelBuilds::name, 4), "shift4"}

// One waveshaper routine of the build's selector over the saw in 0..1 (knee 0.3 where asked).
Row ShaperRow(int32_t type, bool knee, bool fold, float even) {
  auto shaper = std::make_shared<ZWaveshaper>();
  shaper->threshold = knee ? 0.3f : 0.0f;
  shaper->evenHarmonics = even;
  shaper->mix = 0.8f;
  shaper->curveInputScale = 1.5f;
  shaper->curveOutputScale = 0.7f;
  shaper->inverseSpan = 1.0f / 0.7f;
  std::string variant = "type" + std::to_string(type) + (knee ? "Knee" : "") + (fold ? "Fold" : "") +
                        (even > 0.0f ? "Even" : "");
  return {"VecSelectShaperKernel",
          [=](const ZVecKernelBuilds& b, Buffers& m, int32_t n) {
            b.VecSelectShaperKernel(false, knee, fold, type)(shaper.get(), nullptr, m.X(), m.out.Data(), n);
          },
          variant};
}

const std::vector<Row>& Rows() {
  using B = ZVecKernelBuilds;
  using M = Buffers;
  static const std::vector<Row> rows = {
      {"VecTableLookup", [](const B& b, M& m, int32_t n) { b.VecTableLookup(&m.points, m.out.Data(), m.X(), n); }},
      {"VecTableLookupToDouble",
       [](const B& b, M& m, int32_t n) { b.VecTableLookupToDouble(&m.points, m.wide.Data(), m.X(), n); }},
      {"VecTableLookupCubic",
       [](const B& b, M& m, int32_t n) { b.VecTableLookupCubic(&m.points, m.out.Data(), m.X(), n); }},
      {"VecPhaseRamp32",
       [](const B& b, M& m, int32_t n) { benchmark::DoNotOptimize(b.VecPhaseRamp32(m.out.Data(), 0.1, 0.001, n)); }},
      {"VecTableOscLinear",
       [](const B& b, M& m, int32_t n) {
         benchmark::DoNotOptimize(b.VecTableOscLinear(&m.points, m.out.Data(), 0.1, 0.001, n));
       }},
      {"VecTableOneShot",
       [](const B& b, M& m, int32_t n) {
         benchmark::DoNotOptimize(b.VecTableOneShot(&m.points, m.out.Data(), 0.0, 1e-4, n, 0.9));
       }},
      {"VecTableOneShotToDouble",
       [](const B& b, M& m, int32_t n) {
         benchmark::DoNotOptimize(b.VecTableOneShotToDouble(&m.points, m.wide.Data(), 0.0, 1e-4, n, 0.9));
       }},
      {"VecTableOscCubic",
       [](const B& b, M& m, int32_t n) {
         benchmark::DoNotOptimize(b.VecTableOscCubic(&m.points, m.out.Data(), 0.1, 0.001, n));
       }},
      {"VecTableOscToDouble",
       [](const B& b, M& m, int32_t n) {
         benchmark::DoNotOptimize(b.VecTableOscToDouble(&m.points, m.wide.Data(), 0.1, 0.001, n));
       }},
      LOWDRIFT_SHAPE_ROW(VecWarpSkewLookup),
      LOWDRIFT_SHAPE_ROW(VecWarpExpLookup),
      LOWDRIFT_SHAPE_ROW(VecWarpSqueezeLookup),
      LOWDRIFT_SHAPE_ROW(VecDepthScale15),
      LOWDRIFT_SHAPE_ROW(VecEdgeFadeMul),
      LOWDRIFT_SHAPE_ROW(VecRaisedCosineMul),
      LOWDRIFT_SHAPE_ROW(VecSineHarmonicMul),
      LOWDRIFT_SHAPE_ROW(VecWarpSquare15),
      LOWDRIFT_SHAPE_ROW(VecEdgeFadeMul2),
      LOWDRIFT_SHAPE_ROW(VecRaisedCosineMul2),
      LOWDRIFT_SHAPE_ROW(VecWarpPowLookup),
      LOWDRIFT_SHAPE_ROW(VecWarpSumLookup),
      LOWDRIFT_SHAPE_ROW(VecWarpDoubleCycleLookup),
      LOWDRIFT_SHAPE_ROW(VecWarpMirrorSkewLookup),
      LOWDRIFT_SHAPE_ROW(VecWarpExpLookup2),
      LOWDRIFT_SHAPE_ROW(VecWarpReverseAfterLookup),
      LOWDRIFT_SHAPE_ROW(VecTableMorph),
      LOWDRIFT_SHAPE_ROW(VecSignFlipAbove),
      LOWDRIFT_SHAPE_ROW(VecFoldAbove),
      LOWDRIFT_SHAPE_ROW(VecClipBelow),
      LOWDRIFT_SHAPE_ROW(VecGateBelow),
      LOWDRIFT_SHAPE_ROW(VecWarpSignedExp),
      LOWDRIFT_SHAPE_ROW(VecWarpQuantize),
      LOWDRIFT_SHAPE_ROW(VecTableRingOffset),
      LOWDRIFT_SHAPE_ROW(VecTableAmpMod),
      LOWDRIFT_SHAPE_ROW(VecTableCrossfadeMod),
      LOWDRIFT_SHAPE_ROW(VecTableCrossfadeMod2),
      LOWDRIFT_SHAPE_ROW(VecDepthMap8),
      LOWDRIFT_SHAPE_ROW(VecDepthMap2),
      {"VecFirAccumulate",
       [](const B& b, M& m, int32_t n) { b.VecFirAccumulate(m.X(), m.out.Data(), n, m.taps.Data(), 64); }},
      {"VecAnyAbove",
       [](const B& b, M& m, int32_t n) { benchmark::DoNotOptimize(b.VecAnyAbove(m.X(), n, 2.0f)); }},
      {"VecSumToDouble",
       [](const B& b, M& m, int32_t n) { benchmark::DoNotOptimize(b.VecSumToDouble(m.X(), n)); }},
      {"VecLimitSamples",
       [](const B& b, M& m, int32_t n) {
         benchmark::DoNotOptimize(b.VecLimitSamples(m.out.Data(), m.X(), n, 1.0f));
       }},
      // Two channels of n / 2, as a stereo meter reads them.
      {"VecPeakMagnitude",
       [](const B& b, M& m, int32_t n) {
         const float* const in[2] = {m.X(), m.y.Data()};
         benchmark::DoNotOptimize(b.VecPeakMagnitude(in, 2, n / 2));
       }},
      {"VecSqrtMax", [](const B& b, M& m, int32_t n) { b.VecSqrtMax(m.out.Data(), m.X(), n, 0.0f); }},
      {"VecLargest", [](const B& b, M& m, int32_t n) { benchmark::DoNotOptimize(b.VecLargest(m.X(), n)); }},
      {"VecToggleTopBit", [](const B& b, M& m, int32_t n) { b.VecToggleTopBit(m.out.Data(), n); }},
      {"VecToggleTopBitCopy",
       [](const B& b, M& m, int32_t n) { b.VecToggleTopBitCopy(m.out.Data(), m.X(), n); }},
      {"VecAbs", [](const B& b, M& m, int32_t n) { b.VecAbs(m.flags.Data(), m.out.Data(), m.y.Data(), n); }},
      {"VecSelectSign",
       [](const B& b, M& m, int32_t n) { b.VecSelectSign(m.out.Data(), m.y.Data(), m.flags.Data(), n); }},
      {"VecLinearRamp",
       [](const B& b, M& m, int32_t n) { benchmark::DoNotOptimize(b.VecLinearRamp(m.out.Data(), n, 0.0, 1e-4)); }},
      {"VecRampToLimit",
       [](const B& b, M& m, int32_t n) {
         benchmark::DoNotOptimize(b.VecRampToLimit(m.out.Data(), n, 0.0, 1e-4, 0.3));
       }},
      {"VecFrac", [](const B& b, M& m, int32_t n) { b.VecFrac(m.out.Data(), m.y.Data(), n); }},
      {"VecAddRamp", [](const B& b, M& m, int32_t n) { b.VecAddRamp(m.out.Data(), n, 0.0f, 1e-4f); }},
      {"VecConstMinus", [](const B& b, M& m, int32_t n) { b.VecConstMinus(m.out.Data(), m.X(), n, 1.0f); }},
      {"VecClamp", [](const B& b, M& m, int32_t n) { b.VecClamp(m.out.Data(), m.X(), n, 0.2f, 0.7f); }},
      {"VecDeinterleave2",
       [](const B& b, M& m, int32_t n) { b.VecDeinterleave2(m.out.Data(), m.out.Data() + kMaxN, m.y.Data(), 2 * n); }},
      {"VecGatherStrided",
       [](const B& b, M& m, int32_t n) { b.VecGatherStrided(m.out.Data(), m.y.Data(), n, 2); }},
      {"VecAccumulateStrided",
       [](const B& b, M& m, int32_t n) { b.VecAccumulateStrided(m.out.Data(), m.y.Data(), n, 2); }},
      {"VecDuplicateToPairs",
       [](const B& b, M& m, int32_t n) { b.VecDuplicateToPairs(m.out.Data(), m.X(), n); }},
      {"VecGainRamp",
       [](const B& b, M& m, int32_t n) {
         benchmark::DoNotOptimize(b.VecGainRamp(m.out.Data(), m.X(), n, 0.5, 1e-6));
       }},
      {"VecAddScaled", [](const B& b, M& m, int32_t n) { b.VecAddScaled(m.out.Data(), m.X(), n, 0.5f); }},
      {"VecAddGainRamp",
       [](const B& b, M& m, int32_t n) { b.VecAddGainRamp(m.out.Data(), m.X(), n, 0.5, 1e-6); }},
      {"VecOffsetScale",
       [](const B& b, M& m, int32_t n) { b.VecOffsetScale(m.out.Data(), m.X(), n, 0.1f, 0.5f); }},
      {"VecOffsetScaleClamp",
       [](const B& b, M& m, int32_t n) { b.VecOffsetScaleClamp(m.out.Data(), m.X(), n, 0.1f, 0.5f, 0.1f, 0.4f); }},
      {"VecScaleOffset",
       [](const B& b, M& m, int32_t n) { b.VecScaleOffset(m.out.Data(), m.X(), n, 0.5f, 0.1f); }},
      {"VecScaleToPair",
       [](const B& b, M& m, int32_t n) { b.VecScaleToPair(m.out.Data(), m.out.Data() + kMaxN, m.X(), n, 0.5f); }},
      {"VecAddScaledToPair",
       [](const B& b, M& m, int32_t n) { b.VecAddScaledToPair(m.out.Data(), m.out.Data() + kMaxN, m.X(), n, 0.5f); }},
      {"VecMulToPair",
       [](const B& b, M& m, int32_t n) { b.VecMulToPair(m.out.Data(), m.out.Data() + kMaxN, m.X(), m.y.Data(), n); }},
      {"VecAddMulToPair",
       [](const B& b, M& m, int32_t n) { b.VecAddMulToPair(m.out.Data(), m.out.Data() + kMaxN, m.X(), m.y.Data(), n); }},
      {"VecMulMulConst",
       [](const B& b, M& m, int32_t n) { b.VecMulMulConst(m.out.Data(), m.X(), m.y.Data(), n, 0.5f); }},
      {"VecAddMulMulConst",
       [](const B& b, M& m, int32_t n) { b.VecAddMulMulConst(m.out.Data(), m.X(), m.y.Data(), n, 0.5f); }},
      {"VecLinComb",
       [](const B& b, M& m, int32_t n) { b.VecLinComb(m.out.Data(), m.X(), m.y.Data(), n, 0.3f, 0.7f); }},
      {"VecLinCombInPlace",
       [](const B& b, M& m, int32_t n) { b.VecLinCombInPlace(m.out.Data(), m.X(), n, 0.3f, 0.7f); }},
      {"VecMulAdd2",
       [](const B& b, M& m, int32_t n) { b.VecMulAdd2(m.out.Data(), m.X(), n, m.y.Data(), m.ctl.Data()); }},
      {"VecLinCombRamp",
       [](const B& b, M& m, int32_t n) {
         b.VecLinCombRamp(m.out.Data(), m.X(), m.y.Data(), n, 1.0, -1e-5, 0.0, 1e-5);
       }},
      {"VecLerp", [](const B& b, M& m, int32_t n) { b.VecLerp(m.out.Data(), m.X(), m.y.Data(), n, m.ctl.Data()); }},
      {"VecComplexMulConj",
       [](const B& b, M& m, int32_t n) { b.VecComplexMulConj(m.out.Data(), m.X(), m.y.Data(), n / 2); }},
      {"VecCube", [](const B& b, M& m, int32_t n) { b.VecCube(m.out.Data(), m.X(), n); }},
      {"VecPow4", [](const B& b, M& m, int32_t n) { b.VecPow4(m.out.Data(), m.X(), n); }},
      {"VecPowerSpectrum",
       [](const B& b, M& m, int32_t n) {
         const float* parts[2] = {m.X(), m.y.Data()};
         b.VecPowerSpectrum(m.out.Data(), parts, 2, n);
       }},
      {"VecPowerSpectrumScaled",
       [](const B& b, M& m, int32_t n) {
         const float* parts[2] = {m.X(), m.y.Data()};
         b.VecPowerSpectrumScaled(m.out.Data(), parts, 2, n, 0.5f);
       }},
      {"VecSqrtPositive", [](const B& b, M& m, int32_t n) { b.VecSqrtPositive(m.out.Data(), m.y.Data(), n); }},
      {"VecAddInPlace", [](const B& b, M& m, int32_t n) { b.VecAddInPlace(m.out.Data(), m.X(), n); }},
      {"VecAccumulateToDouble", [](const B& b, M& m, int32_t n) { b.VecAccumulateToDouble(m.wide.Data(), m.X(), n); }},
      {"VecSumDifference",
       [](const B& b, M& m, int32_t n) { b.VecSumDifference(m.out.Data(), m.out.Data() + kMaxN, m.X(), m.y.Data(), n); }},
      {"VecStereoBalance",
       [](const B& b, M& m, int32_t n) {
         b.VecStereoBalance(m.out.Data(), m.out.Data() + kMaxN, m.X(), m.y.Data(), n, 0.8f, -0.3f, true, m.ctl.Data());
       }},
      {"VecStereoBalanceRamp",
       [](const B& b, M& m, int32_t n) {
         b.VecStereoBalanceRamp(m.out.Data(), m.out.Data() + kMaxN, m.X(), m.y.Data(), n, 0.8f, 1e-5f, -0.3f, 1e-4f,
                                false, nullptr);
       }},
      {"VecStereoWidthBalance",
       [](const B& b, M& m, int32_t n) {
         b.VecStereoWidthBalance(m.out.Data(), m.out.Data() + kMaxN, m.X(), m.y.Data(), n, 0.8f, 0.2f, 0.5f, false,
                                 nullptr);
       }},
      {"VecStereoMatrix",
       [](const B& b, M& m, int32_t n) { b.VecStereoMatrix(m.out.Data(), m.out.Data() + kMaxN, m.X(), m.y.Data(), n, 0.5f, true); }},
      {"VecStereoWidth",
       [](const B& b, M& m, int32_t n) {
         b.VecStereoWidth(m.out.Data(), m.out.Data() + kMaxN, m.X(), m.y.Data(), n, 0.5f, 1e-5, true);
       }},
      {"VecSwap", [](const B& b, M& m, int32_t n) { b.VecSwap(m.out.Data(), m.y.Data(), n); }},
      {"VecScaleAround", [](const B& b, M& m, int32_t n) { b.VecScaleAround(m.out.Data(), m.y.Data(), n, 0.5f); }},
      {"VecFloorBlend2", [](const B& b, M& m, int32_t n) { b.VecFloorBlend2(m.out.Data(), m.y.Data(), n, 0.5f); }},
      {"VecRampD", [](const B& b, M& m, int32_t n) { benchmark::DoNotOptimize(b.VecRampD(m.wide.Data(), n, 0.5, 1e-3)); }},
      {"VecClampD", [](const B& b, M& m, int32_t n) { b.VecClampD(m.wide.Data(), m.wide.Data(), n, -0.5, 0.5); }},
      {"VecNormalizePairs",
       [](const B& b, M& m, int32_t n) { benchmark::DoNotOptimize(b.VecNormalizePairs(m.wide.Data(), m.wide.Data(), n / 2)); }},
      {"VecCubicA", [](const B& b, M& m, int32_t n) { b.VecCubicA(kSegmentRecord, m.out.Data(), 0.1, 1e-3, n); }},
      {"VecQuarticArray", [](const B& b, M& m, int32_t n) { b.VecQuarticArray(kSegmentRecord, m.out.Data(), m.X(), n); }},
      {"VecQuadraticSqrtD", [](const B& b, M& m, int32_t n) { b.VecQuadraticSqrtD(kSegmentRecord, m.wide.Data(), 0.1, 1e-3, n); }},
      {"VecPowerCurveMix", [](const B& b, M& m, int32_t n) { b.VecPowerCurveMix(kPowerRecord, m.out.Data(), m.X(), n); }},
      // The ramp forms whose curves jump or steepen without bound, over positions 0.1 .. 0.92.
      {"VecPowerCurve", [](const B& b, M& m, int32_t n) { b.VecPowerCurve(kPowerRecord, m.out.Data(), 0.1, 2e-4, n); }},
      {"VecPowerCurveMixD",
       [](const B& b, M& m, int32_t n) { b.VecPowerCurveMixD(kPowerRecord, m.wide.Data(), 0.1, 2e-4, n); }},
      {"VecQuantizeInPlace",
       [](const B& b, M& m, int32_t n) { b.VecQuantizeInPlace(kPowerRecord, m.out.Data(), 0.1, 2e-4, n); }},
      {"VecQuantizeInPlaceD",
       [](const B& b, M& m, int32_t n) { b.VecQuantizeInPlaceD(kPowerRecord, m.wide.Data(), 0.1, 2e-4, n); }},
      {"VecSquareFromPhase",
       [](const B& b, M& m, int32_t n) { b.VecSquareFromPhase(kPowerRecord, m.out.Data(), 0.1, 2e-4, n); }},
      {"VecSquareFromPhaseD",
       [](const B& b, M& m, int32_t n) { b.VecSquareFromPhaseD(kPowerRecord, m.wide.Data(), 0.1, 2e-4, n); }},
      {"VecSaw", [](const B& b, M& m, int32_t n) { b.VecSaw(kPowerRecord, m.out.Data(), 0.1, 2e-4, n); }},
      {"VecTriangle", [](const B& b, M& m, int32_t n) { b.VecTriangle(kPowerRecord, m.out.Data(), 0.1, 2e-4, n); }},
      {"VecSawD", [](const B& b, M& m, int32_t n) { b.VecSawD(kPowerRecord, m.wide.Data(), 0.1, 2e-4, n); }},
      {"VecQuantize", [](const B& b, M& m, int32_t n) { b.VecQuantize(kPowerRecord, m.out.Data(), m.X(), n); }},
      {"VecSquareFromPhaseArray",
       [](const B& b, M& m, int32_t n) { b.VecSquareFromPhaseArray(kPowerRecord, m.out.Data(), m.X(), n); }},
      {"VecSaw2", [](const B& b, M& m, int32_t n) { b.VecSaw2(kPowerRecord, m.out.Data(), m.X(), n); }},
      {"VecTriangleD", [](const B& b, M& m, int32_t n) { b.VecTriangleD(kPowerRecord, m.wide.Data(), 0.1, 1e-3, n); }},
      {"VecSine2", [](const B& b, M& m, int32_t n) { b.VecSine2(kPowerRecord, m.out.Data(), m.X(), n); }},
      {"VecReadLinear", [](const B& b, M& m, int32_t n) { b.VecReadLinear(m.out.Data(), n, m.points, 8192, m.y.Data()); }},
      {"VecReadCubic", [](const B& b, M& m, int32_t n) { b.VecReadCubic(m.out.Data(), n, m.points, 8192, m.y.Data(), false); }},
      {"VecReadCubicPhase32",
       [](const B& b, M& m, int32_t n) { b.VecReadCubicPhase32(m.out.Data(), n, m.points, 8192, 3.0, 1.0); }},
      {"VecByteScramble",
       [](const B& b, M& m, int32_t n) {
         uint8_t key = 0x6B;
         b.VecByteScramble(m.flags.Data(), n, &key);
         benchmark::DoNotOptimize(key);
       }},
      {"VecExpGainRamp",
       [](const B& b, M& m, int32_t n) { b.VecExpGainRamp(m.out.Data(), m.y.Data(), n, 3.0, 48000.0); }},
      {"VecExp", [](const B& b, M& m, int32_t n) { b.VecExp(m.out.Data(), m.y.Data(), n); }},
      {"VecLog", [](const B& b, M& m, int32_t n) { b.VecLog(m.out.Data(), m.y.Data(), n); }},
      ShaperRow(0, false, false, 0.0f),
      ShaperRow(1, false, false, 0.0f),
      ShaperRow(2, false, false, 0.0f),
      ShaperRow(3, false, false, 0.0f),
      ShaperRow(4, false, false, 0.0f),
      ShaperRow(5, false, false, 0.0f),
      ShaperRow(6, false, false, 0.0f),
      ShaperRow(0, true, true, 0.2f),
      ShaperRow(4, true, true, 0.2f),
      {"VecBiquadDouble",
       [](const B& b, M& m, int32_t n) {
         b.VecBiquadDouble(m.sections.data(), m.states.data(), m.wide.Data(), m.wide.Data(), n);
       }},
      {"VecBiquad",
       [](const B& b, M& m, int32_t n) { b.VecBiquad(m.sections.data(), m.states.data(), m.X(), m.out.Data(), n); }},
      // The per-sample recursions, saturating at half strength.
      {"VecBiquadSoftClip2",
       [](const B& b, M& m, int32_t n) {
         b.VecBiquadSoftClip2(m.sections.data(), m.states.data(), m.X(), m.out.Data(), n, 0.5);
       }},
      {"VecStateVariableFilter",
       [](const B& b, M& m, int32_t n) { b.VecStateVariableFilter(&m.svf, &m.svfState, m.X(), m.out.Data(), n); }},
      {"VecStateVariableFilterSoftClip",
       [](const B& b, M& m, int32_t n) {
         b.VecStateVariableFilterSoftClip(&m.svf, &m.svfState, m.X(), m.out.Data(), n, 0.5);
       }},
      {"VecOnePole",
       [](const B& b, M& m, int32_t n) {
         benchmark::DoNotOptimize(b.VecOnePole(m.out.Data(), m.X(), n, 0.01, 0.99, 0.0));
       }},
      {"VecFourthOrderSection",
       [](const B& b, M& m, int32_t n) { b.VecFourthOrderSection(m.pair, &m.pairState, m.wide.Data(), n); }},
      // The table builders once per group of four samples: the most a per-sample redesign asks.
      {"VecMultiplySections",
       [](const B& b, M& m, int32_t n) {
         for (int32_t i = 0; i < n; i += 4) b.VecMultiplySections(m.pair, &m.sections[0], &m.sections[1]);
       }},
      {"VecPrepareSection",
       [](const B& b, M& m, int32_t n) {
         for (int32_t i = 0; i < n; i += 4) b.VecPrepareSection(&m.sections[0]);
       }},
      {"VecPrepareSection4",
       [](const B& b, M& m, int32_t n) {
         for (int32_t i = 0; i < n; i += 4) b.VecPrepareSection4(m.pair);
       }},
      // The 16-section chain: paired through the record arrays, unpaired through the pointers.
      {"VecProcessFloatAsDouble",
       [](const B& b, M& m, int32_t n) {
         b.VecProcessFloatAsDouble(m.sections.data(), m.states.data(), kSections, m.X(), m.out.Data(), n, true);
       }},
      {"VecProcessFloatAsDouble2",
       [](const B& b, M& m, int32_t n) {
         b.VecProcessFloatAsDouble2(m.sectionAt.data(), m.stateAt.data(), kSections, m.X(), m.out.Data(), n, false);
       }},
      // One section on two channels, as an equaliser's high-pass runs (a state per channel).
      {"VecProcessChannelsAsDouble",
       [](const B& b, M& m, int32_t n) {
         const float* in[] = {m.X(), m.y.Data()};
         float* out[] = {m.out.Data(), m.out.Data() + kMaxN};
         b.VecProcessChannelsAsDouble(m.sections.data(), m.stateAt.data(), 1, in, out, 2, n, true);
       }},
  };
  return rows;
}

// The L1 bound that copies, gains and mixes are held against: memcpy of a block between two
// buffers that stay in the first-level cache (one load and one store per element).
void L1Copy(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  Buffers m;
  for (auto _ : state) {
    std::memcpy(m.out.Data(), m.y.Data(), static_cast<size_t>(n) * sizeof(float));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(L1Copy)->Arg(64)->Arg(512)->Arg(kMaxN);

const bool kRegistered = [] {
  for (const Row& row : Rows()) {
    for (const VecBenchBuild& build : kVecBenchBuilds) {
      if (GetProcessorLevel() < build.processorLevel || !HasBody(*build.builds, row.name)) {
        continue;
      }
      const ZVecKernelBuilds* b = build.builds;
      const std::string label = row.variant.empty() ? row.name : std::string(row.name) + "." + row.variant;
      benchmark::RegisterBenchmark((label + "/" + build.name).c_str(),
                                   [b, call = row.call](benchmark::State& state) {
                                     const auto n = static_cast<int32_t>(state.range(0));
                                     Buffers m;
                                     for (auto _ : state) {
                                       call(*b, m, n);
                                       benchmark::ClobberMemory();
                                     }
                                     state.SetItemsProcessed(state.iterations() * n);
                                   })
          ->Arg(64)
          ->Arg(512)
          ->Arg(kMaxN);
    }
  }
  return true;
}();

}  // namespace
