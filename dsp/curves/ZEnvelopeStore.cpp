// The envelope's document form: editor settings, the ranges when the envelope keeps its own, and
// one "Point" sub-item per point with only the attributes that differ from their defaults. The
// most common envelope, a straight line between two of the levels MinY, middle and MaxY, is kept
// as the one attribute "ENVPRESET".

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/ZLockable.h"
#include "core/ZVariant.h"
#include "dsp/curves/ZEnvelope.h"
#include "io/ZXMLItem.h"
#include "values/ZValueStore.h"

namespace {

constexpr double kSameLevel = 1e-8;
constexpr double kStoreTolerance = 1e-10;
const char* const kSmoothingTypeNames[] = {"Mode 1", "Mode 2"};
// Preparations a load takes at most to settle.
constexpr int32_t kSettlePasses = 4;

ZStoreContext Child(const ZStoreContext& context, ZXMLItem* item) {
  return ZStoreContext{static_cast<uint8_t>(context.flags & 0x03), item};
}

bool SameName(const ZString& text, const char* name) {
  return text.CompareNoCase(0, ZString::FromCString(name), 0, INT_MAX) == 0;
}

// The level code of y: 0 MinY, 2 MaxY, 1 the middle; -1 for any other level.
int32_t LevelCode(double y, double minY, double maxY) {
  if (std::fabs(y - minY) < kSameLevel) return 0;
  if (std::fabs(y - maxY) < kSameLevel) return 2;
  if (std::fabs(y - (minY + maxY) * 0.5) < kSameLevel) return 1;
  return -1;
}

double Level(int32_t code, double minY, double maxY) {
  if (code == 0) return minY;
  if (code == 2) return maxY;
  return (minY + maxY) * 0.5;
}

bool Small(double v) { return std::fabs(v) < kStoreTolerance; }

// Reads a stored range end, keeping the current one when the key is missing.
double StoredEnd(const ZStoreContext& context, const char* key, double current) {
  const ZVariant* stored = detail::FindAttribute(context, ZString::FromCString(key));
  return stored != nullptr ? stored->GetDouble() : current;
}

// Maps v from [from0, from1] onto [to0, to1]; a stored range without width maps nothing.
void Rescale(double& v, double from0, double from1, double to0, double to1) {
  if (std::fabs(from1 - from0) < kStoreTolerance) return;
  v = (v - from0) * (to1 - to0) / (from1 - from0) + to0;
}

// The order, positions and flags of the points, which is all a preparation changes.
uint64_t PointLayout(const ZEnvelope& envelope) {
  uint64_t h = 0;
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i) {
    const ZControlPoint& point = envelope.GetPoint(i);
    h = h * 0x100000001B3ull ^ std::bit_cast<uint64_t>(point.x);
    h = h * 0x100000001B3ull ^ std::bit_cast<uint64_t>(point.y);
    h = h * 0x100000001B3ull ^ point.flags;
  }
  return h;
}

// Removes each point that directly follows its twin: the same position to 1e-10 and the same
// hold. Points bound to parameters keep their indices, so they stay.
void RemoveFollowingDuplicates(ZEnvelope& envelope) {
  if (envelope.HasFlag(ZEnvelope::kBoundToParameters)) return;
  constexpr uint8_t kHeld = ZControlPoint::kXFixed | ZControlPoint::kYFixed;
  for (int32_t i = 0; i + 1 < envelope.GetPointCount(); ++i) {
    const ZControlPoint& point = envelope.GetPoint(i);
    for (;;) {
      if (i + 1 >= envelope.GetPointCount()) break;
      const ZControlPoint& next = envelope.GetPoint(i + 1);
      if (std::fabs(next.x - point.x) > kStoreTolerance ||
          std::fabs(next.y - point.y) > kStoreTolerance ||
          ((next.flags ^ point.flags) & kHeld) != 0)
        break;
      envelope.RemovePoint(i + 1, true);
    }
  }
}

}  // namespace

