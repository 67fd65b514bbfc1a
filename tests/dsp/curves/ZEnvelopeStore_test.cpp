#include <gtest/gtest.h>

#include <vector>


#include "core/ZVariant.h"
#include "dsp/curves/ZEnvelope.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tests/plugin/containers/ZStoredDocuments.h"
#include "tests/values/ZStoreContexts.h"
#include "values/ZValue.h"

namespace {

ZString Text(const ZXMLItem& item, const char* key) {
  return item.GetAttributeText(ZXMLKey(key), ZString("(none)"));
}

int32_t AttributeCount(const ZXMLItem& item) { return item.Attributes().Count(); }

ZXMLItem* AddPoint(ZXMLItem& item) { return item.AddSubItem(ZString("Point")); }

void Set(ZXMLItem* item, const char* key, const ZVariant& value) {
  item->SetAttribute(ZXMLKey(key), value);
}

// Every field of a point and of the envelope survives a store and a load.
TEST(ZEnvelopeStore, TheFullFormRoundTrips) {
  ZEnvelope original;
  original.SetFlags(ZEnvelope::kOwnRanges | ZEnvelope::kKeepCache);
  original.MinX = -2;
  original.MaxX = 3;
  original.MinY = -1;
  original.MaxY = 5;
  original.Assignable = false;
  original.DrawingMode = true;
  original.SnapToGridY = true;
  original.OverrideUnitsX = 7;
  for (int32_t type = 0; type < ZControlPoint::kTypeCount; ++type) {
    auto point = std::make_unique<ZControlPoint>(-2 + type * 0.4, type * 0.3 - 1, type / 13.0);
    point->type = type;
    point->curvatureX = -type / 20.0;
    point->smoothX1 = 0.125 * (type % 3);
    point->smoothX2 = 0.25;
    point->smoothingType = type % 2;
    point->flags = static_cast<uint8_t>(type % 2 == 0 ? 0x80 | (type & 0x53) : 0x8C);
    original.AppendPoint(std::move(point));
  }
  ZXMLItem item(ZString("Curve"));
  original.Store(Storing(item), true);
  EXPECT_EQ(item.SubItemCount(), ZControlPoint::kTypeCount);

  ZEnvelope loaded;
  loaded.SetFlags(ZEnvelope::kOwnRanges);
  loaded.SetLine(0.5, 0.5);
  const int32_t revision = loaded.GetRevision();
  loaded.Store(LoadingPlain(item), true);
  EXPECT_NE(loaded.GetRevision(), revision);
  EXPECT_EQ(loaded.MinX, -2);
  EXPECT_EQ(loaded.MaxX, 3);
  EXPECT_EQ(loaded.MinY, -1);
  EXPECT_EQ(loaded.MaxY, 5);
  EXPECT_FALSE(loaded.Assignable);
  EXPECT_TRUE(loaded.DrawingMode);
  EXPECT_FALSE(loaded.SnapToGridX);
  EXPECT_TRUE(loaded.SnapToGridY);
  EXPECT_EQ(loaded.OverrideUnitsX, 7);
  EXPECT_EQ(loaded.OverrideUnitsY, 0);
  ASSERT_EQ(loaded.GetPointCount(), original.GetPointCount());
  for (int32_t i = 0; i < loaded.GetPointCount(); ++i) {
    const ZControlPoint& a = original.GetPoint(i);
    const ZControlPoint& b = loaded.GetPoint(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(b.x, a.x);
    EXPECT_EQ(b.y, a.y);
    EXPECT_EQ(b.flags, a.flags);
    EXPECT_EQ(b.curvature, a.curvature);
    EXPECT_EQ(b.curvatureX, a.curvatureX);
    EXPECT_EQ(b.type, a.type);
    EXPECT_EQ(b.smoothingType, a.smoothingType);
    EXPECT_EQ(b.smoothX1, a.smoothX1);
    // Lock sides: the right width follows the left one, in both directions.
    EXPECT_EQ(b.smoothX2, a.Is(ZControlPoint::kLockSides) ? a.smoothX1 : 0.25);
    EXPECT_EQ(a.smoothX2, b.smoothX2);
  }
  ZXMLItem again(ZString("Curve"));
  loaded.Store(Storing(again), true);
  ZEnvelope twice;
  twice.SetFlags(ZEnvelope::kOwnRanges);
  twice.Store(LoadingPlain(again), true);
  ASSERT_EQ(twice.GetPointCount(), loaded.GetPointCount());
}

TEST(ZEnvelopeStore, PointsWriteOnlyWhatDiffersFromTheirDefaults) {
  ZEnvelope envelope;
  envelope.SnapToGridX = true;  // no compact form
  auto curved = std::make_unique<ZControlPoint>(0.0, 0.5, 0.5);
  curved->type = ZControlPoint::kMode3;
  envelope.AppendPoint(std::move(curved));
  auto straight = std::make_unique<ZControlPoint>(0.75, 0.0, 0.0);
  straight->type = ZControlPoint::kMode3;
  straight->smoothX1 = 0.2;
  straight->smoothX2 = 0.7;
  straight->smoothingType = 1;
  envelope.AppendPoint(std::move(straight));
  ZXMLItem item(ZString("Curve"));
  envelope.Store(Storing(item), true);
  EXPECT_EQ(AttributeCount(item), 1);
  EXPECT_EQ(Text(item, "SnapToGridX"), ZString("1"));
  const ZXMLItem* first = item.FirstSubItem();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AttributeCount(*first), 3);  // y, c, FlagsB
  EXPECT_EQ(Text(*first, "Type"), ZString("(none)"));
  EXPECT_EQ(Text(*first, "FlagsB"), ZString("-116"));  // 0x8C as a signed byte
  const ZXMLItem* second = first->NextSibling();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Text(*second, "Type"), ZString("Mode 3"));
  EXPECT_EQ(Text(*second, "SmoothingType"), ZString("Mode 2"));
  EXPECT_EQ(Text(*second, "SmoothX2"), ZString("(none)"));
  EXPECT_EQ(AttributeCount(*second), 5);  // x, Type, FlagsB, SmoothingType, SmoothX1
}

