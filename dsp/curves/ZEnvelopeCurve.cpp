#include "dsp/curves/ZEnvelopeCurve.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "core/ZLockable.h"
#include "core/ZMergeSort.h"
#include "dsp/curves/ZCurveRoomService.h"
#include "dsp/curves/ZEnvelope.h"

namespace {

constexpr double kInfinity = ZEnvelopeSegment::kInfinity;
// Segments shorter than this are flat.
constexpr double kFlat = 1e-8;
constexpr double kSame = 1e-10;
// Values a mapping's run search tests together.
constexpr int32_t kMapGroup = 8;
// A "Smooth" segment waiting for its neighbours.
constexpr double kPlaceholderEnd = -1.7e308;

bool IsPeriodic(int32_t type) { return type >= ZControlPoint::kStairs && type <= ZControlPoint::kSines; }

// Whether segments of class T take the numeric slopes (the class has no slopes of its own).
template <class T>
constexpr bool kCurveNumericSlopes =
    std::is_same_v<decltype(&T::SlopeLeft), decltype(&ZEnvelopeSegment::SlopeLeft)> &&
    std::is_same_v<decltype(&T::SlopeRight), decltype(&ZEnvelopeSegment::SlopeRight)>;

// A slot's slope from the left (or to the right) at x where its value there is known: a numeric
// slope then takes one value more, not two.
template <bool left>
double CurveSlopeOf(const ZEnvelopeSegmentSlot& slot, double x, double value) {
  return std::visit(
      [&]<class T>(const T& segment) {
        if constexpr (kCurveNumericSlopes<T>)
          return left ? segment.NumericSlopeLeft(x, value) : segment.NumericSlopeRight(x, value);
        else
          return left ? segment.SlopeLeft(x) : segment.SlopeRight(x);
      },
      slot);
}

}  // namespace

struct ZEnvelopeCurve::Room {
  explicit Room(int32_t pointCount) {
    const auto n = static_cast<size_t>(std::max(pointCount, 2));
    points.reserve(n);
    smoothing.reserve(n);
    corners.reserve(n);
    segments.reserve(2 * n + 1);
  }
  std::vector<ZControlPoint> points;
  std::vector<SmoothingRecord> smoothing;
  std::vector<CornerRecord> corners;
  std::vector<ZEnvelopeSegmentSlot> segments;
};

ZEnvelopeCurve::ZEnvelopeCurve() { ZCurveRoomService::Instance().Register(*this); }

ZEnvelopeCurve::~ZEnvelopeCurve() {
  ZCurveRoomService::Instance().Unregister(*this);
  const std::unique_ptr<Room> offered(offeredRoom_.exchange(nullptr));
  const std::unique_ptr<Room> spent(spentRoom_.exchange(nullptr));
}

bool ZEnvelopeCurve::TakeRoom(int32_t n) noexcept {
  Room* room = offeredRoom_.exchange(nullptr, std::memory_order_acq_rel);
  const auto points = static_cast<size_t>(std::max(n, 2));
  const bool fits = room != nullptr && room->points.capacity() >= points &&
                    room->smoothing.capacity() >= points && room->corners.capacity() >= points &&
                    room->segments.capacity() >= std::max(2 * points + 1, segments_.size());
  if (fits) {
    // Within the room's capacity: the copy allocates nothing, and a build that fails after the
    // take still leaves the last curve.
    room->segments.assign(segments_.begin(), segments_.end());
    points_.swap(room->points);
    smoothing_.swap(room->smoothing);
    corners_.swap(room->corners);
    segments_.swap(room->segments);
  } else {
    int32_t wanted = wantedRoom_.load(std::memory_order_relaxed);
    while (wanted < n && !wantedRoom_.compare_exchange_weak(wanted, n, std::memory_order_relaxed)) {
    }
  }
  // The service offers nothing while storage waits to come back, so the slot is free.
  if (room != nullptr) spentRoom_.store(room, std::memory_order_release);
  ZCurveRoomService::Instance().NoteRequest();
  return fits;
}

