#pragma once
// ZEnvelopeCurve: an envelope rendered into segments ordered by x, each with its own formula and
// vector fills. Build is cheap to call before every block: it rebuilds only when the envelope or
// its revision changed (or the revision is 0). The "Smooth" segment types and the corner
// smoothing at each point, which the point list only describes, are rounded in here.
//
// A curve belongs to one user and is not shared between threads. Build takes the envelope's lock
// shared for its whole run. On the audio thread a curve never grows: one whose envelope outgrew
// its room keeps its last build until the room service (ZCurveRoomService) brings room, within a
// tick of the library's timer or before the next block of an offline render. Users may size the
// curve ahead with Reserve wherever they edit or load the envelope.

#include <atomic>
#include <cstdint>
#include <vector>

#include "dsp/curves/ZControlPoint.h"
#include "dsp/curves/ZEnvelopeSegment.h"

class ZEnvelope;

class ZEnvelopeCurve {
 public:
  // Where the segments of a "Smooth" point wait for their neighbours.
  struct SmoothingRecord {
    int32_t segment;
    int32_t type;
    // The point two before the end point, the start point, the end point, the point after it.
    double x[4];
    double y[4];
  };

  ZEnvelopeCurve();
  ~ZEnvelopeCurve();
  ZEnvelopeCurve(const ZEnvelopeCurve&) = delete;
  ZEnvelopeCurve& operator=(const ZEnvelopeCurve&) = delete;

  // Renders the envelope; true when it rebuilt. useLivePoints ignores the cached point copies
  // that parameters drive (editors pass true, processing false); force rebuilds even with an
  // unchanged revision. Throws ZException "Invalid control point type." for a point type outside
  // 0..12 and "Could not acquire lock." when the envelope's lock cannot be taken; either leaves
  // the curve as it was, and the next call tries again. Inside an audio block the lock is only
  // tried and the storage never grows: a busy lock, or an envelope larger than the room, returns
  // false and leaves the curve as it was (the room is asked for). Elsewhere the storage grows
  // to the envelope's size first.
  bool Build(const ZEnvelope& envelope, bool useLivePoints, bool force);
  // Build as inside an audio block, on any thread: never allocates or waits.
  bool BuildReserved(const ZEnvelope& envelope, bool useLivePoints);
  // Room to build envelopes of up to pointCount points (at least 2) without allocating.
  void Reserve(int32_t pointCount);
  int32_t GetReservedPoints() const;
  // The other curve's segments, cursor and range; the next Build rebuilds.
  void CopyFrom(const ZEnvelopeCurve& other);
  // Forgets the envelope (the next Build rebuilds) and frees the arrays.
  void Clear();

  // The curve at x, searching from the cursor segment backwards or forwards; moves the cursor.
  // A curve never built gives 0.
  double Evaluate(double x);
  // out[k] = the curve at x0 + k dx: one spaced fill per segment touched, from the segment that
  // holds x0 on; the cursor follows.
  void RenderBlock(float* out, double x0, double dx, int32_t count);
  void RenderBlock(double* out, double x0, double dx, int32_t count);
  // out[k] = the curve at in[k] (out may be in): each run of consecutive inputs inside one
  // segment is one positional fill; the search starts from the previous run's segment.
  void MapBlock(float* out, const float* in, int32_t count);
  void MapBlock(double* out, const double* in, int32_t count);

  int32_t GetSegmentCount() const { return static_cast<int32_t>(segments_.size()); }
  const ZEnvelopeSegment& GetSegment(int32_t index) const {
    return AsSegment(segments_[static_cast<size_t>(index)]);
  }
  const ZEnvelopeSegmentSlot& GetSegmentSlot(int32_t index) const {
    return segments_[static_cast<size_t>(index)];
  }
  // The points of the last build, after the parameter overrides and sorting.
  const std::vector<ZControlPoint>& GetPoints() const { return points_; }
  double GetCursorX() const { return cursorX_; }
  int32_t GetCursorSegment() const { return cursorSegment_; }
  double GetMinX() const { return minX_; }
  double GetMaxX() const { return maxX_; }
  // The x from which the curve stays at 0; 1.7e308 when its end is not 0.
  double GetZeroTail() const { return zeroTail_; }
  int32_t GetBuiltRevision() const { return builtRevision_; }

 private:
  friend class ZCurveRoomService;
  // Storage made by the room service, or given back to it.
  struct Room;

  // [audio thread] Takes the room offered for n points, the segments of the last build copied
  // over; false (and the room asked for) when none that large is offered.
  bool TakeRoom(int32_t n) noexcept;
  // [room service, under its lock] Frees the storage given back; offers the room asked for.
  void ServeRoom();
  // Appends a slot and returns it.
  template <class Segment, class... Args>
  Segment& AddSegment(Args&&... args) {
    return std::get<Segment>(segments_.emplace_back(std::in_place_type<Segment>, args...));
  }
  ZEnvelopeSegment& Segment(int32_t index) { return AsSegment(segments_[static_cast<size_t>(index)]); }
  bool BuildCurve(const ZEnvelope& envelope, bool useLivePoints, bool force, bool mayGrow);
  // The points to render: the live points with the parameters' copies over the first 32, sorted
  // when the copies moved out of order.
  void TakePoints(const ZEnvelope& envelope, bool useLivePoints);
  // Throws for the first segment whose start point has a type outside 0..12.
  void CheckTypes() const;
  void BuildSegments();
  void AddPairSegment(const ZControlPoint& p, const ZControlPoint& q, int32_t endIndex);
  void FillSmoothSegments();
  void SmoothCorners();
  void InsertCorners();
  // The corner window [Lx, Rx] around point index.
  void GetSmoothingWindow(int32_t index, double& left, double& right) const;
  // The segment that holds x, walking from the cursor; the cursor moves there.
  int32_t Seek(double x);
  // Seek's walk on from segment s, for an x not left of s's start.
  int32_t SeekOn(int32_t s, double x);
  template <class T>
  void Render(T* out, double x0, double dx, int32_t count);
  template <class T>
  void Map(T* out, const T* in, int32_t count);

  std::vector<ZControlPoint> points_;
  std::vector<SmoothingRecord> smoothing_;
  // The corners of one build, each to follow its segment; put in place in one pass at the end.
  struct CornerRecord {
    int32_t after;
    ZEnvelopeSegmentSlot slot;
  };
  std::vector<CornerRecord> corners_;
  std::vector<ZEnvelopeSegmentSlot> segments_;
  int32_t builtRevision_ = -1;
  const ZEnvelope* builtEnvelope_ = nullptr;
  double cursorX_ = 0.0;
  int32_t cursorSegment_ = 0;
  double minX_ = 0.0;
  double maxX_ = 1.0;
  double zeroTail_ = ZEnvelopeSegment::kInfinity;
  // Points asked for on the audio thread; at most one room offered or given back at a time.
  std::atomic<int32_t> wantedRoom_{0};
  std::atomic<Room*> offeredRoom_{nullptr};
  std::atomic<Room*> spentRoom_{nullptr};
};
