#pragma once

// ZEnvelopeMenuCommands: what the envelope graph's point menu does to the envelope, apart from the
// window. A command copies the points aside under a shared hold, changes the copy and swaps it in
// under a short exclusive hold, so the audio side, which renders under a shared try-hold, sees the
// old list or the new one and never waits for the edit. Each command that changed points counts
// one revision and fires one change event (through the layer) after the lock is released.
//
// A command that fails with a ZException ("Could not acquire lock." among them) changes nothing
// and reports false; any other exception is logged as "SYSTEM EXCEPTION! {0}" with the menu
// handler's name.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <vector>

#include "dsp/curves/ZEnvelope.h"

class ZEnvelopeGraph;

class ZEnvelopeMenuCommands {
 public:
  // points: indices into the layer's envelope, in envelope order (the menu's point list).
  ZEnvelopeMenuCommands(ZEnvelopeGraph& layer, std::vector<int32_t> points);

  const std::vector<int32_t>& Points() const noexcept { return points_; }
  // The layer's working points again (after a command that reordered or replaced them).
  void RefillPoints();

  // --- Settings (no lock, no change event) ---
  void SetGlobal(bool drawingMode, bool snapX, bool snapY);
  // The grid-units menu's answer for axis 0 (x) or 1 (y): negative stores nothing, below 3
  // stores 0. True when something was stored.
  bool StoreSnapUnits(int32_t axis, int32_t result);

  // --- Point commands ---
  bool SetLocked(bool on);
  // The listed points that are fixed on neither axis are removed.
  bool ClearPoints();
  bool Distribute();
  // Every point without y fixed, listed or not, moves by up to a tenth of the y range, one draw
  // of the shared generator per point in envelope order; y stays inside the range.
  bool Randomize();
  bool MirrorX();
  bool MirrorY();
  bool SetType(int32_t type);
  bool ClearCurvature();
  // flag: kIntegralCurvature, kLockSides or kProportional.
  bool SetPointFlag(uint8_t flag, bool on);
  bool SetFasterSmoothing(bool on);
  bool ClearSmoothing();
  // Replaces all points by count + 1 "Stairs" points over the x range, the last repeating the
  // last value; the old first and last points' x-fixed flags pass to the new ones.
  bool MakeStairs(int32_t count, const double* values);

  // The random offset factor r in [-1, 1) of one draw of the shared generator.
  static double DrawOffset() noexcept;

 private:
  // Runs change on a copy of the points and swaps it in; false on failure.
  template <class Change>
  bool Edit(const char* name, Change&& change);

  ZEnvelopeGraph& layer_;
  std::vector<int32_t> points_;
  ZEnvelope aside_;
};
