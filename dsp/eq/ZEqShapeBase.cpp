#include "dsp/eq/ZEqShapeBase.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "core/ZVariant.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"
#include "values/ZValueStore.h"

namespace {

ZString EqShapeItemKey(int32_t index) {
  ZString key("Item");
  key.Append(ZString::FromInteger(index, 10, 0, u'0'));
  return key;
}

// A stored switch reads as on unless its text is empty or starts with '0'.
bool EqShapeSwitchText(const ZString& text) { return !text.IsEmpty() && text[0] != u'0'; }

// The smallest Q in 0.05..20 whose width is at most width (widths fall as Q rises).
double EqShapeLowestQ(double width) {
  uint64_t lo = std::bit_cast<uint64_t>(0.05);
  uint64_t hi = std::bit_cast<uint64_t>(20.0);
  while (lo < hi) {
    const uint64_t mid = lo + (hi - lo) / 2;
    if (ZEqShapeBase::WidthOfQ(std::bit_cast<double>(mid)) <= width) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return std::bit_cast<double>(lo);
}

// The Q written for a width: of the Qs that read back as the width, the one with the fewest
// significant digits nearest the formula's q (a typed 1 stores as 1 again). Many Qs share a width
// and the formulas are not exact inverses, so a width no Q reads back as is first moved to the
// one its formula's q gives; a stored document then loads and stores again to the same bytes.
double EqShapeStoredQ(double width, double q) {
  q = std::clamp(q, 0.05, 20.0);
  if (ZEqShapeBase::WidthOfQ(EqShapeLowestQ(width)) != width) {
    width = ZEqShapeBase::WidthOfQ(q);
    q = std::clamp(20.0 - 19.95 * std::sqrt(std::sqrt(width)), 0.05, 20.0);
  }
  const double lowest = EqShapeLowestQ(width);
  // The highest Q of the width: one below the lowest Q of any smaller width.
  const double next = std::nextafter(width, -1.0);
  const double highest =
      width <= 0.0 ? 20.0 : std::nextafter(EqShapeLowestQ(next), 0.0);
  const double top = std::max(lowest, highest);
  for (int digits = 1; digits <= 17; ++digits) {
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof(text), q, std::chars_format::general, digits);
    double rounded = 0.0;
    std::from_chars(text, written.ptr, rounded);
    if (rounded >= lowest && rounded <= top) return rounded;
  }
  return std::clamp(q, lowest, top);
}

}  // namespace

ZEqShapeBase::ZEqShapeBase(const ZEqShapeKind& kind) : Order(kind.defaultOrder) {
  Dynamics.Reset(kDefaultWidth);
}

ZEqShapeBase& ZEqShapeBase::operator=(const ZEqShapeBase& other) {
  Selected = other.Selected;
  X = other.X;
  Y = other.Y;
  Enabled = other.Enabled;
  Type = other.Type;
  Order = other.Order;
  Mute = other.Mute;
  AppliedX = other.AppliedX;
  AppliedY = other.AppliedY;
  HarmonicsDepth = other.HarmonicsDepth;
  HarmonicsMaxCount = other.HarmonicsMaxCount;
  HarmonicsSemitones = other.HarmonicsSemitones;
  HarmonicsLinear = other.HarmonicsLinear;
  Dynamics.CopyFrom(other.Dynamics);
  return *this;
}

double ZEqShapeBase::WidthOfQ(double q) noexcept {
  // Why the clamp comes first: above q 40 the fourth power of a negative base turns the
  // narrowest band into the widest.
  q = std::clamp(q, 0.05, 20.0);
  const double root = q * 0.050125313283208024 - 1.0025062656641606;
  return std::clamp(root * root * root * root, 0.0, 1.0);
}

void ZEqShapeBase::ResetFields(const OwnFields& own, const ZEqShapeKind& kind) noexcept {
  own.width = kDefaultWidth;
  Type = 0;
  Order = kind.defaultOrder;
  HarmonicsDepth = 0.0;
  HarmonicsMaxCount = kHarmonicCount;
  HarmonicsSemitones = 12.0;
  HarmonicsLinear = false;
  std::fill(std::begin(own.harmonics), std::end(own.harmonics), true);
  own.left = true;
  own.right = true;
  Mute = false;
}

