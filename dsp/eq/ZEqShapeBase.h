#pragma once
// ZEqShapeBase: what the two equaliser band records share. The plain graph's ZEqShape and the
// integrated equaliser's EqShape keep the same keys, the same defaults and the same default
// layout; they differ in their type tables, their default order and the names of a few members
// (the width or Q, the channel switches, the harmonic switches), which each record hands to the
// shared routines as a ZEqShapeOwnFields.
//
// Width is a normalised position 0..1 with q = 20 - 19.95·Width^(1/4): 0 is the narrowest band
// (q 20), 1 the widest (q 0.05); only the stored "q" holds the human Q.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dsp/eq/EqBandDynamics.h"

class ZString;
struct ZStoreContext;

// The stored form and default layout of one kind of band record.
struct ZEqShapeKind {
  // "type" is stored by name from this table, found again by findType (-1 when unknown).
  std::span<const char* const> typeNames;
  int32_t (*findType)(const ZString& name);
  int32_t defaultOrder;
  // The types of the outer bands of the default layout, and the middle band of three.
  int32_t lowShelf;
  int32_t peak;
  int32_t highShelf;
  // Whether the default layout also resets the band's dynamics record.
  bool layoutResetsDynamics;
};

class ZEqShapeBase {
 public:
  // q = 1/√2.
  static constexpr double kDefaultWidth = 0.8746168546108438;
  static constexpr int32_t kHarmonicCount = 16;

  ZEqShapeBase(const ZEqShapeBase&) = delete;
  virtual ~ZEqShapeBase() = default;

  // "X" and "Y" (written from 1e-10 on) and "Enabled" (written when off).
  static void StorePoint(const ZStoreContext& context, double& x, double& y, bool& enabled);
  // "q", the human Q of a width, written when it differs from 1/√2 by more than 1e-5; a loaded
  // Q is limited to 0.05..20 before it becomes a width.
  static void StoreWidth(const ZStoreContext& context, double& width);
  // The "Harmonics" element's "Item0".."Item15" switches (written when off); a document without
  // the element keeps the switches as they are.
  static void StoreHarmonicItems(const ZStoreContext& context, bool (&items)[kHarmonicCount]);
  // The width of a human Q, limited to 0..1.
  static double WidthOfQ(double q) noexcept;

  bool Selected = false;
  double X = 0.0;
  double Y = 0.0;
  bool Enabled = true;
  int32_t Type = 0;
  int32_t Order;
  bool Mute = false;
  double AppliedX = 0.0;
  double AppliedY = 0.0;
  double HarmonicsDepth = 0.0;
  int32_t HarmonicsMaxCount = kHarmonicCount;
  double HarmonicsSemitones = 12.0;
  bool HarmonicsLinear = false;
  EqBandDynamics Dynamics;

 protected:
  // The members each record names its own way.
  struct OwnFields {
    double& width;
    bool& left;
    bool& right;
    bool (&harmonics)[kHarmonicCount];
    double& appliedWidth;
    double& appliedDepth;
  };

  // The dynamics record reset with the default width.
  explicit ZEqShapeBase(const ZEqShapeKind& kind);
  // The shared fields, the dynamics record by its own copy; each record's defaulted assignment
  // adds its own members.
  ZEqShapeBase& operator=(const ZEqShapeBase& other);

  // The applied copies take X, Y, the width and the dynamic depth.
  void CommitApplied(const OwnFields& own) noexcept;
  // The default width, type 0, the kind's order, the default harmonics (every switch on), both
  // channels on and unmuted; position, enabled, selected and dynamics are left alone.
  void ResetFields(const OwnFields& own, const ZEqShapeKind& kind) noexcept;
  // Every key but the dynamics record's, in stored order: the point, "q", "type", "Order", the
  // harmonics settings, "L", "R", "Mute", then the harmonic switches.
  void StoreKeys(const ZStoreContext& context, const OwnFields& own, const ZEqShapeKind& kind);
  // Record j of n in the default layout: three records are a disabled shelf, peak and shelf;
  // any other count spreads peaks evenly over lowerX..upperX (log10 Hz) between two shelves
  // with every other setting at its default and only the middle record enabled.
  void LayOut(const OwnFields& own, const ZEqShapeKind& kind, int32_t j, int32_t n, double lowerX,
              double upperX);
};

// Lays out every record of a band list (`Shape` has LayOut(j, n, lowerX, upperX)).
template <class Shape>
void LayOutEqShapes(std::vector<std::unique_ptr<Shape>>& records, double lowerX, double upperX) {
  const auto n = static_cast<int32_t>(records.size());
  for (int32_t j = 0; j < n; ++j) records[static_cast<size_t>(j)]->LayOut(j, n, lowerX, upperX);
}
