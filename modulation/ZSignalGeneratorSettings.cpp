#include "modulation/ZSignalGeneratorSettings.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "modulation/ZSignalShapes.h"

namespace {

// The straight line from (low, low) to (1, 1), with both ranges from low to 1.
void SetIdentity(ZEnvelope& envelope, double low) {
  envelope.MinX = low;
  envelope.MaxX = 1.0;
  envelope.MinY = low;
  envelope.MaxY = 1.0;
  envelope.SetLine(low, 1.0);
}

// What a generator without a custom sample cycle reads as one: static, so that no record holds it.
constexpr std::array<float, ZSignalGeneratorValues::kTableSize> kSilentSampleCycle{};

}  // namespace

const float* ZSignalGeneratorValues::CustomSamplePoints() const noexcept {
  return CustomSampleCycle.size() == static_cast<size_t>(kTableSize) ? CustomSampleCycle.data()
                                                                     : kSilentSampleCycle.data();
}

ZSignalGeneratorValues::ShapeSettings::ShapeSettings() : Shape(ZSignalShapes::kSine) {
  for (int32_t i = 0; i < kStepCount; ++i) Steps[static_cast<size_t>(i)] = i % 2 == 0 ? 1.0 : -1.0;
}

ZSignalGeneratorValues::HarmonicSettings::HarmonicSettings() {
  Magnitudes.fill(0.0f);
  Magnitudes[0] = 1.0f;
}

ZSignalGeneratorSettings::ZSignalGeneratorSettings() {
  Reset(0);
}

void ZSignalGeneratorSettings::Reset(uint32_t seed) {
  Mode = kModeNormal;
  ResetShapeEnvelope();
  CustomSample = false;
  CustomSampleCycle.clear();
  StepItemCount = 8;
  StepBaseLowest = true;
  StepQuantization = 1;
  Types.fill(0);
  Fundamental = 1.0;
  TransformEnable = false;
  AmplitudeTransformEnable = false;
  SetIdentity(Transform, 0.0);
  SetIdentity(AmplitudeTransform, -1.0);
  Shape = ShapeSettings();
  Count = 32;
  Seed = seed;
  SamplePosition = 0.2;
  SampleAveraging = 1.0;
  DetectionMode = kDetectByPitch;
  SampleAvailable = false;
  SampleMagnitudes.fill(0.0f);
  SamplePhases.fill(0.0f);
  Harmonics = HarmonicSettings();
}

void ZSignalGeneratorSettings::CopyFrom(const ZSignalGeneratorSettings& other) {
  if (&other == this) return;
  static_cast<ZSignalGeneratorValues&>(*this) = other;
  CustomShape.CopyFrom(other.CustomShape);
  Transform.CopyFrom(other.Transform);
  AmplitudeTransform.CopyFrom(other.AmplitudeTransform);
}

void ZSignalGeneratorSettings::ResetShapeEnvelope() {
  CustomShape.RemoveAllPoints();
  CustomShape.SetLine(0.0, 0.0);
  for (int32_t i = 0; i < 2; ++i) CustomShape.GetPoint(i).flags |= ZControlPoint::kYFixed;
  CustomShape.MinY = -1.0;
  CustomShape.AppendPoint(std::make_unique<ZControlPoint>(0.25, 1.0, 0.0));
  CustomShape.AppendPoint(std::make_unique<ZControlPoint>(0.75, -1.0, 0.0));
  CustomShape.SortPoints();
  CustomShape.RefreshCachedPoints();
  CustomShape.BumpRevision();
  CustomShape.BumpRevision();
}

bool ZSignalGeneratorSettings::IsDefaultShapeEnvelope() const {
  static constexpr double kDefaultPoints[4][2] = {{0.0, 0.0}, {0.25, 1.0}, {0.75, -1.0}, {1.0, 0.0}};
  if (CustomShape.GetPointCount() != 4) return false;
  for (int32_t i = 0; i < 4; ++i) {
    const ZControlPoint& p = CustomShape.GetPoint(i);
    if (std::fabs(p.x - kDefaultPoints[i][0]) >= 1e-10 ||
        std::fabs(p.y - kDefaultPoints[i][1]) >= 1e-10)
      return false;
  }
  return true;
}
