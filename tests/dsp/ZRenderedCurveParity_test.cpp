// The straight-segment renderer against the envelope curve on the same points: random shapes
// with corner rounding and every transfer curve shape the dynamics blocks build, in the three
// domains the followers interpolate in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"
#include "dsp/dynamics/ZPointCurve.h"
#include "dsp/dynamics/ZRenderedCurve.h"
#include "dsp/dynamics/ZTransferCurveBuilder.h"

namespace parity {

ZPointCurve RandomCurve(std::mt19937& random, int32_t count) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  ZPointCurve curve;
  for (int32_t i = 0; i < count; ++i) {
    ZCurvePoint point;
    point.x = std::floor(unit(random) * 8.0) * 0.125 + (unit(random) < 0.3 ? 5e-11 : 0.0);
    point.y = unit(random);
    point.flags = static_cast<uint8_t>(random());
    point.smoothingX1 = unit(random) < 0.5 ? 1.5 * unit(random) : 0.0;
    point.smoothingX2 = unit(random);
    curve.Append(point);
  }
  curve.SortPoints();
  return curve;
}

void ToEnvelope(const ZPointCurve& curve, ZEnvelope& envelope) {
  envelope.RemoveAllPoints();
  for (int32_t i = 0; i < curve.Count(); ++i) {
    auto point = std::make_unique<ZControlPoint>(curve[i].x, curve[i].y, 0.0);
    point->flags = curve[i].flags;
    point->smoothX1 = curve[i].smoothingX1;
    point->smoothX2 = curve[i].smoothingX2;
    envelope.AppendPoint(std::move(point));
  }
  envelope.MinX = curve.MinX();
  envelope.MaxX = curve.MaxX();
  envelope.MinY = curve.MinY();
  envelope.MaxY = curve.MaxY();
  envelope.BumpRevision();
}

// Largest difference over xs, scalar and block.
double Compare(const ZPointCurve& curve, const std::vector<double>& xs, double* blockDiff) {
  ZRenderedCurve old;
  old.Build(curve, true);
  ZEnvelope envelope;
  ToEnvelope(curve, envelope);
  ZEnvelopeCurve rendered;
  rendered.Build(envelope, true, true);
  double worst = 0.0;
  for (double x : xs) {
    const double a = old.Value(x);
    const double b = rendered.Evaluate(x);
    worst = std::max(worst, std::fabs(a - b) / std::max(1.0, std::fabs(a)));
  }
  std::vector<float> in(xs.begin(), xs.end()), outA(xs.size()), outB(xs.size());
  old.MapBlock(outA.data(), in.data(), static_cast<int32_t>(in.size()));
  std::vector<double> ind(in.begin(), in.end()), outD(xs.size());
  rendered.MapBlock(outD.data(), ind.data(), static_cast<int32_t>(in.size()));
  double block = 0.0;
  for (size_t i = 0; i < xs.size(); ++i)
    block = std::max(block, std::fabs(static_cast<double>(outA[i]) - static_cast<float>(outD[i])) /
                                std::max(1.0, std::fabs(static_cast<double>(outA[i]))));
  *blockDiff = std::max(*blockDiff, block);
  return worst;
}

TEST(RenderedCurveParity, RandomShapes) {
  std::mt19937 random(1812);
  std::vector<double> xs;
  for (double x = -0.2; x <= 1.2; x += 0.00137) xs.push_back(x);
  double worst = 0.0, block = 0.0;
  for (int32_t trial = 0; trial < 2000; ++trial) {
    ZPointCurve curve = RandomCurve(random, trial % 14);
    curve.SetRangeY(0.25, 2.0);
    worst = std::max(worst, Compare(curve, xs, &block));
  }
  std::printf("random shapes: scalar %.3g block %.3g\n", worst, block);
  EXPECT_LT(worst, 1e-9);
}

TEST(RenderedCurveParity, TransferCurves) {
  struct Case {
    std::vector<ZCurveStage> stages;
    bool gate;
    double top;
    bool extend;
  };
  const auto stage = [](double thresholdDb, double ratio, double knee, double range, bool above) {
    ZCurveStage s;
    s.Threshold = std::pow(10.0, thresholdDb / 20.0);
    s.Ratio = ratio;
    s.Knee = knee;
    s.Range = range;
    s.AboveThreshold = above ? 1 : 0;
    return s;
  };
  std::vector<Case> cases = {
      {{}, false, 0.0, false},
      {{stage(-6.0206, 2.0, 0.0, 96.0, true)}, false, 0.0, false},
      {{stage(-6.0206, 20.0, 0.0, 96.0, true)}, false, 0.0, true},
      {{stage(-20.0, 4.0, 0.0, 3.0, true)}, false, 0.0, false},
      {{stage(-20.0, 4.0, 0.6, 96.0, true)}, false, 0.0, true},
      {{stage(-30.0, 2.0, 0.0, 96.0, false)}, false, 0.0, false},
      {{stage(-30.0, 4.0, 0.5, 96.0, false)}, false, 0.0, true},
      {{stage(-40.0, 2.0, 0.3, 20.0, false)}, true, 0.0, false},
      {{stage(-20.0, 3.0, 0.8, 96.0, true), stage(-50.0, 2.0, 0.4, 96.0, false)}, true, 0.0, true},
      {{stage(-12.0, 2.5, 0.7, 96.0, true)}, false, 20.0, false},
      {{}, true, 0.0, false},
  };
  std::vector<double> xs;
  for (double db = -150.0; db <= 30.0; db += 0.05) xs.push_back(std::pow(10.0, db / 20.0));
  double worst = 0.0, block = 0.0;
  for (const Case& c : cases) {
    ZCurveGate gate;
    gate.Level = 0.01;
    gate.Curvature = 0.5;
    gate.Width = 6.0;
    gate.FloorLevel = 0.001;
    ZPointCurve linear;
    BuildTransferCurve(c.stages.data(), static_cast<int32_t>(c.stages.size()),
                       c.gate ? &gate : nullptr, linear, c.top, c.extend);
    for (int32_t domain = 0; domain < 3; ++domain) {
      ZPointCurve curve = linear;
      std::vector<double> at = xs;
      for (int32_t i = 0; i < curve.Count(); ++i) {
        if (domain == 1) {
          curve[i].x = std::sqrt(curve[i].x);
          curve[i].y = std::sqrt(curve[i].y);
        } else if (domain == 2) {
          curve[i].x = std::log(std::max(curve[i].x, 1e-30));
          curve[i].y = std::log(std::max(curve[i].y, 1e-30));
        }
      }
      for (double& x : at) x = domain == 1 ? std::sqrt(x) : domain == 2 ? std::log(x) : x;
      worst = std::max(worst, Compare(curve, at, &block));
    }
  }
  std::printf("transfer curves: scalar %.3g block %.3g\n", worst, block);
  EXPECT_LT(worst, 1e-9);
}

}  // namespace parity
