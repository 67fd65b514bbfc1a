#pragma once
// ZPointCurve: an editable curve of control points inside an x range and a y range, with a
// revision that tells renderers when to rebuild. The dynamics blocks keep their transfer curves
// and their custom attack and release shapes in it. Segments between points are straight; each
// point may round its corner (smoothing X1 and X2, as a fraction of the room on each side), which
// is how a transfer curve's knee is drawn. ZRenderedCurve is its evaluable form.

#include <cstddef>
#include <cstdint>
#include <vector>

struct ZCurvePoint {
  static constexpr uint8_t kXFixed = 0x01;
  static constexpr uint8_t kYFixed = 0x02;
  static constexpr uint8_t kLockSides = 0x04;     // both sides of the corner use smoothing X1
  static constexpr uint8_t kProportional = 0x08;  // the corner window is symmetric
  static constexpr uint8_t kIntegral = 0x80;
  static constexpr uint8_t kDefaultFlags = kLockSides | kProportional | kIntegral;

  double x = 0.0;
  double y = 0.0;
  uint8_t flags = kDefaultFlags;
  double smoothingX1 = 0.0;
  double smoothingX2 = 0.0;
};

class ZPointCurve {
 public:
  ZPointCurve() = default;
  ZPointCurve(const ZPointCurve&) = default;
  ZPointCurve& operator=(const ZPointCurve&) = default;

  int32_t Count() const noexcept { return static_cast<int32_t>(points_.size()); }
  ZCurvePoint& operator[](int32_t index) { return points_[static_cast<size_t>(index)]; }
  const ZCurvePoint& operator[](int32_t index) const { return points_[static_cast<size_t>(index)]; }

  // Appends a point at the end without sorting.
  void Append(const ZCurvePoint& point) { points_.push_back(point); }
  // Grows the point storage.
  void Reserve(int32_t capacity) { points_.reserve(static_cast<size_t>(capacity)); }
  // Replaces all points by a straight line from first at MinX to second at MaxX (both x fixed)
  // and bumps the revision.
  void SetLine(double first, double second);
  // Removes every point (no revision bump).
  void RemoveAll() noexcept { points_.clear(); }
  // Stable order by x: points within 1e-10 in x keep their order, except that one with both x
  // and y fixed goes first.
  void SortPoints();
  // Removes each point whose x and y both lie within 1e-10 of the point before it.
  void RemoveDuplicatePoints();
  // The rendered curve's value at x, found without storing the render.
  double ValueAt(double x) const noexcept;

  // Ranges: MinX .. MaxX and MinY .. MaxY.
  void SetRangeX(double minX, double maxX) noexcept { minX_ = minX, maxX_ = maxX; }
  void SetRangeY(double minY, double maxY) noexcept { minY_ = minY, maxY_ = maxY; }
  double MinX() const noexcept { return minX_; }
  double MaxX() const noexcept { return maxX_; }
  double MinY() const noexcept { return minY_; }
  double MaxY() const noexcept { return maxY_; }

  // Marks a change of what the curve renders: the revision becomes revision + 1 when it is at
  // least -1, else 0 (wrapping), so after a first bump it is never -1.
  void BumpRevision() noexcept;
  int32_t Revision() const noexcept { return revision_; }

 private:
  std::vector<ZCurvePoint> points_;
  int32_t revision_ = 0;
  double minX_ = 0.0, maxX_ = 1.0;
  double minY_ = 0.0, maxY_ = 1.0;
};