void ZEnvelopeCurve::ServeRoom() {
  // Ownership crosses threads as a plain pointer in an atomic; each side owns what it took.
  const std::unique_ptr<Room> spent(spentRoom_.exchange(nullptr, std::memory_order_acq_rel));
  // Storage given back after the exchange above waits for the next tick.
  if (offeredRoom_.load(std::memory_order_acquire) != nullptr ||
      spentRoom_.load(std::memory_order_acquire) != nullptr)
    return;
  const int32_t wanted = wantedRoom_.exchange(0, std::memory_order_relaxed);
  if (wanted <= 0) return;
  try {
    offeredRoom_.store(std::make_unique<Room>(wanted).release(), std::memory_order_release);
  } catch (const std::bad_alloc&) {
    // Asked for again at the next build.
  }
}

bool ZEnvelopeCurve::Build(const ZEnvelope& envelope, bool useLivePoints, bool force) {
  return BuildCurve(envelope, useLivePoints, force, true);
}

bool ZEnvelopeCurve::BuildReserved(const ZEnvelope& envelope, bool useLivePoints) {
  return BuildCurve(envelope, useLivePoints, false, false);
}

void ZEnvelopeCurve::Reserve(int32_t pointCount) {
  const auto n = static_cast<size_t>(std::max(pointCount, 2));
  points_.reserve(n);
  smoothing_.reserve(n);
  corners_.reserve(n);
  // Two flat ends, one segment per pair of points and one corner per point.
  segments_.reserve(2 * n + 1);
}

int32_t ZEnvelopeCurve::GetReservedPoints() const {
  const auto n = std::min({points_.capacity(), smoothing_.capacity(), corners_.capacity(),
                           segments_.capacity() == 0 ? 0 : (segments_.capacity() - 1) / 2});
  return static_cast<int32_t>(n);
}

bool ZEnvelopeCurve::BuildCurve(const ZEnvelope& envelope, bool useLivePoints, bool force,
                                bool mayGrow) {
  // The audio thread only tries the lock: a busy one leaves the curve for the next block.
  const bool block = !mayGrow || ZAudioThreadScope::Active();
  const ZWaitOrTryLockGuard guard(envelope.GetLock(), !block, false);
  if (!guard.Held()) return false;
  cursorSegment_ = 0;
  cursorX_ = envelope.MinX;
  minX_ = envelope.MinX;
  maxX_ = envelope.MaxX;
  const int32_t revision = envelope.GetRevision();
  if (!force && revision != 0 && revision == builtRevision_ && &envelope == builtEnvelope_)
    return false;
  const int32_t n = envelope.GetPointCount();
  if (!block)
    Reserve(n);
  else if (std::max(n, 2) > GetReservedPoints() && !TakeRoom(n))
    return false;
  if (n < 2) {
    segments_.clear();
    smoothing_.clear();
    const double value = n == 0 ? (envelope.MinY + envelope.MaxY) * 0.5 : envelope.GetPoint(0).y;
    AddSegment<ZConstantSegment>(kInfinity, value);
  } else {
    // Everything that can fail comes before the curve changes, so a failed build leaves the
    // previous curve whole and unrecorded.
    TakePoints(envelope, useLivePoints);
    CheckTypes();
    segments_.clear();
    smoothing_.clear();
    BuildSegments();
  }
  builtRevision_ = revision;
  builtEnvelope_ = &envelope;
  return true;
}

