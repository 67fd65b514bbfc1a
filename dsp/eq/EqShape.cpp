#include "dsp/eq/EqShape.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZKeywordMap.h"
#include "core/ZVariant.h"
#include "dsp/dynamics/ZSettingFields.h"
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

ZString EqHarmonicKey(int32_t index) {
  ZString key("Item");
  key.Append(ZString::FromInteger(index, 10, 0, u'0'));
  return key;
}

// A stored switch reads as on unless its text is empty or starts with '0'.
bool EqSwitchText(const ZString& text) { return !text.IsEmpty() && text[0] != u'0'; }

}  // namespace

EqShape::EqShape() {
  std::fill(std::begin(HarmonicEnabled), std::end(HarmonicEnabled), true);
  Dynamics.Reset(kDefaultQ);
  CommitApplied();
}

const char* EqShape::TypeName(int32_t type) {
  return type >= 0 && type < kEqBandTypeCount ? kEqBandTypes[type] : "";
}

double EqShape::PositionOfQ(double q) noexcept {
  // Why the clamp comes first: above q 40 the fourth power of a negative base turns the
  // narrowest band into the widest.
  q = std::clamp(q, 0.05, 20.0);
  const double root = q * 0.050125313283208024 - 1.0025062656641606;
  return std::max(0.0, std::min(1.0, root * root * root * root));
}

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
  StoreReal(context, ZString("X"), X, 0.0);
  StoreReal(context, ZString("Y"), Y, 0.0);
  StoreFlag(context, ZString("Enabled"), Enabled, true);
  StoreQ(context);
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
  StoreHarmonicSwitches(context);
  Dynamics.Store(context, kDefaultQ);
}

void EqShape::StoreQ(const ZStoreContext& context) {
  static const ZXMLKey key("q");
  if (context.IsStoring()) {
    const double a = 19.95 * std::sqrt(std::sqrt(Q));
    if (std::fabs(19.292893218813454 - a) > 1e-5) {
      // The two mappings are not exact inverses: of the neighbours of 20 - a, the one that
      // reads back as Q is written, so that a load and a store give the same document again.
      double stored = 20.0 - a;
      double up = stored;
      double down = stored;
      for (int32_t k = 0; k < 64 && PositionOfQ(stored) != Q; ++k) {
        up = std::nextafter(up, 100.0);
        down = std::nextafter(down, -100.0);
        if (PositionOfQ(up) == Q) {
          stored = up;
        } else if (PositionOfQ(down) == Q) {
          stored = down;
        }
      }
      context.item->SetAttribute(key, ZVariant(stored));
    }
    return;
  }
  Q = context.item->HasAttribute(key) ? PositionOfQ(context.item->GetAttribute().GetDouble())
                                      : kDefaultQ;
}

void EqShape::StoreHarmonicSwitches(const ZStoreContext& context) {
  const ZString name("Harmonics");
  if (context.IsStoring()) {
    ZXMLItem* item = context.item->GetOrAddSubItem(name);
    for (int32_t i = 0; i < kHarmonicCount; ++i) {
      if (!HarmonicEnabled[i]) {
        item->SetAttribute(ZXMLKey(EqHarmonicKey(i)), ZVariant(static_cast<int8_t>(0)));
      }
    }
    // All switches on: no element is left behind.
    if (item->Attributes().Count() == 0 && item->SubItemCount() == 0) {
      context.item->RemoveSubItem(item, false);
    }
    return;
  }
  ZXMLItem* item = context.item->FindSubItem(name);
  if (item == nullptr) return;
  static const ZXMLKey kValue("value");
  for (int32_t i = 0; i < kHarmonicCount; ++i) {
    const ZString key = EqHarmonicKey(i);
    if (const ZXMLItem* sub = item->FindSubItem(key)) {
      HarmonicEnabled[i] = EqSwitchText(sub->GetRequiredAttribute(kValue).ToString());
    } else if (item->HasAttribute(ZXMLKey(key))) {
      HarmonicEnabled[i] = EqSwitchText(item->GetAttribute().ToString());
    } else {
      HarmonicEnabled[i] = true;
    }
  }
}