void ZControlPoint::Store(const ZStoreContext& context) {
  const bool storing = context.IsStoring();
  detail::StoreReal(context, ZString("x"), x, 0.0);
  detail::StoreReal(context, ZString("y"), y, 0.0);
  detail::StoreReal(context, ZString("c"), curvature, 0.0);
  detail::StoreReal(context, ZString("cx"), curvatureX, 0.0);
  if (!storing) {
    curvature = std::clamp(curvature, -1.0, 1.0);
    curvatureX = std::clamp(curvatureX, -1.0, 1.0);
  }
  const int32_t defaultType = std::fabs(curvature) >= kStoreTolerance ? kMode3 : kMode2;
  if (storing) {
    if (type != defaultType)
      detail::SetAttribute(context, ZString("Type"), ZVariant(ZString::FromCString(TypeName(type))));
    detail::SetAttribute(context, ZString("FlagsB"), ZVariant(static_cast<int8_t>(flags)));
    if (smoothingType != 0)
      detail::SetAttribute(context, ZString("SmoothingType"),
                           ZVariant(ZString::FromCString(kSmoothingTypeNames[smoothingType == 1])));
  } else {
    type = defaultType;
    if (const ZVariant* stored = detail::FindAttribute(context, ZString("Type"))) {
      const ZString name = stored->ToString();
      type = kMode2;
      for (int32_t t = 0; t < kTypeCount; ++t) {
        if (SameName(name, TypeName(t))) type = t;
      }
    }
    if (const ZVariant* stored = detail::FindAttribute(context, ZString("FlagsB"))) {
      flags = static_cast<uint8_t>(stored->GetInt() & 0xFF);
    } else if (const ZVariant* older = detail::FindAttribute(context, ZString("Flags"))) {
      flags = static_cast<uint8_t>((older->GetInt() & 0xFF) | kIntegralCurvature);
    } else {
      const ZVariant* oldest = detail::FindAttribute(context, ZString("fixed"));
      const int32_t fixed = oldest != nullptr ? oldest->GetInt16() : 0;
      flags = static_cast<uint8_t>((fixed & 0xFF) | kLockSides | kProportional);
    }
    smoothingType = 0;
    if (const ZVariant* stored = detail::FindAttribute(context, ZString("SmoothingType")))
      smoothingType = SameName(stored->ToString(), kSmoothingTypeNames[1]) ? 1 : 0;
  }
  detail::StoreReal(context, ZString("SmoothX1"), smoothX1, 0.0);
  if (Is(kLockSides))
    smoothX2 = smoothX1;
  else
    detail::StoreReal(context, ZString("SmoothX2"), smoothX2, 0.0);
}

void ZEnvelope::StorePoints(const ZStoreContext& context, const ZString& key, bool clear) {
  if (context.IsStoring()) {
    for (auto& point : points_) point->Store(Child(context, context.item->AddSubItem(key)));
    return;
  }
  if (clear) RemoveAllPoints();
  ZXMLSubItemIterator items;
  items.Begin(*context.item, key);
  while (items.Next()) {
    auto point = std::make_unique<ZControlPoint>();
    point->Store(Child(context, items.Current()));
    if (points_.size() == points_.capacity())
      Reserve(static_cast<int32_t>(std::max<size_t>(8, 2 * points_.capacity())));
    points_.push_back(std::move(point));
  }
}