void ZEnvelopeCurve::TakePoints(const ZEnvelope& envelope, bool useLivePoints) {
  const int32_t n = envelope.GetPointCount();
  points_.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) points_[static_cast<size_t>(i)] = envelope.GetPoint(i);
  if (useLivePoints || !envelope.HasFlag(ZEnvelope::kBoundToParameters)) return;
  const int32_t bound = std::min(n, ZEnvelope::kCachedPointCount);
  bool unsorted = false;
  for (int32_t i = 0; i < bound; ++i) {
    const ZControlPoint& copy = envelope.GetCachedPoint(i);
    ZControlPoint& point = points_[static_cast<size_t>(i)];
    point.x = copy.x;
    point.y = copy.y;
    point.curvature = copy.curvature;
    point.smoothX1 = copy.smoothX1;
    point.smoothX2 = copy.smoothX2;
    if (i > 0 && point.x < points_[static_cast<size_t>(i - 1)].x) unsorted = true;
  }
  // The last copied point against the first live one, compared after the copy.
  const auto seam = static_cast<size_t>(bound);
  if (n > bound && points_[seam].x < points_[seam - 1].x) unsorted = true;
  if (unsorted) ZMergeSort(points_.data(), n, ZEnvelope::SortsRightFirst);
}

void ZEnvelopeCurve::CheckTypes() const {
  for (size_t i = 1; i < points_.size(); ++i) {
    const ZControlPoint& p = points_[i - 1];
    if (std::fabs(points_[i].x - p.x) > kFlat && ZControlPoint::Capabilities(p.type) == 0)
      throw ZException({}, ZString("Invalid control point type."), ZException::kGeneral);
  }
}

void ZEnvelopeCurve::BuildSegments() {
  const auto n = static_cast<int32_t>(points_.size());
  AddSegment<ZConstantSegment>(points_.front().x, points_.front().y);
  for (int32_t i = 1; i < n; ++i)
    AddPairSegment(points_[static_cast<size_t>(i - 1)], points_[static_cast<size_t>(i)], i);
  AddSegment<ZConstantSegment>(kInfinity, points_.back().y);
  FillSmoothSegments();
  zeroTail_ = kInfinity;
  SmoothCorners();
}

void ZEnvelopeCurve::AddPairSegment(const ZControlPoint& p, const ZControlPoint& q,
                                    int32_t endIndex) {
  if (std::fabs(q.x - p.x) <= kFlat) {
    AddSegment<ZConstantSegment>(q.x, p.y);
    return;
  }
  const double c = p.curvature;
  if (IsPeriodic(p.type)) {
    const double n = ZControlPoint::RepetitionCount(c, p.Is(ZControlPoint::kIntegralCurvature));
    // A negative curvature starts Saw, Triangles and Sines at the end level, a positive one
    // starts Pulses there.
    const bool fromEnd = c + kSame < 0.0;
    switch (p.type) {
      case ZControlPoint::kStairs:
        if (n > 1.0)
          AddSegment<ZStairsSegment>(p.x, p.y, q.x, q.y, n);
        else
          AddSegment<ZConstantSegment>(q.x, p.y);
        return;
      case ZControlPoint::kPulses:
        if (c - kSame > 0.0)
          AddSegment<ZPulsesSegment>(p.x, q.x, q.y, p.y, n);
        else
          AddSegment<ZPulsesSegment>(p.x, q.x, p.y, q.y, n);
        return;
      case ZControlPoint::kSaw:
        AddSegment<ZSawSegment>(p.x, q.x, fromEnd ? q.y : p.y, fromEnd ? p.y - q.y : q.y - p.y, n);
        return;
      case ZControlPoint::kTriangles:
        AddSegment<ZTrianglesSegment>(p.x, q.x, fromEnd ? q.y : p.y,
                                      fromEnd ? p.y - q.y : q.y - p.y, n);
        return;
      default:
        AddSegment<ZSinesSegment>(p.x, q.x, (p.y + q.y) * 0.5,
                                  (fromEnd ? p.y - q.y : q.y - p.y) * 0.5, n);
        return;
    }
  }
  if (p.type == ZControlPoint::kSmooth1 || p.type == ZControlPoint::kSmooth2) {
    const auto last = static_cast<int32_t>(points_.size()) - 1;
    const ZControlPoint& a = points_[static_cast<size_t>(std::max(endIndex - 2, 0))];
    const ZControlPoint& b = points_[static_cast<size_t>(std::min(endIndex + 1, last))];
    smoothing_.push_back({GetSegmentCount(), p.type, {a.x, p.x, q.x, b.x}, {a.y, p.y, q.y, b.y}});
    AddSegment<ZConstantSegment>(kPlaceholderEnd, 0.0);
    return;
  }
  const int32_t capabilities = ZControlPoint::Capabilities(p.type);
  const bool curved =
      ((capabilities & ZControlPoint::kUsesSecondCurvature) != 0 && std::fabs(p.curvatureX) >= kSame) ||
      ((capabilities & ZControlPoint::kUsesCurvature) != 0 && std::fabs(c) >= kSame);
  if (std::fabs(p.y - q.y) < kSame) {
    AddSegment<ZConstantSegment>(q.x, p.y);
  } else if (!curved) {
    AddSegment<ZLinearSegment>(p.x, p.y, q.x, q.y);
  } else {
    switch (p.type) {
      case ZControlPoint::kMode1: AddSegment<ZQuadraticSegment>(p.x, p.y, q.x, q.y, c); break;
      case ZControlPoint::kMode2: AddSegment<ZQuarticSegment>(p.x, p.y, q.x, q.y, c); break;
      case ZControlPoint::kMode3: AddSegment<ZExponentSegment>(p.x, p.y, q.x, q.y, c); break;
      case ZControlPoint::kFree1: {
        const double length = q.x - p.x;
        AddSegment<ZBezierSegment>(q.x, p.x, p.y, p.x + (1.0 + p.curvatureX) * length * 0.5,
                                   p.y + (1.0 + c) * (q.y - p.y) * 0.5, q.x, q.y);
        break;
      }
      case ZControlPoint::kDouble1: AddSegment<ZDoubleQuarticSegment>(p.x, p.y, q.x, q.y, c); break;
      default: AddSegment<ZDoubleExponentSegment>(p.x, p.y, q.x, q.y, c); break;
    }
  }
}

