#pragma once
// ZEnvelope: the system's one editable shape, an ordered list of control points inside an x and
// a y range. Processing never reads the points: it renders the envelope into a ZEnvelopeCurve,
// which rebuilds whenever the envelope's revision stamp moves. Up to 32 points can be driven by
// host parameters through cached copies, which rendering then reads instead of the live points.
//
// The editing operations take no lock: when other threads may render the envelope, the caller
// holds the envelope's lock (exclusive). Rendering takes it shared, and so does storing; loading
// takes it exclusive.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "dsp/curves/ZControlPoint.h"

class ZLockable;
class ZEnvelope;

// An edit: the object that made it and the changed point's index, -1 for any or all points.
struct ZEnvelopeChange {
  ZEventQueue* queue;
  const void* sender;
  int32_t pointIndex;
};

// A point parameter moved a live point.
struct ZEnvelopePointMoved {
  ZEventQueue* queue;
  ZEnvelope* envelope;
};

class ZEnvelope {
 public:
  static constexpr int32_t kCachedPointCount = 32;
  // Envelope flag bits.
  // The points are bound to parameters: the cached copies drive rendering.
  static constexpr uint8_t kBoundToParameters = 0x01;
  // Carried along by copies, read by nothing.
  static constexpr uint8_t kCarriedFlag = 0x02;
  // The envelope keeps (and stores) its own ranges.
  static constexpr uint8_t kOwnRanges = 0x04;
  // The parameter binding does not refresh the copies or bump the revision after a change.
  static constexpr uint8_t kKeepCache = 0x08;

  ZEnvelope();
  // Its own copy of every point, the other's revision, lock, cached copies, ranges and flags;
  // the events start without listeners.
  ZEnvelope(const ZEnvelope& other);
  ZEnvelope& operator=(const ZEnvelope&) = delete;
  ~ZEnvelope();

  // Replaces points, ranges and editor settings with other's; the copy is not bound to
  // parameters, is assignable and draws a fresh revision. Lock and listeners stay.
  void CopyFrom(const ZEnvelope& other);

  // --- Points ---
  int32_t GetPointCount() const { return static_cast<int32_t>(points_.size()); }
  ZControlPoint& GetPoint(int32_t index) { return *points_[static_cast<size_t>(index)]; }
  const ZControlPoint& GetPoint(int32_t index) const {
    return *points_[static_cast<size_t>(index)];
  }
  // Room for capacity points (at least the count); 0 frees the array of an empty envelope.
  void Reserve(int32_t capacity);
  int32_t GetCapacity() const { return static_cast<int32_t>(points_.capacity()); }
  // Appends a point (flags 0x8D, the type and curvature given) without sorting; refreshes the
  // copies and bumps the revision.
  void AddPoint(double x, double y, int32_t type, double curvature);
  // Appends a point as it stands; no refresh, no bump (editors and loading follow with Update).
  void AppendPoint(std::unique_ptr<ZControlPoint> point);
  // A copy of point at index (clamped to 0..count), in a kept record when there is one; no
  // refresh, no bump. Returns the inserted record.
  ZControlPoint& InsertPoint(int32_t index, const ZControlPoint& point);
  // Exchanges the point lists with other's and refreshes the copies; nothing is allocated, so an
  // editor that built its points aside swaps them in under a short exclusive hold. No bump.
  void SwapPoints(ZEnvelope& other) noexcept;
  // Room for count points, their records kept aside: removing all points and appending up to
  // count again (PushPoint, AddPoint, SetLine, CopyPointsFrom) then allocates nothing, which is
  // what owners that rebuild an envelope on the audio thread reserve beforehand.
  void ReservePoints(int32_t count);
  // The most points CopyPointsFrom copies in without allocating.
  int32_t GetReservedPoints() const;
  // Appends a copy of point in a kept record when there is one; no refresh, no bump.
  void PushPoint(const ZControlPoint& point);
  // The points (whole, with their segment types) and the ranges of other, in kept records;
  // bumps the revision. Editor settings, flags, lock and listeners stay.
  void CopyPointsFrom(const ZEnvelope& other);
  // Replaces the points by (MinX, startY) and (MaxX, endY), both x fixed, type 1.
  void SetLine(double startY, double endY);
  // Takes point index out of the list and hands it back (drop it to delete it). With shrink the
  // array's capacity follows the count. Throws ZException "Index out of range." for a bad index.
  std::unique_ptr<ZControlPoint> RemovePoint(int32_t index, bool shrink);
  // Deletes every point (keeping the records that ReservePoints asked for); no bump.
  void RemoveAllPoints();
  // Removes each point that lies within 1e-10 of its predecessor in x and y; the array keeps its
  // capacity.
  void RemoveDuplicatePoints();
  // Removes the selected points that are neither x fixed nor y fixed.
  void RemoveSelected();
  int32_t CountSelected() const;
  void SelectAll();
  void DeselectAll();
  // Stable sort by x with a 1e-10 tolerance; among equal x, points fixed in x and y go first.
  void SortPoints();
  // The order of SortPoints: whether right goes before left.
  static bool SortsRightFirst(const ZControlPoint& left, const ZControlPoint& right);
  // Clamps the points into the ranges and keeps them in order (see the .cpp).
  void Prepare();
  // Prepare, refresh the copies, bump the revision: what editors and loaders call after edits.
  void Update();
  // Stretches the points' y values onto the y range; keepFirst leaves the first point's y.
  void FitToRange(bool keepFirst);
  void ScaleX(double factor, bool withRange);
  void ScaleY(double factor, bool withRange);
  void Offset(double deltaX, double deltaY, bool withRanges);
  // -1 before the first point, k when point k's x <= x < point k+1's x, the count at or beyond
  // the last point, 0 without points.
  int32_t FindSegment(double x) const;
  // The room of a point's corner smoothing: with Proportional x -+ half the distance to the
  // nearer neighbour, else halfway to each neighbour with a missing side mirroring the other.
  // A lone point has no room of its own.
  static void SmoothingBounds(const ZControlPoint* previous, const ZControlPoint& point,
                              const ZControlPoint* next, double& left, double& right);
  // Bounds into the ends the smoothing reaches, by the point's smoothing lengths.
  static void SmoothingExtent(const ZControlPoint& point, double& left, double& right);
  void GetSmoothingBounds(int32_t index, double& left, double& right) const;
  void GetSmoothingExtent(int32_t index, double& left, double& right) const;
  // Every point's y within 1e-10 of y (true without points).
  bool IsConstant(double y) const;
  // The rendered envelope at x; builds a temporary curve, so callers that evaluate often keep
  // their own ZEnvelopeCurve.
  double ValueAt(double x) const;

