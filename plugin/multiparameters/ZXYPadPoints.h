#pragma once
// ZXYPadPoints: where an XY pad draws its blend points and how a handle position spreads over
// them. The pad paints with it and the multiparameter blending weighs its banks with it, so the
// picture and the sound agree.
//
// Positions are normalised with the origin at the top left and y downwards. Four points sit at
// the corners (top left, top right, bottom left, bottom right); other counts on the circle of
// radius 0.5 around the centre, the first at the middle of the right edge and the others
// following clockwise, except three, which start at the top centre and go on to the bottom left
// and the bottom right.

#include <cstdint>

struct ZXYPadPoint {
  double x = 0.0;
  double y = 0.0;
};

struct ZXYPadPoints {
  // The positions of n points (n >= 1).
  static void GetPointPositions(int32_t n, ZXYPadPoint* positions) noexcept;
  // One weight per point for the handle at position, non-negative and summing to 1: bilinear
  // corner weights for four points, else the inverse of each distance raised to exponent
  // (clamped to 1e-10 from below, so a handle on a point gives it all but ~1e-10 of the
  // weight). positions, when not null, receives the point positions. Uses no heap; n is at most
  // kMostPoints.
  static void ComputePointWeights(int32_t n, ZXYPadPoint position, double* weights,
                                  ZXYPadPoint* positions, double exponent) noexcept;

  static constexpr int32_t kMostPoints = 128;
};
