#pragma once

// The coefficients of a stereo mix: outL = L·ll + R·lr and outR = L·rl + R·rr (each level keeps
// its own order of the products). T is float, or float lanes for per-lane settings. Included
// inside a level's namespace by its stereo source.
namespace {

template <typename T>
struct StereoMix {
  T ll, lr, rl, rr;
};

}  // namespace