TEST(ZEnvelopeStore, PointKeysLoadWithTheirDefaultsAndOlderFlags) {
  const struct {
    const char* key;
    ZVariant value;
    int32_t type;
    uint8_t flags;
    double c;
  } cases[] = {
      {"c", ZVariant(0.5), 2, 0x0C, 0.5},
      {"c", ZVariant(3.7), 2, 0x0C, 1.0},
      {"Type", ZVariant(ZString("sINES")), 12, 0x0C, 0.0},
      {"Type", ZVariant(ZString("Nothing")), 1, 0x0C, 0.0},
      {"Type", ZVariant(ZString()), 1, 0x0C, 0.0},
      {"Flags", ZVariant(int32_t{3}), 1, 0x83, 0.0},
      {"fixed", ZVariant(int32_t{1}), 1, 0x0D, 0.0},
      {"FlagsB", ZVariant(int32_t{0x1F3}), 1, 0xF3, 0.0},
  };
  for (const auto& c : cases) {
    ZXMLItem item(ZString("Curve"));
    Set(AddPoint(item), c.key, c.value);
    Set(AddPoint(item), "x", ZVariant(1.0));
    ZEnvelope envelope;
    envelope.Store(LoadingPlain(item), false);
    ASSERT_EQ(envelope.GetPointCount(), 2) << c.key;
    const ZControlPoint& point = envelope.GetPoint(0);
    EXPECT_EQ(point.type, c.type) << c.key;
    EXPECT_EQ(point.flags, c.flags) << c.key;
    EXPECT_EQ(point.curvature, c.c) << c.key;
  }
  ZXMLItem item(ZString("Curve"));
  ZXMLItem* point = AddPoint(item);
  Set(point, "cx", ZVariant(-9.0));
  Set(point, "x", ZVariant(ZString("0,25")));
  Set(point, "SmoothingType", ZVariant(ZString("mode 2")));
  ZEnvelope envelope;
  envelope.Store(LoadingPlain(item), false);
  EXPECT_EQ(envelope.GetPoint(0).curvatureX, -1.0);
  EXPECT_EQ(envelope.GetPoint(0).x, 0.25);
  EXPECT_EQ(envelope.GetPoint(0).smoothingType, 1);
}

