#pragma once
// The equaliser engine's owning lists of run-time objects: band instances, their detectors and
// the kept dynamic gain of each instance per channel. They change only inside the engine's band
// update, which runs on the audio thread when an update is pending, so the lists keep the objects
// they drop: an element cut off by Truncate waits in the list's reserve and comes back, as it
// was left, when the list grows again. Only Reserve (set-up) and a growth beyond everything seen
// before construct, and only Clear and the destructor destroy.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/dynamics/ZEnvelopeFollower.h"
#include "dsp/eq/ZEqBand.h"

template <class T>
class ZEqPooledList {
 public:
  // [set-up] Constructs elements until at least count exist; the count in use stays.
  void Reserve(int32_t count) {
    items_.reserve(static_cast<size_t>(std::max(count, 0)));
    while (static_cast<int32_t>(items_.size()) < count) items_.push_back(std::make_unique<T>());
  }
  // n above the count: the next elements come into use (constructed when none are left); below:
  // Truncate (n).
  void Resize(int32_t n) {
    if (n <= count_) {
      Truncate(n);
      return;
    }
    Reserve(n);
    count_ = n;
  }
  // Nothing when n exceeds the count; else the elements from max(n, 0) on leave use.
  void Truncate(int32_t n) noexcept {
    if (n <= count_) count_ = std::max(n, 0);
  }
  // Destroys every element.
  void Clear() noexcept {
    items_.clear();
    count_ = 0;
  }

  int32_t Count() const noexcept { return count_; }
  // Elements constructed, in use or not.
  int32_t Constructed() const noexcept { return static_cast<int32_t>(items_.size()); }
  T& operator[](int32_t index) noexcept { return *items_[static_cast<size_t>(index)]; }
  const T& operator[](int32_t index) const noexcept { return *items_[static_cast<size_t>(index)]; }

 private:
  std::vector<std::unique_ptr<T>> items_;
  int32_t count_ = 0;
};

using ZEqBandList = ZEqPooledList<ZEqBand>;
using ZEqBandDetectorList = ZEqPooledList<ZEnvelopeFollower>;

// One row of doubles per instance: its current dynamic gain per channel. Rows and their values
// survive a rebuild that keeps their count and width.
class ZEqBandValueList {
 public:
  // n rows of channels values; values already there are kept, new ones are 0. Rows beyond n keep
  // their storage for a later growth.
  void Resize(int32_t n, int32_t channels);
  void Fill(double value) noexcept;

  int32_t Count() const noexcept { return count_; }
  // Values per row (0 without rows).
  int32_t Width() const noexcept { return count_ > 0 ? static_cast<int32_t>(rows_[0].size()) : 0; }
  double* Row(int32_t index) noexcept { return rows_[static_cast<size_t>(index)].data(); }

 private:
  std::vector<std::vector<double>> rows_;
  int32_t count_ = 0;
};
