#pragma once
// ZHoldWindow: the lowest of the last N gains, kept in O(1) per sample with a ring of the values
// and a queue of ring positions whose values fall from head to back (the window works on the
// negated gains and keeps their running maximum).

#include <cstdint>
#include <vector>

class ZHoldWindow {
 public:
  // Room for windows up to n, so that SetLength never allocates below it.
  void Reserve(int32_t n);
  // N = max(1, n); a new N sizes and clears the window, the current one leaves it alone.
  void SetLength(int32_t n);
  // Empty: the ring zeroed, the queue holding position 0 alone.
  void Clear();
  // [audio thread] Pushes g and answers the lowest of the last N pushed values (g included).
  float Push(float g);

  int32_t GetLength() const noexcept { return length_; }

 private:
  void DropHead() noexcept;
  void Append(int32_t position) noexcept;
  int32_t BackIndex() const noexcept { return (head_ + count_ - 1) % length_; }

  int32_t length_ = 0;
  int32_t position_ = 0;
  std::vector<float> ring_;
  float back_ = -3.4e38f;
  int32_t count_ = 0;
  int32_t head_ = 0;
  std::vector<int32_t> queue_;
};
