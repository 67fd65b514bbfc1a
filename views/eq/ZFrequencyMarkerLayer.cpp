#include "views/eq/ZFrequencyMarkerLayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/ZValueTexts.h"
#include "views/eq/EqCurvePaint.h"

double ZFrequencyMarkerLayer::ValueToPosition(double value) noexcept {
  return std::clamp((value - kEqAxisMinX) / 3.0, 0.0, 1.0);
}

double ZFrequencyMarkerLayer::PositionToValue(double position) noexcept {
  return std::clamp(position * 3.0 + kEqAxisMinX, kEqAxisMinX, kEqAxisMaxX);
}

ZString ZFrequencyMarkerLayer::ValueToText(double value) {
  return FormatFrequency(std::exp(value * std::numbers::ln10));
}
