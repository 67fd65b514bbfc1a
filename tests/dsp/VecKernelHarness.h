#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Buffers and comparisons for testing kernel bodies against scalar references.
namespace vectest {

// What a random buffer holds: ordinary values in -2..2, or ordinary values interleaved with
// the special bit patterns (both zeros, subnormals, infinities, not-a-number).
enum class Values { Normal, Special };

template <typename T>
T SpecialValue(std::mt19937& rng) {
  const T table[] = {T(0),
                     -T(0),
                     std::numeric_limits<T>::denorm_min(),
                     -std::numeric_limits<T>::denorm_min() * T(5),
                     std::numeric_limits<T>::min() / T(3),
                     std::numeric_limits<T>::infinity(),
                     -std::numeric_limits<T>::infinity(),
                     std::numeric_limits<T>::quiet_NaN(),
                     -std::numeric_limits<T>::quiet_NaN(),
                     std::numeric_limits<T>::min(),
                     T(-8388607.5),
                     T(3e9),
                     T(-0.5)};
  return table[std::uniform_int_distribution<int>(0, std::size(table) - 1)(rng)];
}

template <typename T>
T RandomValue(std::mt19937& rng, Values values) {
  if (values == Values::Special && std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
    return SpecialValue<T>(rng);
  }
  return std::uniform_real_distribution<T>(T(-2), T(2))(rng);
}

// count elements placed offset elements past a 16-byte boundary, with guard words on both
// sides that must survive every call.
template <typename T>
class Guarded {
 public:
  static constexpr int kGuard = 16;

  Guarded(int32_t count, int offset)
      : count_(count > 0 ? count : 0), offset_(offset),
        storage_(new T[kGuard + offset_ + count_ + kGuard]) {
    for (int i = 0; i < kGuard + offset_ + count_ + kGuard; ++i) {
      storage_[i] = GuardValue();
    }
  }

  Guarded(int32_t count, int offset, std::mt19937& rng, Values values = Values::Normal)
      : Guarded(count, offset) {
    for (int i = 0; i < count_; ++i) {
      data()[i] = RandomValue<T>(rng, values);
    }
  }

  T* data() { return storage_.get() + kGuard + offset_; }
  const T* data() const { return storage_.get() + kGuard + offset_; }
  std::vector<T> Copy() const { return std::vector<T>(data(), data() + count_); }
  void Assign(const std::vector<T>& v) { std::copy(v.begin(), v.end(), data()); }

  // True when no guard word changed; reports the first that did.
  bool GuardsIntact(const char* what) const {
    const int total = kGuard + offset_ + count_ + kGuard;
    for (int i = 0; i < total; ++i) {
      if (i >= kGuard + offset_ && i < kGuard + offset_ + count_) {
        continue;
      }
      if (!SameBits(storage_[i], GuardValue())) {
        ADD_FAILURE() << what << ": guard word " << i - kGuard - offset_ << " overwritten";
        return false;
      }
    }
    return true;
  }

 private:
  static T GuardValue() {
    if constexpr (sizeof(T) == 1) {
      return T{0xA5};
    } else if constexpr (sizeof(T) == 4) {
      return std::bit_cast<T>(uint32_t{0x7FA5A5A5});  // a signalling NaN no kernel produces
    } else {
      return std::bit_cast<T>(uint64_t{0x7FF5A5A5A5A5A5A5});
    }
  }
  static bool SameBits(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

  int count_;
  int offset_;
  std::unique_ptr<T[]> storage_;
};

// Distance in units in the last place; values that are not numbers match each other only.
template <typename T>
uint64_t UlpDistance(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b) ? 0 : ~uint64_t{0};
  }
  if (a == b) {
    return std::signbit(a) == std::signbit(b) ? 0 : ~uint64_t{0};
  }
  using Bits = std::conditional_t<sizeof(T) == 4, int32_t, int64_t>;
  const auto ordered = [](T x) {
    const auto bits = std::bit_cast<Bits>(x);
    return bits < 0 ? int64_t{std::numeric_limits<Bits>::min()} - bits : int64_t{bits};
  };
  const int64_t d = ordered(a) - ordered(b);
  return static_cast<uint64_t>(d < 0 ? -d : d);
}

