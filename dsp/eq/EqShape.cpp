#include "dsp/eq/EqShape.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZKeywordMap.h"
#include "core/ZVariant.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "dsp/eq/ZEqShape.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/parameters/ZParameterStore.h"
#include "plugin/parameters/ZValue.h"

namespace {

const char* const kEqBandTypes[kEqBandTypeCount] = {
    "Peak",        "PeakAnalog", "BandShelfHO", "BandShelfOrderHO", "LowShelfHO",
    "HighShelfHO", "LowShelf",   "HighShelf",   "LowSlope",         "HighSlope",
    "BandPass",    "Notch",      "LowPass",     "HighPass",         "AllPass"};

int32_t FindEqBandType(const ZString& text) {
  static const ZNameTable<kEqBandTypeCount> table(kEqBandTypes);
  return table.Find(text);
}

}  // namespace

EqShape::EqShape() {
  std::fill(std::begin(HarmonicEnabled), std::end(HarmonicEnabled), true);
  Dynamics.Reset(kDefaultQ);
  CommitApplied();
}

const char* EqShape::TypeName(int32_t type) {
  return type >= 0 && type < kEqBandTypeCount ? kEqBandTypes[type] : "";
}

double EqShape::PositionOfQ(double q) noexcept { return ZEqShape::WidthOfQ(q); }

void EqShape::CommitApplied() noexcept {
  AppliedX = X;
  AppliedY = Y;
  AppliedQ = Q;
  AppliedDepth = Dynamics.Depth;
}

void EqShape::CopyFrom(const EqShape& other) {
  Selected = other.Selected;
  X = other.X;
  Y = other.Y;
  Enabled = other.Enabled;
  Q = other.Q;
  Type = other.Type;
  Order = other.Order;
  Left = other.Left;
  Right = other.Right;
  OwnerBand = other.OwnerBand;
  Mute = other.Mute;
  AppliedX = other.AppliedX;
  AppliedY = other.AppliedY;
  AppliedQ = other.AppliedQ;
  AppliedDepth = other.AppliedDepth;
  HarmonicsDepth = other.HarmonicsDepth;
  HarmonicsMaxCount = other.HarmonicsMaxCount;
  HarmonicsSemitones = other.HarmonicsSemitones;
  std::copy(std::begin(other.HarmonicEnabled), std::end(other.HarmonicEnabled), HarmonicEnabled);
  HarmonicsLinear = other.HarmonicsLinear;
  Dynamics.CopyFrom(other.Dynamics);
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
  using detail::StoreFlag;
  using detail::StoreReal;
  ZEqShape::StorePoint(context, X, Y, Enabled);
  ZEqShape::StoreWidth(context, Q);
  static const ZXMLKey kTypeKey("type");
  detail::StoreChoice(context, kTypeKey, Type, kEqBandPeak, kEqBandTypes, FindEqBandType);
  detail::StoreInteger(context, ZString("Order"), Order, 5);
  StoreReal(context, ZString("Harmonics.Depth"), HarmonicsDepth, 0.0);
  detail::StoreInteger(context, ZString("Harmonics.MaxCount"), HarmonicsMaxCount, 16);
  StoreReal(context, ZString("Harmonics.Semitones"), HarmonicsSemitones, 12.0);
  StoreFlag(context, ZString("Harmonics.Linear"), HarmonicsLinear, false);
  StoreFlag(context, ZString("L"), Left, true);
  StoreFlag(context, ZString("R"), Right, true);
  StoreFlag(context, ZString("Mute"), Mute, false);
  ZEqShape::StoreHarmonicItems(context, HarmonicEnabled);
  Dynamics.Store(context, kDefaultQ);
}