void ZEnvelopeCurve::FillSmoothSegments() {
  for (const SmoothingRecord& r : smoothing_) {
    const double x0 = r.x[1];
    const double y0 = r.y[1];
    const double x1 = r.x[2];
    const double y1 = r.y[2];
    double s0 = 0.0;
    double s1 = 0.0;
    if (r.type == ZControlPoint::kSmooth1) {
      s0 = Segment(r.segment - 1).SlopeLeft(x0);
      const ZEnvelopeSegment& after = Segment(r.segment + 1);
      s1 = after.EndX == kPlaceholderEnd ? 0.0 : after.SlopeRight(x1);
    } else {
      // The mean of the neighbouring chords, 0 at a point not above the lower neighbour.
      const double chord = (y1 - y0) / (x1 - x0);
      if (std::fabs(r.x[0] - x0) >= 1e-6 && std::fabs(x0 - x1) >= 1e-6 &&
          y0 - kSame > std::min(r.y[0], y1))
        s0 = 0.5 * ((y0 - r.y[0]) / (x0 - r.x[0]) + chord);
      if (std::fabs(x0 - x1) >= 1e-6 && std::fabs(x1 - r.x[3]) >= 1e-6 &&
          y1 - kSame > std::min(y0, r.y[3]))
        s1 = 0.5 * ((r.y[3] - y1) / (r.x[3] - x1) + chord);
    }
    segments_[static_cast<size_t>(r.segment)]
        .emplace<ZCubicSegment>(x1, x0, y0, s0, x1, y1, s1);
  }
}

void ZEnvelopeCurve::GetSmoothingWindow(int32_t index, double& left, double& right) const {
  const auto n = static_cast<int32_t>(points_.size());
  const auto at = [this](int32_t i) { return &points_[static_cast<size_t>(i)]; };
  const ZControlPoint& p = *at(index);
  ZEnvelope::SmoothingBounds(index > 0 ? at(index - 1) : nullptr, p,
                             index < n - 1 ? at(index + 1) : nullptr, left, right);
  ZEnvelope::SmoothingExtent(p, left, right);
}

