#include "modulation/ZEnvelopeCurve.h"

void ZEnvelopeCurve::AddSegment(std::unique_ptr<ZEnvelopeCurveSegment> segment) {
  segments_.push_back(std::move(segment));
}

void ZEnvelopeCurve::ProcessBlock(float* out, const float* in, int32_t count) const {
  const int32_t last = GetSegmentCount() - 1;
  if (last < 0) return;
  const auto end = [&](int32_t s) { return segments_[s]->End(); };
  // Whether v lies in segment s: from the previous end up to its own, the first segment without
  // a lower bound and the last without an upper one.
  const auto inside = [&](int32_t s, double v) {
    return (s == 0 || end(s - 1) <= v) && (s == last || v < end(s));
  };
  int32_t s = 0;
  int32_t i = 0;
  while (i < count) {
    const double v = in[i];
    while (s > 0 && v < end(s - 1)) --s;
    while (s < last && v >= end(s)) ++s;
    int32_t run = 1;
    while (i + run < count && inside(s, in[i + run])) ++run;
    segments_[s]->ProcessBlock(out + i, in + i, run);
    i += run;
  }
}