// The compact form: a line between two of the levels MinY, middle and MaxY.
TEST(ZEnvelopeStore, LinesBetweenLevelsStoreAsOnePresetCode) {
  const struct {
    double from, to;
    int32_t code;
  } cases[] = {{0.0, 1.0, 8}, {0.5, 0.5, 5}, {1.0, 0.0, 2}, {0.0, 0.0, 0}};
  for (const auto& c : cases) {
    ZEnvelope envelope;
    envelope.SetLine(c.from, c.to);
    ZXMLItem item(ZString("Curve"));
    envelope.Store(Storing(item), true);
    EXPECT_EQ(AttributeCount(item), 1) << c.code;
    EXPECT_EQ(item.SubItemCount(), 0);
    EXPECT_EQ(Text(item, "ENVPRESET"), ZString::FromInteger(c.code, 10, 0, u' '));
  }
  ZXMLItem eight(ZString("Curve"));
  Set(&eight, "ENVPRESET", ZVariant(int32_t{8}));
  AddPoint(eight);  // ignored under the compact form
  ZEnvelope wide;
  wide.MinY = -1;
  wide.SnapToGridX = true;
  wide.Store(LoadingPlain(eight), true);
  ASSERT_EQ(wide.GetPointCount(), 2);
  EXPECT_EQ(wide.GetPoint(0).y, -1);
  EXPECT_EQ(wide.GetPoint(1).y, 1);
  EXPECT_FALSE(wide.SnapToGridX);
  Set(&eight, "ENVPRESET", ZVariant(int32_t{15}));
  wide.Store(LoadingPlain(eight), true);
  EXPECT_EQ(wide.GetPoint(0).y, 0);
  EXPECT_EQ(wide.GetPoint(1).y, 0);
}

TEST(ZEnvelopeStore, AnythingBeyondThePlainLineStoresInFull) {
  const auto full = [](ZEnvelope& envelope) {
    ZXMLItem item(ZString("Curve"));
    envelope.Store(Storing(item), true);
    return item.SubItemCount() == 2 && Text(item, "ENVPRESET") == ZString("(none)");
  };
  ZEnvelope snapped;
  snapped.SetLine(0, 1);
  snapped.SnapToGridX = true;
  EXPECT_TRUE(full(snapped));
  ZEnvelope curved;
  curved.SetLine(0, 1);
  curved.GetPoint(0).curvature = 0.1;
  EXPECT_TRUE(full(curved));
  ZEnvelope inside;
  inside.SetLine(0, 1);
  inside.GetPoint(0).x = 1e-6;
  EXPECT_TRUE(full(inside));
  ZEnvelope between;
  between.SetLine(0.25, 1);
  EXPECT_TRUE(full(between));
  ZEnvelope own;
  own.SetFlags(ZEnvelope::kOwnRanges);
  own.SetLine(0, 1);
  EXPECT_TRUE(full(own));
}

TEST(ZEnvelopeStore, LoadingRemovesFollowingDuplicatesUnlessBound) {
  for (const bool bound : {false, true}) {
    ZXMLItem item(ZString("Curve"));
    for (int i = 0; i < 3; ++i) {
      ZXMLItem* point = AddPoint(item);
      Set(point, "x", ZVariant(0.5));
      Set(point, "y", ZVariant(0.5));
    }
    // Pulled level with its predecessor by the preparation, so a duplicate too.
    ZXMLItem* behind = AddPoint(item);
    Set(behind, "x", ZVariant(0.25));
    Set(behind, "y", ZVariant(0.5));
    ZEnvelope envelope;
    if (bound) envelope.SetFlags(ZEnvelope::kBoundToParameters);
    envelope.Store(LoadingPlain(item), true);
    EXPECT_EQ(envelope.GetPointCount(), bound ? 4 : 1);
  }
}