template <typename T>
std::string Show(T v) {
  std::ostringstream s;
  s.precision(std::numeric_limits<T>::max_digits10);
  s << v << " (" << std::hexfloat << v << ")";
  return s.str();
}

// How far a wider build's body may stray from the reference, which reproduces the baseline's
// evaluation order exactly: its fused multiply-adds, summation orders, lane groups and polynomial
// approximations round differently. Within ulps, or within an absolute tolerance (for float and
// for double results) where cancellation or a position fed into a table makes ulps meaningless,
// or within a relative tolerance where float results are stored as double.
struct Slack {
  uint64_t ulps = 0;
  double absolute = 0;
  double absoluteDouble = 0;
  double relative = 0;
};

// The slack in force for the body under test: none for the baseline, which matches exactly.
inline Slack& ActiveSlack() {
  thread_local Slack slack;
  return slack;
}

class ScopedSlack {
 public:
  explicit ScopedSlack(const Slack& slack) : saved_(ActiveSlack()) { ActiveSlack() = slack; }
  ~ScopedSlack() { ActiveSlack() = saved_; }
  ScopedSlack(const ScopedSlack&) = delete;
  ScopedSlack& operator=(const ScopedSlack&) = delete;

 private:
  Slack saved_;
};

// Whether actual is expected within ulps or the absolute tolerance, widened by the active slack.
template <typename T>
bool Near(T actual, T expected, uint64_t ulps, T tolerance) {
  const Slack& slack = ActiveSlack();
  const T absolute = std::max(
      tolerance, static_cast<T>(sizeof(T) == 4 ? slack.absolute : slack.absoluteDouble));
  const T difference = std::fabs(actual - expected);
  const bool near = (absolute > T(0) && difference <= absolute) ||
                    (slack.relative > 0 && difference <= slack.relative * std::fabs(expected));
  return near || UlpDistance(actual, expected) <= std::max(ulps, slack.ulps);
}

// Compares element by element within ulps (or within an absolute tolerance, for kernels whose
// estimates meet cancellation); reports the first mismatch with both values.
template <typename T>
bool Matches(const T* actual, const std::vector<T>& expected, uint64_t ulps, const char* what,
             T tolerance = T(0)) {
  for (size_t i = 0; i < expected.size(); ++i) {
    if (!Near(actual[i], expected[i], ulps, tolerance)) {
      ADD_FAILURE() << what << "[" << i << "] is " << Show(actual[i]) << ", expected "
                    << Show(expected[i]);
      return false;
    }
  }
  return true;
}

// As Matches, where each element may also be its alternate: the other side of a threshold that a
// rounding difference can cross.
template <typename T>
bool MatchesEither(const T* actual, const std::vector<T>& expected,
                   const std::vector<T>& alternate, uint64_t ulps, const char* what) {
  for (size_t i = 0; i < expected.size(); ++i) {
    if (!Near(actual[i], expected[i], ulps, T(0)) && !Near(actual[i], alternate[i], ulps, T(0))) {
      ADD_FAILURE() << what << "[" << i << "] is " << Show(actual[i]) << ", expected "
                    << Show(expected[i]);
      return false;
    }
  }
  return true;
}

template <typename T>
bool Matches(T actual, T expected, uint64_t ulps, const char* what) {
  return Matches(&actual, std::vector<T>{expected}, ulps, what);
}

// One call of a kernel body: count, offset from alignment and the random source.
struct Trial {
  int32_t n;
  int offset;
  std::mt19937& rng;
  Values values;

  template <typename T>
  Guarded<T> Random(int32_t count) const {
    return Guarded<T>(count, offset, rng, values);
  }
  float Scalar(float lo, float hi) const {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  }
  int32_t Count() const { return n > 0 ? n : 0; }
};

}  // namespace vectest
