#include "dsp/curves/ZEnvelope.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/ZException.h"
#include "core/ZMergeSort.h"
#include "core/ZSharedRandom.h"
#include "dsp/curves/ZEnvelopeCurve.h"

namespace {

constexpr double kSameX = 1e-10;
constexpr uint8_t kAddedFlags = ZControlPoint::kDefaultFlags | ZControlPoint::kXFixed;

// One draw of the shared generator as a 32-bit integer; -1 (0xFFFFFFFF) would read as "never
// bumped", so it becomes 0.
int32_t RandomRevision() {
  const auto bits = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16);
  return bits == 0xFFFFFFFFu ? 0 : std::bit_cast<int32_t>(bits);
}

bool FixedBoth(const ZControlPoint& p) {
  constexpr uint8_t kBoth = ZControlPoint::kXFixed | ZControlPoint::kYFixed;
  return (p.flags & kBoth) == kBoth;
}

// The capacity a shrinking array keeps: the count up to 8, then the next power of two.
size_t ShrunkCapacity(size_t count) { return count <= 8 ? count : std::bit_ceil(count); }

ZControlPoint AddedPoint(double x, double y, int32_t type, double curvature) {
  ZControlPoint point(x, y, curvature);
  point.flags = kAddedFlags;
  point.type = type;
  return point;
}

}  // namespace

bool ZEnvelope::SortsRightFirst(const ZControlPoint& left, const ZControlPoint& right) {
  const double d = left.x - right.x;
  if (d > kSameX) return true;
  if (d < -kSameX) return false;
  return FixedBoth(right) && !FixedBoth(left);
}

ZEnvelope::ZEnvelope() : revision_(RandomRevision()) { InitInline(); }

void ZEnvelope::InitInline() {
  for (ZControlPoint& point : cached_) point.SetDefault();
}

ZEnvelope::ZEnvelope(const ZEnvelope& other)
    : MinX(other.MinX),
      MaxX(other.MaxX),
      MinY(other.MinY),
      MaxY(other.MaxY),
      StepDefault(other.StepDefault),
      OverrideUnitsX(other.OverrideUnitsX),
      OverrideUnitsY(other.OverrideUnitsY),
      SnapToGridX(other.SnapToGridX),
      SnapToGridY(other.SnapToGridY),
      DrawingMode(other.DrawingMode),
      Assignable(other.Assignable),
      revision_(other.revision_),
      lock_(other.lock_),
      cached_(other.cached_),
      flags_(other.flags_) {
  points_.reserve(other.points_.size());
  for (const auto& point : other.points_) points_.push_back(std::make_unique<ZControlPoint>(*point));
}

ZEnvelope::~ZEnvelope() = default;

void ZEnvelope::CopyFrom(const ZEnvelope& other) {
  if (&other == this) return;
  std::vector<std::unique_ptr<ZControlPoint>> points;
  points.reserve(other.points_.size());
  for (const auto& point : other.points_) points.push_back(std::make_unique<ZControlPoint>(*point));
  points_ = std::move(points);
  MinX = other.MinX;
  MaxX = other.MaxX;
  MinY = other.MinY;
  MaxY = other.MaxY;
  StepDefault = other.StepDefault;
  OverrideUnitsX = other.OverrideUnitsX;
  OverrideUnitsY = other.OverrideUnitsY;
  DrawingMode = other.DrawingMode;
  SnapToGridX = other.SnapToGridX;
  SnapToGridY = other.SnapToGridY;
  flags_ = static_cast<uint8_t>(other.flags_ & (kCarriedFlag | kOwnRanges | kKeepCache));
  Assignable = true;
  cached_ = other.cached_;
  revision_ = RandomRevision();
}

void ZEnvelope::Reserve(int32_t capacity) {
  const auto wanted = static_cast<size_t>(std::max(capacity, GetPointCount()));
  if (wanted > points_.capacity()) {
    points_.reserve(wanted);
  } else if (wanted < points_.capacity()) {
    std::vector<std::unique_ptr<ZControlPoint>> smaller;
    smaller.reserve(wanted);
    for (auto& point : points_) smaller.push_back(std::move(point));
    points_ = std::move(smaller);
  }
}