// The load sorts held points that came out of order only after it pulled the movable ones level
// with their neighbours; whatever that leaves must load back as itself.
TEST(ZEnvelopeStore, HeldPointsOutOfOrderLoadBackAsThemselves) {
  constexpr uint8_t kMovable = ZControlPoint::kDefaultFlags;
  constexpr uint8_t kHeldX = kMovable | ZControlPoint::kXFixed;
  constexpr uint8_t kHeldBoth = kHeldX | ZControlPoint::kYFixed;
  constexpr uint8_t kLocked = kMovable | ZControlPoint::kLocked;
  struct Stored {
    double x, y;
    uint8_t flags;
  };
  const std::vector<std::vector<Stored>> cases = {
      // Ends level with the held point it now follows.
      {{0.75, 0.25, kHeldX}, {0.5, 0.0, kHeldX}, {0.75, 0.25, kMovable}},
      {{0.8, 0.1, kHeldX}, {0.5, 0.2, kMovable}, {0.3, 0.3, kHeldX}, {0.9, 0.4, kMovable}},
      {{0.6, 0.0, kMovable}, {0.9, 0.5, kHeldBoth}, {0.6, 1.0, kHeldX}, {0.7, 0.5, kMovable}},
      // Two held points meet at one x, a movable one between them.
      {{0.7, 0.2, kHeldX}, {0.4, 0.3, kMovable}, {0.4, 0.6, kHeldBoth}, {0.7, 0.9, kMovable}},
      {{0.5, 0.5, kLocked}, {0.25, 0.5, kMovable}, {0.25, 0.0, kLocked}, {0.5, 1.0, kMovable}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    ZXMLItem item(ZString("Curve"));
    for (const Stored& p : cases[c]) {
      ZXMLItem* point = AddPoint(item);
      Set(point, "x", ZVariant(p.x));
      Set(point, "y", ZVariant(p.y));
      Set(point, "FlagsB", ZVariant(static_cast<int8_t>(p.flags)));
    }
    ZEnvelope loaded;
    loaded.Store(LoadingPlain(item), true);
    ZXMLItem stored(ZString("Curve"));
    loaded.Store(Storing(stored), true);
    ZEnvelope reloaded;
    reloaded.Store(LoadingPlain(stored), true);
    ZXMLItem again(ZString("Curve"));
    reloaded.Store(Storing(again), true);
    EXPECT_EQ(containertest::DocumentBytes(stored), containertest::DocumentBytes(again));
    EXPECT_EQ(reloaded.GetPointCount(), loaded.GetPointCount());
  }
}

TEST(ZEnvelopeStore, PresetsMadeForOtherRangesAreRescaled) {
  for (const bool preset : {true, false}) {
    ZXMLItem root(ZString("Preset"));
    if (preset) root.SetFlags(ZXMLItem::kFlagPreset);
    ZXMLItem* item = root.AddSubItem(ZString("Curve"));
    Set(item, "MinY", ZVariant(0.0));
    Set(item, "MaxY", ZVariant(1.0));
    Set(AddPoint(*item), "x", ZVariant(0.0));
    ZXMLItem* top = AddPoint(*item);
    Set(top, "x", ZVariant(1.0));
    Set(top, "y", ZVariant(1.0));
    ZEnvelope envelope;
    envelope.MinY = -1;
    envelope.Store(LoadingPlain(*item), true);
    ASSERT_EQ(envelope.GetPointCount(), 2);
    EXPECT_EQ(envelope.GetPoint(0).y, preset ? -1.0 : 0.0);
    EXPECT_EQ(envelope.GetPoint(1).y, 1.0);
  }
  // A stored range without width maps nothing rather than dividing by it.
  ZXMLItem root(ZString("Preset"));
  root.SetFlags(ZXMLItem::kFlagPreset);
  ZXMLItem* item = root.AddSubItem(ZString("Curve"));
  Set(item, "MinX", ZVariant(0.5));
  Set(item, "MaxX", ZVariant(0.5));
  Set(AddPoint(*item), "x", ZVariant(0.5));
  ZEnvelope envelope;
  envelope.Store(LoadingPlain(*item), true);
  EXPECT_EQ(envelope.GetPoint(0).x, 0.5);
}

TEST(ZEnvelopeStore, OwnRangesLoadTheirDefaultsWhenMissing) {
  ZXMLItem item(ZString("Curve"));
  ZEnvelope envelope;
  envelope.SetFlags(ZEnvelope::kOwnRanges);
  envelope.MaxX = 9;
  envelope.SetLine(0, 1);
  envelope.Store(LoadingPlain(item), true);
  EXPECT_EQ(envelope.MaxX, 1);
  EXPECT_EQ(envelope.GetPointCount(), 0);
}

}  // namespace
