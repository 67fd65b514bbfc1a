#include "dsp/eq/ZEqShape.h"

#include <algorithm>
#include <cmath>

#include "core/ZKeywordMap.h"
#include "core/ZVariant.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/parameters/ZParameterStore.h"
#include "plugin/parameters/ZValue.h"

namespace {

const char* const kEqShapeTypeNames[kEqShapeTypeCount] = {
    "Peak",     "PeakAnalog", "LowShelf", "HighShelf", "LowPass", "HighPass",
    "LowPass6", "HighPass6",  "BandPass", "Notch",     "AllPass", "AllPass"};

ZString EqShapeItemKey(int32_t index) {
  ZString key("Item");
  key.Append(ZString::FromInteger(index, 10, 0, u'0'));
  return key;
}

// A stored switch reads as on unless its text is empty or starts with '0'.
bool EqShapeSwitchText(const ZString& text) { return !text.IsEmpty() && text[0] != u'0'; }

}  // namespace

ZEqShape::ZEqShape() {
  std::fill(std::begin(HarmonicItems), std::end(HarmonicItems), true);
  Dynamics.Reset(kDefaultWidth);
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

double ZEqShape::WidthOfQ(double q) noexcept {
  // Why the clamp comes first: above q 40 the fourth power of a negative base turns the
  // narrowest band into the widest.
  q = std::clamp(q, 0.05, 20.0);
  const double root = q * 0.050125313283208024 - 1.0025062656641606;
  return std::clamp(root * root * root * root, 0.0, 1.0);
}

void ZEqShape::CommitApplied() noexcept {
  AppliedX = X;
  AppliedY = Y;
  AppliedWidth = Width;
  AppliedDynamicGain = Dynamics.Depth;
}

void ZEqShape::CopyFrom(const ZEqShape& other) {
  Selected = other.Selected;
  X = other.X;
  Y = other.Y;
  Enabled = other.Enabled;
  Width = other.Width;
  Type = other.Type;
  Order = other.Order;
  ChannelL = other.ChannelL;
  ChannelR = other.ChannelR;
  Mute = other.Mute;
  AppliedX = other.AppliedX;
  AppliedY = other.AppliedY;
  AppliedWidth = other.AppliedWidth;
  AppliedDynamicGain = other.AppliedDynamicGain;
  HarmonicsDepth = other.HarmonicsDepth;
  HarmonicsMaxCount = other.HarmonicsMaxCount;
  HarmonicsSemitones = other.HarmonicsSemitones;
  std::copy(std::begin(other.HarmonicItems), std::end(other.HarmonicItems), HarmonicItems);
  HarmonicsLinear = other.HarmonicsLinear;
  Dynamics.CopyFrom(other.Dynamics);
}

void ZEqShape::Store(const ZStoreContext& context) {
  using detail::StoreFlag;
  using detail::StoreReal;
  StorePoint(context, X, Y, Enabled);
  StoreWidth(context, Width);
  static const ZXMLKey kTypeKey("type");
  detail::StoreChoice(context, kTypeKey, Type, kEqShapePeak, kEqShapeTypeNames, &ZEqShape::FindType);
  detail::StoreInteger(context, ZString("Order"), Order, 0);
  StoreReal(context, ZString("Harmonics.Depth"), HarmonicsDepth, 0.0);
  detail::StoreInteger(context, ZString("Harmonics.MaxCount"), HarmonicsMaxCount, 16);
  StoreReal(context, ZString("Harmonics.Semitones"), HarmonicsSemitones, 12.0);
  StoreFlag(context, ZString("Harmonics.Linear"), HarmonicsLinear, false);
  StoreFlag(context, ZString("L"), ChannelL, true);
  StoreFlag(context, ZString("R"), ChannelR, true);
  StoreFlag(context, ZString("Mute"), Mute, false);
  StoreHarmonicItems(context, HarmonicItems);
  if (!context.IsStoring()) CommitApplied();
}

void ZEqShape::StorePoint(const ZStoreContext& context, double& x, double& y, bool& enabled) {
  detail::StoreReal(context, ZString("X"), x, 0.0);
  detail::StoreReal(context, ZString("Y"), y, 0.0);
  detail::StoreFlag(context, ZString("Enabled"), enabled, true);
}

void ZEqShape::StoreWidth(const ZStoreContext& context, double& width) {
  static const ZXMLKey key("q");
  if (!context.IsStoring()) {
    width = context.item->HasAttribute(key) ? WidthOfQ(context.item->GetAttribute().GetDouble())
                                            : kDefaultWidth;
    return;
  }
  const double a = 19.95 * std::sqrt(std::sqrt(width));
  if (std::fabs(19.292893218813454 - a) <= 1e-5) return;
  // The two mappings are not exact inverses: of the neighbours of 20 - a, the one that reads
  // back as the width is written, so that a load and a store give the same document again.
  double stored = 20.0 - a;
  double up = stored;
  double down = stored;
  for (int32_t k = 0; k < 64 && WidthOfQ(stored) != width; ++k) {
    up = std::nextafter(up, 100.0);
    down = std::nextafter(down, -100.0);
    if (WidthOfQ(up) == width) {
      stored = up;
    } else if (WidthOfQ(down) == width) {
      stored = down;
    }
  }
  context.item->SetAttribute(key, ZVariant(stored));
}

void ZEqShape::StoreHarmonicItems(const ZStoreContext& context, bool (&items)[kHarmonicCount]) {
  const ZString name("Harmonics");
  if (context.IsStoring()) {
    ZXMLItem* item = context.item->GetOrAddSubItem(name);
    for (int32_t i = 0; i < kHarmonicCount; ++i) {
      if (!items[i]) item->SetAttribute(ZXMLKey(EqShapeItemKey(i)), ZVariant(static_cast<int8_t>(0)));
    }
    // All switches on: no element is left behind.
    if (item->Attributes().Count() == 0 && item->SubItemCount() == 0)
      context.item->RemoveSubItem(item, false);
    return;
  }
  ZXMLItem* item = context.item->FindSubItem(name);
  if (item == nullptr) return;
  static const ZXMLKey kValue("value");
  for (int32_t i = 0; i < kHarmonicCount; ++i) {
    const ZString key = EqShapeItemKey(i);
    if (const ZXMLItem* sub = item->FindSubItem(key)) {
      items[i] = EqShapeSwitchText(sub->GetRequiredAttribute(kValue).ToString());
    } else if (item->HasAttribute(ZXMLKey(key))) {
      items[i] = EqShapeSwitchText(item->GetAttribute().ToString());
    } else {
      items[i] = true;
    }
  }
}
