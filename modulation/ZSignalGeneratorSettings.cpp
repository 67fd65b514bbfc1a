#include "modulation/ZSignalGeneratorSettings.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "modulation/ZSignalShapes.h"

ZSignalGeneratorSettings::ShapeSettings::ShapeSettings() : Shape(ZSignalShapes::kSine) {
  for (int32_t i = 0; i < kStepCount; ++i) Steps[static_cast<size_t>(i)] = i % 2 == 0 ? 1.0 : -1.0;
}

ZSignalGeneratorSettings::HarmonicSettings::HarmonicSettings() {
  Magnitudes.fill(0.0f);
  Magnitudes[0] = 1.0f;
}

ZSignalGeneratorSettings::ZSignalGeneratorSettings() : CustomSampleCycle(kTableSize, 0.0f) {
  Reset(0);
}

void ZSignalGeneratorSettings::Reset(uint32_t seed) {
  Mode = kModeNormal;
  ResetShapeEnvelope();
  CustomSample = false;
  std::fill(CustomSampleCycle.begin(), CustomSampleCycle.end(), 0.0f);
  StepItemCount = 8;
  StepBaseLowest = true;
  StepQuantization = 1;
  Types.fill(0);
  Fundamental = 1.0;
  TransformEnable = false;
  AmplitudeTransformEnable = false;
  Transform.MinX = 0.0;
  Transform.MaxX = 1.0;
  Transform.MinY = 0.0;
  Transform.MaxY = 1.0;
  Transform.SetLine(0.0, 1.0);
  AmplitudeTransform.MinX = -1.0;
  AmplitudeTransform.MaxX = 1.0;
  AmplitudeTransform.MinY = -1.0;
  AmplitudeTransform.MaxY = 1.0;
  AmplitudeTransform.SetLine(-1.0, 1.0);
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
  Mode = other.Mode;
  Normalize = other.Normalize;
  Invert = other.Invert;
  InterpolateShapeChanges = other.InterpolateShapeChanges;
  Interpolate10 = other.Interpolate10;
  Assignable = other.Assignable;
  ShowHighlightPosition = other.ShowHighlightPosition;
  CustomShape.CopyFrom(other.CustomShape);
  CustomSample = other.CustomSample;
  std::copy(other.CustomSampleCycle.begin(), other.CustomSampleCycle.end(),
            CustomSampleCycle.begin());
  StepItemCount = other.StepItemCount;
  Types = other.Types;
  StepBaseLowest = other.StepBaseLowest;
  StepQuantization = other.StepQuantization;
  Fundamental = other.Fundamental;
  TransformEnable = other.TransformEnable;
  AmplitudeTransformEnable = other.AmplitudeTransformEnable;
  Transform.CopyFrom(other.Transform);
  AmplitudeTransform.CopyFrom(other.AmplitudeTransform);
  Shape = other.Shape;
  Harmonics = other.Harmonics;
  Count = other.Count;
  Seed = other.Seed;
  SamplePosition = other.SamplePosition;
  SampleAveraging = other.SampleAveraging;
  DetectionMode = other.DetectionMode;
  SampleFilePath = other.SampleFilePath;
  SampleAvailable = other.SampleAvailable;
  SampleMagnitudes = other.SampleMagnitudes;
  SamplePhases = other.SamplePhases;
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