  // --- Storage ---
  // The envelope into or from the context's item (a straight line between two of the levels
  // MinY, middle and MaxY in the compact form "ENVPRESET"). Loading replaces every point; with update it
  // prepares the points and refreshes the copies afterwards. Throws "Could not acquire lock."
  // when the lock cannot be taken, before anything changed.
  void Store(const ZStoreContext& context, bool update);
  // Storing appends one sub-item named key per point; loading (after deleting the points when
  // clear) appends a point per sub-item named key.
  void StorePoints(const ZStoreContext& context, const ZString& key, bool clear);

  // --- Revision and copies ---
  int32_t GetRevision() const { return revision_; }
  void SetRevision(int32_t revision) { revision_ = revision; }
  // revision + 1 when revision >= -1, else 0 (32-bit wrapping).
  void BumpRevision();
  static int32_t NextRevision(int32_t revision);
  // Live point i into cached copy i for the first min(count, 32) points.
  void RefreshCachedPoints();
  // Every one of the 32 cached copies (the records held inside the envelope) back to a default
  // point; a new envelope starts with them so.
  void InitInline();
  ZControlPoint& GetCachedPoint(int32_t index) { return cached_[static_cast<size_t>(index)]; }
  const ZControlPoint& GetCachedPoint(int32_t index) const {
    return cached_[static_cast<size_t>(index)];
  }

  ZLockable* GetLock() const { return lock_; }
  void SetLock(ZLockable* lock) { lock_ = lock; }
  uint8_t GetFlags() const { return flags_; }
  void SetFlags(uint8_t flags) { flags_ = static_cast<uint8_t>(flags & 0x0F); }
  bool HasFlag(uint8_t flag) const { return (flags_ & flag) != 0; }

  // Fired at once after an edit, by the editor that made it.
  ZEvent<ZEnvelopeChange> OnChange;
  // Posted for the GUI when a point parameter moved a live point.
  ZEvent<ZEnvelopePointMoved> OnPointMoved;

  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  // The value the step sequencer fills new steps with.
  double StepDefault = 0.0;
  int32_t OverrideUnitsX = 0;
  int32_t OverrideUnitsY = 0;
  bool SnapToGridX = false;
  bool SnapToGridY = false;
  bool DrawingMode = false;
  bool Assignable = true;

 private:
  // A hash over the live points' x values: Prepare refreshes the copies only when one moved.
  uint64_t PointHash() const;
  void ShrinkTo(int32_t count);
  // Multiplies one coordinate of every point (and its range when asked) by factor.
  void Scale(double ZControlPoint::*axis, double& low, double& high, double factor,
             bool withRange);
  // The "ENVPRESET" code when the envelope is the compact line, else -1.
  int32_t LinePresetCode() const;
  // The end of every load: Update when asked, directly following duplicates removed unless the
  // points are bound to parameters (with Update, both again until no point moves), a revision
  // bump.
  void FinishLoad(bool update);
  // A point record: a kept one when there is one, else a new one.
  std::unique_ptr<ZControlPoint> TakeRecord();
  // Keeps a removed point's record while the kept records have room, else frees it.
  void KeepRecord(std::unique_ptr<ZControlPoint> record);

  std::vector<std::unique_ptr<ZControlPoint>> points_;
  // Records of removed points, ready for reuse; never more than ReservePoints made room for.
  std::vector<std::unique_ptr<ZControlPoint>> kept_;
  int32_t revision_;
  ZLockable* lock_ = nullptr;
  std::array<ZControlPoint, kCachedPointCount> cached_;
  uint8_t flags_ = kCarriedFlag | kKeepCache;
};