void ZEqShapeBase::CommitApplied(const OwnFields& own) noexcept {
  AppliedX = X;
  AppliedY = Y;
  own.appliedWidth = own.width;
  own.appliedDepth = Dynamics.Depth;
}

void ZEqShapeBase::StoreKeys(const ZStoreContext& context, const OwnFields& own,
                             const ZEqShapeKind& kind) {
  using detail::StoreFlag;
  using detail::StoreReal;
  StorePoint(context, X, Y, Enabled);
  StoreWidth(context, own.width);
  static const ZXMLKey kTypeKey("type");
  detail::StoreChoice(context, kTypeKey, Type, 0, kind.typeNames, kind.findType);
  detail::StoreInteger(context, ZString("Order"), Order, kind.defaultOrder);
  StoreReal(context, ZString("Harmonics.Depth"), HarmonicsDepth, 0.0);
  detail::StoreInteger(context, ZString("Harmonics.MaxCount"), HarmonicsMaxCount, kHarmonicCount);
  StoreReal(context, ZString("Harmonics.Semitones"), HarmonicsSemitones, 12.0);
  StoreFlag(context, ZString("Harmonics.Linear"), HarmonicsLinear, false);
  StoreFlag(context, ZString("L"), own.left, true);
  StoreFlag(context, ZString("R"), own.right, true);
  StoreFlag(context, ZString("Mute"), Mute, false);
  StoreHarmonicItems(context, own.harmonics);
}

void ZEqShapeBase::LayOut(const OwnFields& own, const ZEqShapeKind& kind, int32_t j, int32_t n,
                          double lowerX, double upperX) {
  if (n == 3) {
    struct Point {
      double x, y;
      int32_t type;
    };
    constexpr double kLowShelfX = 2.3010299956639813;  // log10 200
    const Point three[3] = {{kLowShelfX, -3.0, kind.lowShelf},
                            {kLowShelfX * 0.5 + 2.0, 3.0, kind.peak},
                            {4.0, -3.0, kind.highShelf}};
    X = three[j].x;
    Y = three[j].y;
    Type = three[j].type;
    own.width = 0.9;
    Enabled = false;
    return;
  }
  own.width = kDefaultWidth;
  // One record alone is the last one, a high shelf.
  Type = j == n - 1 ? kind.highShelf : j == 0 ? kind.lowShelf : kind.peak;
  Order = kind.defaultOrder;
  HarmonicsDepth = 0.0;
  HarmonicsMaxCount = kHarmonicCount;
  HarmonicsSemitones = 12.0;
  std::fill(std::begin(own.harmonics), std::end(own.harmonics), true);
  HarmonicsLinear = false;
  own.left = own.right = true;
  Mute = false;
  if (kind.layoutResetsDynamics) Dynamics.Reset(kDefaultWidth);
  Y = 0.0;
  X = lowerX + (upperX - lowerX) * (j + 1) / (n + 1);
  Enabled = j == n / 2;
}

void ZEqShapeBase::StorePoint(const ZStoreContext& context, double& x, double& y, bool& enabled) {
  detail::StoreReal(context, ZString("X"), x, 0.0);
  detail::StoreReal(context, ZString("Y"), y, 0.0);
  detail::StoreFlag(context, ZString("Enabled"), enabled, true);
}

void ZEqShapeBase::StoreWidth(const ZStoreContext& context, double& width) {
  static const ZXMLKey key("q");
  if (!context.IsStoring()) {
    width = context.item->HasAttribute(key) ? WidthOfQ(context.item->GetAttribute().GetDouble())
                                            : kDefaultWidth;
    return;
  }
  const double a = 19.95 * std::sqrt(std::sqrt(width));
  if (std::fabs(19.292893218813454 - a) <= 1e-5) return;
  context.item->SetAttribute(key, ZVariant(EqShapeStoredQ(width, 20.0 - a)));
}

void ZEqShapeBase::StoreHarmonicItems(const ZStoreContext& context,
                                      bool (&items)[kHarmonicCount]) {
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
