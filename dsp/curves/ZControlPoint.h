#pragma once
// ZControlPoint: one point of an envelope. Its type and curvatures describe the segment that
// leaves it, its smoothing widths the rounding of the corner at it. A plain record, copied whole
// wherever points are duplicated.

#include <cstdint>

#include "core/ZString.h"

struct ZStoreContext;

struct ZControlPoint {
  // Flag bits.
  static constexpr uint8_t kXFixed = 0x01;
  static constexpr uint8_t kYFixed = 0x02;
  // Smoothing X2 is ignored: both sides of the corner use smoothing X1.
  static constexpr uint8_t kLockSides = 0x04;
  // The smoothing window is symmetric and sized by the smaller side.
  static constexpr uint8_t kProportional = 0x08;
  static constexpr uint8_t kSelected = 0x10;
  // Like x fixed for preparation; a parameter changes none of x, y, curvature and smoothing.
  static constexpr uint8_t kLocked = 0x40;
  // The repetition counts of the periodic types are whole numbers.
  static constexpr uint8_t kIntegralCurvature = 0x80;
  static constexpr uint8_t kDefaultFlags = kLockSides | kProportional | kIntegralCurvature;

  // Segment types.
  enum : int32_t {
    kMode1 = 0,
    kMode2 = 1,
    kMode3 = 2,
    kFree1 = 3,
    kDouble1 = 4,
    kDouble2 = 5,
    kSmooth1 = 6,
    kSmooth2 = 7,
    kStairs = 8,
    kPulses = 9,
    kSaw = 10,
    kTriangles = 11,
    kSines = 12,
    kTypeCount = 13
  };
  // Capability bits of a type.
  static constexpr int32_t kUsesSecondCurvature = 1;
  static constexpr int32_t kUsesCurvature = 2;
  static constexpr int32_t kHandleOnCurve = 4;

  ZControlPoint() = default;
  ZControlPoint(double x, double y, double curvature) : x(x), y(y), curvature(curvature) {}

  // Takes over the other point's type, smoothing type and flag bits 2, 3 and 7.
  void CopyStyle(const ZControlPoint& other);
  // Back to a default point where it stands: the default flags over the fixed and selection bits
  // (0x33 kept), no curvature. x, y and the smoothing stay.
  void SetDefault();
  // The editor's hint for the curvature handle: a percentage, two of them for "Free 1", or the
  // repetition count of the periodic types; empty for the others.
  ZString GetCurvatureText() const;
  // The point's attributes into or from the context's item.
  void Store(const ZStoreContext& context);

  bool Is(uint8_t flag) const { return (flags & flag) != 0; }
  // x fixed or locked: preparation never moves the point's x.
  bool HoldsX() const { return (flags & (kXFixed | kLocked)) != 0; }

  // The repetition count of the periodic types for the curvature c: with integral curvature
  // max(floor(64c² + 0.5), 1), else max(64c², 0.5).
  static double RepetitionCount(double c, bool integral);
  // Capability bits of a type; 0 outside 0..12.
  static int32_t Capabilities(int32_t type);
  static const char* TypeName(int32_t type);
  static const char* TypeHelp(int32_t type);

  double x = 0.0;
  double y = 0.0;
  uint8_t flags = kDefaultFlags;
  // x-shaping of a "Free 1" segment, -1..1 (stored as "cx").
  double curvatureX = 0.0;
  // The segment's curvature, -1..1, or the repetition count of the periodic types (stored as "c").
  double curvature = 0.0;
  // Corner smoothing widths, as fractions of the room on the left and right side.
  double smoothX1 = 0.0;
  double smoothX2 = 0.0;
  int32_t type = kMode2;
  // 0 "Mode 1", 1 "Mode 2" (faster smoothing).
  int32_t smoothingType = 0;
};
