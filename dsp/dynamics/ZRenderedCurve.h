#pragma once
// ZRenderedCurve: a ZPointCurve turned into segments ordered by x, evaluable per value or per
// block. Segment i covers end(i-1) <= x < end(i); the first segment is the constant of the first
// point below it, the last the constant of the last point up to 1.7e308. Between points the
// segments are straight lines; a point with corner smoothing gets a rounded corner (a quadratic
// Bezier through the window's ends whose control point is where the two tangents meet, or the
// cubic Hermite between them when they meet outside the window).
//
// Evaluation resumes from the segment of the previous value (a cursor), so runs of nearby values
// cost one comparison each. A curve belongs to one thread.

#include <cstddef>
#include <cstdint>
#include <vector>

class ZPointCurve;

class ZRenderedCurve {
 public:
  // Renders the points. Unless force, nothing happens when the curve was last built from the
  // same object with the same revision and point count and the revision is not 0.
  void Build(const ZPointCurve& points, bool force);
  // Room for a curve of this many points, so that building one allocates nothing.
  void Reserve(int32_t points);
  // Forgets the last build (the next Build renders) and the segments.
  void Clear();

  // [audio thread] The value at x; moves the cursor to x's segment.
  double Value(double x) noexcept;
  // [audio thread] out[i] = Value(in[i]); out may be in.
  void MapBlock(float* out, const float* in, int32_t count) noexcept;

  // The value at x of the curve that Build would render from points, without storing it.
  static double ValueOf(const ZPointCurve& points, double x) noexcept;

  int32_t SegmentCount() const noexcept { return static_cast<int32_t>(segments_.size()); }

 private:
  enum Kind : int32_t { kConstant, kLine, kBezier, kCubic };
  struct Segment {
    double end = 0.0;
    Kind kind = kConstant;
    // kConstant: c[0]; kLine: c[0] + c[1] x; kCubic: ((c[3] x + c[2]) x + c[1]) x + c[0];
    // kBezier: from x0 = c[0], control xc = c[1], ap = c[2], k = c[3], y(t) = (c[4] t + c[5]) t
    // + c[6] with t the root of x(t) = x.
    double c[7] = {};
  };

  static double Evaluate(const Segment& segment, double x) noexcept;
  static Segment Line(double end, double x0, double y0, double x1, double y1);
  static Segment Hermite(double end, double x0, double y0, double s0, double x1, double y1,
                         double s1);
  static Segment Bezier(double end, double x0, double y0, double xc, double yc, double x1,
                        double y1);
  // Hands the segments of points to emit in order of x until emit returns false.
  template <class Emit>
  static void Render(const ZPointCurve& points, Emit&& emit);
  // The rounded corner at point f between its straight neighbours, and where it starts; false
  // when the point keeps a sharp corner.
  static bool Corner(const ZPointCurve& points, int32_t f, const Segment& left,
                     const Segment& right, Segment& corner, double& start);
  int32_t Find(double x) noexcept;

  std::vector<Segment> segments_;
  const ZPointCurve* builtFrom_ = nullptr;
  int32_t builtRevision_ = -1;
  int32_t builtCount_ = -1;
  int32_t cursor_ = 0;
};
