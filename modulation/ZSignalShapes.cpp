#include "modulation/ZSignalShapes.h"

namespace {

constexpr const char* kSignalShapeNames[ZSignalShapes::kNameCount] = {
    "Exponential", "Triangle", "Sine power 8", "Sine power 4", "Sine square", "Sine",
    "Harmonics", "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root",
    "Rectangle", "Rect-saw", "Saw", "Noise", "Mess",
    "Default", "Linear up", "Linear down", "Sqr up", "Sqr down", "4th up", "4th down",
    "SqrRoot up", "SqrRoot down", "1/4th up", "1/4th down", "Sine up", "Sine down",
    "Step left smooth", "Step right smooth", "Step left", "Step right", "Saw", "Saw down",
    "Sine saw", "Sine saw down", "Wobble 1", "Wobble 2", "Wobble 3", "Wobble 4", "Wobble 1",
    "Wobble 2", "Wobble 3", "Wobble 4", "Wobble 1 mirror", "Wobble 2 mirror", "Wobble 3 mirror",
    "Wobble 4 mirror", "Wobble 1 mirror", "Wobble 2 mirror", "Wobble 3 mirror",
    "Wobble 4 mirror"};

}  // namespace

const ZSignalShapes& ZSignalShapes::Get() {
  static constexpr ZSignalShapes shapes;
  return shapes;
}

const char* ZSignalShapes::GetName(int32_t index) { return kSignalShapeNames[index]; }
