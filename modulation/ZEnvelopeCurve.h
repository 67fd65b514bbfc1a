#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One segment of a built curve: the curve from the previous segment's end (included) to its own
// end (excluded), evaluated for whole arrays of inputs by its own vector code.
class ZEnvelopeCurveSegment {
 public:
  explicit ZEnvelopeCurveSegment(double end) : end_(end) {}
  virtual ~ZEnvelopeCurveSegment() = default;
  ZEnvelopeCurveSegment(const ZEnvelopeCurveSegment&) = delete;
  ZEnvelopeCurveSegment& operator=(const ZEnvelopeCurveSegment&) = delete;

  double End() const { return end_; }
  // out[i] = the segment's curve at in[i]; out may be in.
  virtual void ProcessBlock(float* out, const float* in, int32_t count) const = 0;

 private:
  double end_;
};

// A built envelope curve: its segments in order of position. The first segment has no lower
// bound and the last none above: inputs at or beyond the last segment's end take the last one.
class ZEnvelopeCurve {
 public:
  // Appends a segment after the others; ends ascend.
  void AddSegment(std::unique_ptr<ZEnvelopeCurveSegment> segment);
  void Clear() { segments_.clear(); }
  int32_t GetSegmentCount() const { return static_cast<int32_t>(segments_.size()); }
  const ZEnvelopeCurveSegment& GetSegment(int32_t index) const { return *segments_[index]; }

  // The curve as a transfer function over a block: out[i] = curve(in[i]), each run of
  // consecutive inputs in one segment evaluated by that segment in one call; the search starts
  // from the previous run's segment. out may be in. A curve without segments writes nothing.
  void ProcessBlock(float* out, const float* in, int32_t count) const;

 private:
  std::vector<std::unique_ptr<ZEnvelopeCurveSegment>> segments_;
};
