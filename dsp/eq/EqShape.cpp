#include "dsp/eq/EqShape.h"

#include <algorithm>
#include <memory>

#include "core/ZKeywordMap.h"
#include "values/ZValue.h"

namespace {

const char* const kEqBandTypes[kEqBandTypeCount] = {
    "Peak",        "PeakAnalog", "BandShelfHO", "BandShelfOrderHO", "LowShelfHO",
    "HighShelfHO", "LowShelf",   "HighShelf",   "LowSlope",         "HighSlope",
    "BandPass",    "Notch",      "LowPass",     "HighPass",         "AllPass"};

int32_t FindEqBandType(const ZString& text) {
  static const ZNameTable<kEqBandTypeCount> table(kEqBandTypes);
  return table.Find(text);
}

const ZEqShapeKind kEqBandKind = {kEqBandTypes,      FindEqBandType, 5,   kEqBandLowShelfHO,
                                  kEqBandPeak,       kEqBandHighShelfHO, true};

}  // namespace

EqShape::EqShape() : ZEqShapeBase(kEqBandKind) {
  std::fill(std::begin(HarmonicEnabled), std::end(HarmonicEnabled), true);
  CommitApplied();
}

const char* EqShape::TypeName(int32_t type) {
  return type >= 0 && type < kEqBandTypeCount ? kEqBandTypes[type] : "";
}

void EqShape::ResetToDefaults() {
  ResetFields(Own(), kEqBandKind);
  // The link grid keeps the owner's channel count.
  const int32_t grid = Dynamics.LinkGrid.RowCount();
  Dynamics.Reset(kDefaultQ);
  if (grid > 2) {
    Dynamics.LinkGrid.Resize(grid, grid);
    Dynamics.LinkGrid.Fill(1.0f);
  }
  CommitApplied();
}

void EqShape::Store(const ZStoreContext& context) {
  if (context.IsStoring()) {
    Transfer(context);
    return;
  }
  const auto loaded = std::make_unique<EqShape>();
  loaded->CopyFrom(*this);
  loaded->Transfer(context);
  loaded->CommitApplied();
  CopyFrom(*loaded);
}

void EqShape::Transfer(const ZStoreContext& context) {
  StoreKeys(context, Own(), kEqBandKind);
  Dynamics.Store(context, kDefaultQ);
}

void EqShape::LayOut(int32_t j, int32_t n, double lowerX, double upperX) {
  ZEqShapeBase::LayOut(Own(), kEqBandKind, j, n, lowerX, upperX);
}