void ZEnvelope::Store(const ZStoreContext& context, bool update) {
  if (context.item == nullptr) return;
  const bool storing = context.IsStoring();
  ZLockGuard guard = ZLockGuard::FromPointer(lock_, true, !storing);
  detail::StoreFlag(context, ZString("Assignable"), Assignable, true);
  const ZString preset("ENVPRESET");
  if (storing) {
    if (const int32_t code = LinePresetCode(); code >= 0) {
      detail::SetAttribute(context, preset, ZVariant(code));
      return;
    }
  } else if (const ZVariant* stored = detail::FindAttribute(context, preset)) {
    const int32_t code = stored->GetInt();
    RemoveAllPoints();
    BumpRevision();
    SetLine(Level(code & 3, MinY, MaxY), Level((code >> 2) & 3, MinY, MaxY));
    OverrideUnitsX = 0;
    OverrideUnitsY = 0;
    SnapToGridX = false;
    SnapToGridY = false;
    DrawingMode = false;
    FinishLoad(update);
    return;
  }
  detail::StoreFlag(context, ZString("DrawingMode"), DrawingMode, false);
  detail::StoreFlag(context, ZString("SnapToGridX"), SnapToGridX, false);
  detail::StoreFlag(context, ZString("SnapToGridY"), SnapToGridY, false);
  detail::StoreInteger(context, ZString("OverrideUnitsX"), OverrideUnitsX, 0);
  detail::StoreInteger(context, ZString("OverrideUnitsY"), OverrideUnitsY, 0);
  if (HasFlag(kOwnRanges)) {
    detail::StoreReal(context, ZString("MinX"), MinX, 0.0);
    detail::StoreReal(context, ZString("MinY"), MinY, 0.0);
    detail::StoreReal(context, ZString("MaxX"), MaxX, 1.0);
    detail::StoreReal(context, ZString("MaxY"), MaxY, 1.0);
  }
  StorePoints(context, ZString("Point"), true);
  if (storing) return;
  // A preset made for other ranges lands on this envelope's ranges.
  if (!HasFlag(kOwnRanges) && (context.item->Root().GetFlags() & ZXMLItem::kFlagPreset) != 0) {
    const double minX = StoredEnd(context, "MinX", MinX);
    const double maxX = StoredEnd(context, "MaxX", MaxX);
    const double minY = StoredEnd(context, "MinY", MinY);
    const double maxY = StoredEnd(context, "MaxY", MaxY);
    for (auto& point : points_) {
      Rescale(point->x, minX, maxX, MinX, MaxX);
      Rescale(point->y, minY, maxY, MinY, MaxY);
    }
  }
  FinishLoad(update);
}

int32_t ZEnvelope::LinePresetCode() const {
  if (HasFlag(kOwnRanges) || GetPointCount() != 2 || DrawingMode || SnapToGridX || SnapToGridY ||
      OverrideUnitsX != 0 || OverrideUnitsY != 0)
    return -1;
  const ZControlPoint& first = GetPoint(0);
  const ZControlPoint& second = GetPoint(1);
  constexpr uint8_t kFirstFlags = ZControlPoint::kProportional | ZControlPoint::kIntegralCurvature;
  if (std::fabs(first.x - MinX) >= kSameLevel || std::fabs(second.x - MaxX) >= kSameLevel ||
      !Small(first.curvatureX) || !Small(first.curvature) || !Small(first.smoothX1) ||
      !Small(first.smoothX2) || first.type != ZControlPoint::kMode2 || first.smoothingType != 0 ||
      (first.flags & kFirstFlags) != kFirstFlags || !Small(second.smoothX1) ||
      !Small(second.smoothX2) || second.smoothingType != 0 ||
      !second.Is(ZControlPoint::kProportional))
    return -1;
  const int32_t start = LevelCode(first.y, MinY, MaxY);
  const int32_t end = LevelCode(second.y, MinY, MaxY);
  if (start < 0 || end < 0) return -1;
  return start | (end << 2);
}

void ZEnvelope::FinishLoad(bool update) {
  if (update) Update();
  RemoveFollowingDuplicates(*this);
  // The preparation pulls movable points level with their neighbours before it sorts held
  // points that came out of order, so a movable point may end level with a held one it then
  // follows. Prepared again until nothing moves, the envelope loads back as itself.
  for (int32_t pass = 1; update && pass < kSettlePasses; ++pass) {
    const uint64_t before = PointLayout(*this);
    Update();
    RemoveFollowingDuplicates(*this);
    if (PointLayout(*this) == before) break;
  }
  BumpRevision();
}