void ZEnvelopeCurve::SmoothCorners() {
  const auto n = static_cast<int32_t>(points_.size());
  bool nonzeroSeen = false;
  // The walk runs from the last point back and reads only segments f and f + 1, which the
  // corners after them do not move: inserting them all at the end gives the same list.
  corners_.clear();
  for (int32_t f = n - 1; f >= 0; --f) {
    const ZControlPoint& p = points_[static_cast<size_t>(f)];
    if ((f < n - 1 && std::fabs(p.x - points_[static_cast<size_t>(f + 1)].x) <= kFlat) ||
        (f > 0 && std::fabs(p.x - points_[static_cast<size_t>(f - 1)].x) <= kFlat))
      continue;
    if (!nonzeroSeen && std::fabs(p.y) < kSame)
      zeroTail_ = p.x;
    else
      nonzeroSeen = true;
    if (!(std::fabs(p.smoothX2) >= 1e-5 || std::fabs(p.smoothX1) >= 1e-5)) continue;
    double lx;
    double rx;
    GetSmoothingWindow(f, lx, rx);
    const ZEnvelopeSegment& before = Segment(f);
    const ZEnvelopeSegment& after = Segment(f + 1);
    const double yl = before.Value(lx);
    const double yr = after.Value(rx);
    if (std::fabs(yl - yr) < kSame && std::fabs(yl - p.y) < kSame) continue;
    const double sl = CurveSlopeOf<true>(segments_[static_cast<size_t>(f)], lx, yl);
    const double sr = CurveSlopeOf<false>(segments_[static_cast<size_t>(f + 1)], rx, yr);
    // Where the two tangents meet, measured from Lx.
    const double d = std::fabs(sl - sr) >= kSame ? (yl - yr + (rx - lx) * sr) / (sr - sl) : kInfinity;
    ZEnvelopeSegmentSlot corner =
        p.smoothingType == 0 && d >= kSame && d <= (rx - lx) - kSame
            ? ZEnvelopeSegmentSlot(std::in_place_type<ZBezierSegment>, rx, lx, yl, lx + d,
                                   yl + sl * d, rx, yr)
            : ZEnvelopeSegmentSlot(std::in_place_type<ZCubicSegment>, rx, lx, yl, sl, rx, yr, sr);
    Segment(f).EndX = lx;
    corners_.push_back({f, corner});
    if (std::fabs(yr) >= kSame) nonzeroSeen = true;
    if (!nonzeroSeen) zeroTail_ = rx;
  }
  InsertCorners();
}

void ZEnvelopeCurve::InsertCorners() {
  if (corners_.empty()) return;
  auto read = segments_.size();
  for (const CornerRecord& c : corners_) segments_.push_back(c.slot);
  auto write = segments_.size();
  // From the back: corners_ holds the last segment's corner first.
  for (const CornerRecord& c : corners_) {
    const auto after = static_cast<size_t>(c.after);
    while (read > after + 1) segments_[--write] = std::move(segments_[--read]);
    segments_[--write] = c.slot;
  }
}

void ZEnvelopeCurve::CopyFrom(const ZEnvelopeCurve& other) {
  if (&other == this) return;
  cursorX_ = other.cursorX_;
  cursorSegment_ = other.cursorSegment_;
  minX_ = other.minX_;
  maxX_ = other.maxX_;
  zeroTail_ = other.zeroTail_;
  segments_ = other.segments_;
  builtRevision_ = -1;
  builtEnvelope_ = nullptr;
}

void ZEnvelopeCurve::Clear() {
  builtRevision_ = -1;
  builtEnvelope_ = nullptr;
  std::vector<ZControlPoint>().swap(points_);
  std::vector<SmoothingRecord>().swap(smoothing_);
  std::vector<CornerRecord>().swap(corners_);
  std::vector<ZEnvelopeSegmentSlot>().swap(segments_);
  cursorSegment_ = 0;
}