void ZEnvelope::ShrinkTo(int32_t count) { Reserve(static_cast<int32_t>(ShrunkCapacity(count))); }

void ZEnvelope::AppendPoint(std::unique_ptr<ZControlPoint> point) {
  points_.push_back(std::move(point));
}

ZControlPoint& ZEnvelope::InsertPoint(int32_t index, const ZControlPoint& point) {
  std::unique_ptr<ZControlPoint> record = TakeRecord();
  *record = point;
  const auto at = static_cast<size_t>(std::clamp(index, 0, GetPointCount()));
  return **points_.insert(points_.begin() + static_cast<ptrdiff_t>(at), std::move(record));
}

void ZEnvelope::SwapPoints(ZEnvelope& other) noexcept {
  points_.swap(other.points_);
  RefreshCachedPoints();
}

std::unique_ptr<ZControlPoint> ZEnvelope::TakeRecord() {
  if (kept_.empty()) return std::make_unique<ZControlPoint>();
  std::unique_ptr<ZControlPoint> record = std::move(kept_.back());
  kept_.pop_back();
  return record;
}

void ZEnvelope::KeepRecord(std::unique_ptr<ZControlPoint> record) {
  if (kept_.size() < kept_.capacity()) kept_.push_back(std::move(record));
}

void ZEnvelope::ReservePoints(int32_t count) {
  const auto n = static_cast<size_t>(std::max(count, 0));
  if (points_.capacity() < n) points_.reserve(n);
  if (kept_.capacity() < n) kept_.reserve(n);
  while (points_.size() + kept_.size() < n) kept_.push_back(std::make_unique<ZControlPoint>());
}

int32_t ZEnvelope::GetReservedPoints() const {
  const size_t records = std::min(points_.size() + kept_.size(), kept_.capacity());
  return static_cast<int32_t>(std::min(records, points_.capacity()));
}

void ZEnvelope::PushPoint(const ZControlPoint& point) {
  std::unique_ptr<ZControlPoint> record = TakeRecord();
  *record = point;
  points_.push_back(std::move(record));
}

void ZEnvelope::CopyPointsFrom(const ZEnvelope& other) {
  if (&other == this) return;
  // The records in hand take the points in place: only a change of count moves records.
  const size_t count = other.points_.size();
  while (points_.size() > count) {
    KeepRecord(std::move(points_.back()));
    points_.pop_back();
  }
  for (size_t i = 0; i < points_.size(); ++i) *points_[i] = *other.points_[i];
  for (size_t i = points_.size(); i < count; ++i) PushPoint(*other.points_[i]);
  MinX = other.MinX;
  MaxX = other.MaxX;
  MinY = other.MinY;
  MaxY = other.MaxY;
  BumpRevision();
}

void ZEnvelope::AddPoint(double x, double y, int32_t type, double curvature) {
  PushPoint(AddedPoint(x, y, type, curvature));
  RefreshCachedPoints();
  BumpRevision();
}

void ZEnvelope::SetLine(double startY, double endY) {
  RemoveAllPoints();
  BumpRevision();
  PushPoint(AddedPoint(MinX, startY, ZControlPoint::kMode2, 0.0));
  PushPoint(AddedPoint(MaxX, endY, ZControlPoint::kMode2, 0.0));
  RefreshCachedPoints();
  BumpRevision();
}

std::unique_ptr<ZControlPoint> ZEnvelope::RemovePoint(int32_t index, bool shrink) {
  if (index < 0 || index >= GetPointCount())
    throw ZException({}, ZString("Index out of range."), ZException::kGeneral);
  std::unique_ptr<ZControlPoint> removed = std::move(points_[static_cast<size_t>(index)]);
  points_.erase(points_.begin() + index);
  if (shrink) ShrinkTo(GetPointCount());
  return removed;
}

void ZEnvelope::RemoveAllPoints() {
  for (auto& point : points_) KeepRecord(std::move(point));
  points_.clear();
}

