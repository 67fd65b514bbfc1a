#pragma once

// ZMeterSegment: a coloured stretch of a meter bar between two live values, changing colour at
// a threshold; ZMeterSegment3 has three colours and two thresholds. The owner points the
// sources at values its meters write (any thread, relaxed atomics) and keeps the segment alive
// as long as the bar. Latch copies both sources once per paint, so one frame uses one set of
// values and never a torn double.
//
// Threads: the sources [any thread]; everything else [main thread].

#include <atomic>
#include <cstdint>

class ZDrawer;
class ZMeterBar;

class ZMeterSegment {
 public:
  static_assert(std::atomic<double>::is_always_lock_free);

  // The colour of one part: mode 1 the style's bar-meter colour, else a style colour index;
  // a value with alpha 0 takes that colour as it is, else its RGB at the style colour's alpha
  // scaled by the value's.
  struct Part {
    int32_t mode = 1;
    uint32_t value = 0xFFFFFF;
  };

  ZMeterSegment() = default;
  ZMeterSegment(const ZMeterSegment&) = delete;
  ZMeterSegment& operator=(const ZMeterSegment&) = delete;
  virtual ~ZMeterSegment();

  // start .. min(threshold, end) in the first colour, max(start, threshold) .. end in the second.
  virtual void Paint(ZMeterBar& bar, ZDrawer& drawer);
  void Latch() noexcept;

  // Null returns a source to the segment's own value (0.0).
  void BindStart(const std::atomic<double>* source) noexcept;
  void BindEnd(const std::atomic<double>* source) noexcept;
  double LatchedStart() const noexcept { return start_; }
  double LatchedEnd() const noexcept { return end_; }

  bool active = true;
  // The two-colour class uses the first two parts and the first threshold.
  Part parts[3] = {{1, 0xFFFFFF}, {2, 0xFFFFFF}, {2, 0xFFFFFF}};
  double thresholds[2] = {0.5, 1.0};

 protected:
  uint32_t PartColor(ZMeterBar& bar, ZDrawer& drawer, const Part& part) const;

 private:
  double start_ = 0.0;
  double end_ = 0.0;
  std::atomic<double> ownValue_{0.0};
  const std::atomic<double>* startSource_ = &ownValue_;
  const std::atomic<double>* endSource_ = &ownValue_;
};

class ZMeterSegment3 : public ZMeterSegment {
 public:
  // start .. min(end, t1), max(start, t1) .. min(end, t2), max(start, t2) .. end.
  void Paint(ZMeterBar& bar, ZDrawer& drawer) override;
};