int32_t ZEnvelopeCurve::Seek(double x) {
  const int32_t last = GetSegmentCount() - 1;
  int32_t s = std::clamp(cursorSegment_, 0, std::max(last, 0));
  while (s > 0 && x < Segment(s - 1).EndX) --s;
  return SeekOn(s, x);
}

int32_t ZEnvelopeCurve::SeekOn(int32_t s, double x) {
  const int32_t last = GetSegmentCount() - 1;
  while (s < last && x >= Segment(s).EndX) ++s;
  cursorSegment_ = s;
  cursorX_ = x;
  return s;
}

double ZEnvelopeCurve::Evaluate(double x) {
  if (segments_.empty()) return 0.0;
  return Segment(Seek(x)).Value(x);
}

template <class T>
void ZEnvelopeCurve::Render(T* out, double x0, double dx, int32_t count) {
  if (segments_.empty()) {
    std::fill(out, out + std::max(count, 0), T(0));
    return;
  }
  const int32_t last = GetSegmentCount() - 1;
  int32_t done = 0;
  int32_t s = 0;
  while (done < count) {
    const double x = x0 + done * dx;
    // Later runs start at or past the last one's start, which is not left of its segment: the
    // search only walks on, as Seek would.
    s = done == 0 ? Seek(x) : SeekOn(s, x);
    const ZEnvelopeSegment& segment = Segment(s);
    int32_t take = count - done;
    if (s < last && dx > 0.0) {
      // Unbounded ranges make the span NaN: such a segment takes one sample at a time.
      const double inside = std::ceil((segment.EndX - x) / dx);
      if (!(inside >= take)) take = inside >= 1.0 ? static_cast<int32_t>(inside) : 1;
    }
    if constexpr (std::is_same_v<T, float>)
      segment.FillFloat(out + done, x, dx, take);
    else
      segment.FillDouble(out + done, x, dx, take);
    done += take;
  }
}

void ZEnvelopeCurve::RenderBlock(float* out, double x0, double dx, int32_t count) {
  Render(out, x0, dx, count);
}

void ZEnvelopeCurve::RenderBlock(double* out, double x0, double dx, int32_t count) {
  Render(out, x0, dx, count);
}

template <class T>
void ZEnvelopeCurve::Map(T* out, const T* in, int32_t count) {
  if (segments_.empty()) return;
  const int32_t last = GetSegmentCount() - 1;
  int32_t i = 0;
  while (i < count) {
    const int32_t s = Seek(static_cast<double>(in[i]));
    // The run of values in segment s: from the previous end up to its own, the first segment
    // without a lower bound and the last without an upper one (bounds read once per run).
    const bool bounded = s > 0, capped = s < last;
    const double lower = bounded ? Segment(s - 1).EndX : 0.0;
    const double upper = capped ? Segment(s).EndX : 0.0;
    // Without branches, so that a group of values is tested in lanes.
    const auto inside = [&](double v) {
      return (!bounded | (lower <= v)) & (!capped | (v < upper));
    };
    int32_t run = 1;
    // A group at a time while the whole group is inside: a value's curve mostly holds for long
    // runs, and one branch per group costs less than one per value.
    for (; i + run + kMapGroup <= count; run += kMapGroup) {
      bool all = true;
      for (int32_t k = 0; k < kMapGroup; ++k)
        all &= inside(static_cast<double>(in[i + run + k]));
      if (!all) break;
    }
    while (i + run < count && inside(static_cast<double>(in[i + run]))) ++run;
    if constexpr (std::is_same_v<T, float>)
      Segment(s).FillFloatAt(out + i, in + i, run);
    else
      Segment(s).FillDoubleAt(out + i, in + i, run);
    i += run;
  }
}

void ZEnvelopeCurve::MapBlock(float* out, const float* in, int32_t count) { Map(out, in, count); }

void ZEnvelopeCurve::MapBlock(double* out, const double* in, int32_t count) { Map(out, in, count); }