void ZEnvelope::RemoveDuplicatePoints() {
  // In place and without shrinking, so that a rebuild on the audio thread allocates nothing.
  size_t kept = points_.empty() ? 0 : 1;
  for (size_t i = 1; i < points_.size(); ++i) {
    const ZControlPoint& previous = *points_[kept - 1];
    const ZControlPoint& point = *points_[i];
    if (std::fabs(point.x - previous.x) < kSameX && std::fabs(point.y - previous.y) < kSameX)
      KeepRecord(std::move(points_[i]));
    else
      points_[kept++] = std::move(points_[i]);
  }
  points_.resize(kept);
}

void ZEnvelope::RemoveSelected() {
  constexpr uint8_t kMask = ZControlPoint::kSelected | ZControlPoint::kXFixed | ZControlPoint::kYFixed;
  for (int32_t i = GetPointCount() - 1; i >= 0; --i) {
    if ((GetPoint(i).flags & kMask) == ZControlPoint::kSelected) RemovePoint(i, true);
  }
}

int32_t ZEnvelope::CountSelected() const {
  return static_cast<int32_t>(std::count_if(points_.begin(), points_.end(), [](const auto& p) {
    return p->Is(ZControlPoint::kSelected);
  }));
}

void ZEnvelope::SelectAll() {
  for (auto& point : points_) point->flags |= ZControlPoint::kSelected;
}

void ZEnvelope::DeselectAll() {
  for (auto& point : points_) point->flags &= static_cast<uint8_t>(~ZControlPoint::kSelected);
}

void ZEnvelope::SortPoints() {
  ZMergeSort(points_.data(), GetPointCount(),
             [](const std::unique_ptr<ZControlPoint>& left,
                const std::unique_ptr<ZControlPoint>& right) {
               return SortsRightFirst(*left, *right);
             });
}

uint64_t ZEnvelope::PointHash() const {
  uint64_t h = 0;
  for (const auto& point : points_) h = (h - 0x123456789ull) ^ std::bit_cast<uint64_t>(point->x);
  return h;
}

void ZEnvelope::Prepare() {
  const bool bound = HasFlag(kBoundToParameters);
  const uint64_t before = bound ? PointHash() : 0;
  const int32_t n = GetPointCount();
  bool unsorted = false;
  double previousX = MinX;
  for (auto& point : points_) {
    point->x = std::max(MinX, std::min(MaxX, point->x));
    point->y = std::max(MinY, std::min(MaxY, point->y));
    if (point->x < previousX) {
      unsorted = true;
      // Keeps the mark: no later x can pass this.
      previousX = MaxX + 1.0;
    } else {
      previousX = point->x;
    }
  }
  // Movable points out of order are pulled level with their neighbours rather than reordered;
  // only held points that are out of order are sorted below.
  for (int32_t i = 1; i < n; ++i) {
    ZControlPoint& point = GetPoint(i);
    const ZControlPoint& previous = GetPoint(i - 1);
    if (!point.HoldsX()) point.x = std::max(point.x, previous.x + (previous.HoldsX() ? kSameX : 0.0));
  }
  for (int32_t i = n - 2; i >= 0; --i) {
    ZControlPoint& point = GetPoint(i);
    const ZControlPoint& next = GetPoint(i + 1);
    if (!point.HoldsX()) point.x = std::min(point.x, next.x - (next.HoldsX() ? kSameX : 0.0));
  }
  if (unsorted) SortPoints();
  if (bound && PointHash() != before) RefreshCachedPoints();
}

void ZEnvelope::Update() {
  Prepare();
  RefreshCachedPoints();
  BumpRevision();
}

void ZEnvelope::FitToRange(bool keepFirst) {
  if (GetPointCount() < 2) return;
  double low = GetPoint(0).y;
  double high = low;
  for (const auto& point : points_) {
    low = std::min(low, point->y);
    high = std::max(high, point->y);
  }
  if (!(low < high - kSameX)) return;
  const double scale = (MaxY - MinY) / (high - low);
  for (int32_t i = keepFirst ? 1 : 0; i < GetPointCount(); ++i) {
    double& y = GetPoint(i).y;
    y = keepFirst ? (y + MinY - low) * scale : (y - low) * scale + MinY;
  }
}

