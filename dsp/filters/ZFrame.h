#pragma once
// ZFrame: the size and overlap rules that every frame-based processor shares. The overlap is
// the fraction of a frame kept for the next one:
//   keep = min(size - 1, trunc(overlap * size)), at least 0;   hop = size - keep;
//   keepRatio = keep / size;   hopRatio = 1 - overlap.
// The size is also the latency of a frame-based processor.

#include <cstdint>

// keep for a frame of `size` samples and an overlap fraction; any overlap (NaN included)
// gives a keep within 0 .. size - 1.
int32_t ZFrameKeep(int32_t size, double overlap) noexcept;

class ZFrame {
 public:
  int32_t GetSize() const noexcept { return size_; }
  double GetOverlap() const noexcept { return overlap_; }
  // Applies at the next SetSize of the derived frame.
  void SetOverlap(double overlap) noexcept { overlap_ = overlap; }
  int32_t GetKeep() const noexcept { return keep_; }
  int32_t GetHop() const noexcept { return size_ - keep_; }
  double GetKeepRatio() const noexcept { return keepRatio_; }
  double GetHopRatio() const noexcept { return hopRatio_; }

 protected:
  ZFrame() = default;
  ~ZFrame() = default;

  // Recomputes keep and the ratios from size and overlap.
  void UpdateKeep() noexcept;

  int32_t size_ = 0;
  double overlap_ = 0.875;
  double keepRatio_ = 0.0;
  double hopRatio_ = 0.0;
  int32_t keep_ = 0;
};
