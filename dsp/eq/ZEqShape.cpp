#include "dsp/eq/ZEqShape.h"

#include <algorithm>
#include <cstdint>

#include "core/ZKeywordMap.h"
#include "values/ZValue.h"

namespace {

const char* const kEqShapeTypeNames[kEqShapeTypeCount] = {
    "Peak",     "PeakAnalog", "LowShelf", "HighShelf", "LowPass", "HighPass",
    "LowPass6", "HighPass6",  "BandPass", "Notch",     "AllPass", "AllPass"};

const ZEqShapeKind kEqShapeKind = {kEqShapeTypeNames, &ZEqShape::FindType, 0,
                                   kEqShapeLowShelf,  kEqShapePeak,        kEqShapeHighShelf,
                                   false};

}  // namespace

ZEqShape::ZEqShape() : ZEqShapeBase(kEqShapeKind) {
  std::fill(std::begin(HarmonicItems), std::end(HarmonicItems), true);
  Dynamics.Enabled = false;
  CommitApplied();
}

const char* const* ZEqShape::TypeNames() { return kEqShapeTypeNames; }

const char* ZEqShape::TypeName(int32_t type) {
  return type >= 0 && type < kEqShapeTypeCount ? kEqShapeTypeNames[type] : "";
}

int32_t ZEqShape::FindType(const ZString& name) {
  static const ZNameTable<kEqShapeTypeCount> table(kEqShapeTypeNames);
  return table.Find(name);
}

void ZEqShape::Store(const ZStoreContext& context) {
  StoreKeys(context, Own(), kEqShapeKind);
  if (!context.IsStoring()) CommitApplied();
}

void ZEqShape::ResetToDefaults() noexcept {
  ResetFields(Own(), kEqShapeKind);
  CommitApplied();
}

void ZEqShape::LayOut(int32_t j, int32_t n, double lowerX, double upperX) {
  ZEqShapeBase::LayOut(Own(), kEqShapeKind, j, n, lowerX, upperX);
}