void ZEnvelope::Scale(double ZControlPoint::*axis, double& low, double& high, double factor,
                      bool withRange) {
  for (auto& point : points_) (*point).*axis *= factor;
  if (withRange) {
    low *= factor;
    high *= factor;
  }
  RefreshCachedPoints();
  BumpRevision();
}

void ZEnvelope::ScaleX(double factor, bool withRange) {
  Scale(&ZControlPoint::x, MinX, MaxX, factor, withRange);
}

void ZEnvelope::ScaleY(double factor, bool withRange) {
  Scale(&ZControlPoint::y, MinY, MaxY, factor, withRange);
}

void ZEnvelope::Offset(double deltaX, double deltaY, bool withRanges) {
  for (auto& point : points_) {
    point->x += deltaX;
    point->y += deltaY;
  }
  if (withRanges) {
    MinX += deltaX;
    MaxX += deltaX;
    MinY += deltaY;
    MaxY += deltaY;
  }
  RefreshCachedPoints();
  BumpRevision();
}

int32_t ZEnvelope::FindSegment(double x) const {
  const int32_t n = GetPointCount();
  if (n == 0) return 0;
  if (x >= GetPoint(n - 1).x) return n;
  int32_t i = 0;
  while (i < n && GetPoint(i).x <= x) ++i;
  return i - 1;
}

bool ZEnvelope::IsConstant(double y) const {
  return std::all_of(points_.begin(), points_.end(),
                     [y](const auto& point) { return std::fabs(point->y - y) < kSameX; });
}

double ZEnvelope::ValueAt(double x) const {
  ZEnvelopeCurve curve;
  curve.Build(*this, false, false);
  return curve.Evaluate(x);
}

void ZEnvelope::SmoothingBounds(const ZControlPoint* previous, const ZControlPoint& point,
                                const ZControlPoint* next, double& left, double& right) {
  const double x = point.x;
  if (point.Is(ZControlPoint::kProportional)) {
    constexpr double kNone = 1.7e308;
    const double h = std::min(previous != nullptr ? (x - previous->x) * 0.5 : kNone,
                              next != nullptr ? (next->x - x) * 0.5 : kNone);
    left = x - h;
    right = x + h;
    return;
  }
  left = previous != nullptr ? (previous->x + x) * 0.5 : 0.0;
  right = next != nullptr ? (next->x + x) * 0.5 : 0.0;
  if (previous == nullptr) left = 2.0 * x - right;
  if (next == nullptr) right = 2.0 * x - left;
}

void ZEnvelope::SmoothingExtent(const ZControlPoint& point, double& left, double& right) {
  const double s = point.Is(ZControlPoint::kLockSides) ? point.smoothX1 : point.smoothX2;
  left = point.x + (left - point.x) * point.smoothX1;
  right = point.x + (right - point.x) * s;
}

void ZEnvelope::GetSmoothingBounds(int32_t index, double& left, double& right) const {
  const int32_t n = GetPointCount();
  SmoothingBounds(index > 0 ? &GetPoint(index - 1) : nullptr, GetPoint(index),
                  index < n - 1 ? &GetPoint(index + 1) : nullptr, left, right);
}

void ZEnvelope::GetSmoothingExtent(int32_t index, double& left, double& right) const {
  GetSmoothingBounds(index, left, right);
  SmoothingExtent(GetPoint(index), left, right);
}

int32_t ZEnvelope::NextRevision(int32_t revision) {
  if (revision < -1) return 0;
  // Wraps from the largest int32 to the smallest.
  return static_cast<int32_t>(static_cast<uint32_t>(revision) + 1u);
}

void ZEnvelope::BumpRevision() { revision_ = NextRevision(revision_); }

void ZEnvelope::RefreshCachedPoints() {
  const int32_t count = std::min(GetPointCount(), kCachedPointCount);
  for (int32_t i = 0; i < count; ++i) cached_[static_cast<size_t>(i)] = GetPoint(i);
}
