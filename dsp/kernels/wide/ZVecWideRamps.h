#pragma once

// The ramps of the ramped kernels and their loops, over a build's lane counters FloatIota and
// DoubleIota (which give its float and double vectors), the lane steps RampFloatStep and
// RampDoubleStep of those vectors and kRampDoubleBlock: RampLanes<T> (the ramp's first lanes
// from fused steps, each following vector the previous plus its width times the step) and
// DoubleRampLanes (the same in double lanes, written whole kRampDoubleBlock elements at a time).
// Included inside a wide build's namespace by its ramps header.

struct RampSteps {
  using Floats = decltype(FloatIota());
  using Doubles = decltype(DoubleIota(0.0));
  static constexpr int32_t kFloatLanes = sizeof(Floats) / sizeof(float);
  static constexpr int32_t kDoubleLanes = sizeof(Doubles) / sizeof(double);
};

template <typename T>
class RampLanes;

// The ramps written as float vectors, a step of kWidth lanes at a time.
struct FloatRampStep {
  using Step = RampFloatStep;
  static constexpr int32_t kWidth = RampSteps::kFloatLanes;
};

// A ramp in double precision, rounded to float lanes where it is used.
template <>
class RampLanes<double> : public FloatRampStep {
 public:
  RampLanes(double start, double step)
      : lo_(Fma(DoubleIota(0.0), step, start)),
        hi_(Fma(DoubleIota(RampSteps::kDoubleLanes), step, start)), advance_(kWidth * step) {}
  RampSteps::Floats Floats() const { return ToFloat(lo_, hi_); }
  // f(lo, hi) on the two double vectors of the current lanes.
  template <typename F>
  auto Apply(F f) const {
    return f(lo_, hi_);
  }
  void Advance() {
    lo_ = lo_ + advance_;
    hi_ = hi_ + advance_;
  }

 private:
  RampSteps::Doubles lo_, hi_;
  RampSteps::Doubles advance_;
};

// A ramp in single precision.
template <>
class RampLanes<float> : public FloatRampStep {
 public:
  RampLanes(float start, float step)
      : lanes_(Fma(FloatIota(), step, start)), advance_(kWidth * step) {}
  RampSteps::Floats Floats() const { return lanes_; }
  void Advance() { lanes_ = lanes_ + advance_; }

 private:
  RampSteps::Floats lanes_;
  RampSteps::Floats advance_;
};

// A ramp in double lanes, kBlock elements per block.
class DoubleRampLanes {
 public:
  using Step = RampDoubleStep;
  static constexpr int32_t kWidth = RampSteps::kDoubleLanes;
  static constexpr int32_t kBlock = kRampDoubleBlock;
  DoubleRampLanes(double start, double step)
      : lanes_(Fma(DoubleIota(0.0), step, start)), advance_(kWidth * step) {}
  RampSteps::Doubles Values() const { return lanes_; }
  void Advance() { lanes_ = lanes_ + advance_; }

 private:
  RampSteps::Doubles lanes_;
  RampSteps::Doubles advance_;
};

// Calls body(L, i, value) with the ramp's values as float lanes: the first kBlock·floor(n/kBlock)
// elements in whole vectors, then the rest one at a time from start + m·step (one fused
// multiply-add), adding step per element. Returns the value for element n, continued the same way
// (start for n <= 0).
template <int32_t kBlock, typename T, typename Body>
T ForEachRampBlock(int32_t n, T start, T step, Body&& body) {
  if (n <= 0) {
    return start;
  }
  const int32_t m = WholeSteps(n, kBlock);
  if (m > 0) {
    RampLanes<T> ramp(start, step);
    for (int32_t i = 0; i < m; i += RampLanes<T>::kWidth) {
      body(typename RampLanes<T>::Step{}, i, ramp.Floats());
      ramp.Advance();
    }
  }
  T value = Fma(static_cast<T>(m), step, start);
  for (int32_t i = m; i < n; ++i) {
    body(One{}, i, static_cast<float>(value));
    value += step;
  }
  return value;
}

// Two ramps, rising and falling as a crossfade passes them: float(gy)·y + x·float(gx), the second
// product rounded first; whole blocks of kBlock in lanes, then element by element.
template <int32_t kBlock>
void LinCombRamps(float* out, const float* x, const float* y, int32_t n, double gx, double stepX,
                  double gy, double stepY) {
  if (n <= 0) {
    return;
  }
  using Step = RampLanes<double>::Step;
  const int32_t m = WholeSteps(n, kBlock);
  if (m > 0) {
    RampLanes<double> rx(gx, stepX);
    RampLanes<double> ry(gy, stepY);
    for (int32_t i = 0; i < m; i += RampLanes<double>::kWidth) {
      Step::Store(out + i, Fma(ry.Floats(), Step::Load(y + i), Step::Load(x + i) * rx.Floats()));
      rx.Advance();
      ry.Advance();
    }
  }
  double vx = Fma(static_cast<double>(m), stepX, gx);
  double vy = Fma(static_cast<double>(m), stepY, gy);
  for (int32_t i = m; i < n; ++i) {
    out[i] = Fma(static_cast<float>(vy), y[i], x[i] * static_cast<float>(vx));
    vx += stepX;
    vy += stepY;
  }
}

// The ramp start + i·step into doubles: whole blocks in lanes, then the rest from start + m·step
// (one fused multiply-add), adding step per element. Returns the value for element n.
inline double RampDoubles(double* out, int32_t n, double start, double step) {
  if (n <= 0) {
    return start;
  }
  const int32_t m = WholeSteps(n, DoubleRampLanes::kBlock);
  if (m > 0) {
    DoubleRampLanes lanes(start, step);
    for (int32_t i = 0; i < m; i += DoubleRampLanes::kWidth) {
      DoubleRampLanes::Step::Store(out + i, lanes.Values());
      lanes.Advance();
    }
  }
  double value = Fma(static_cast<double>(m), step, start);
  for (int32_t i = m; i < n; ++i) {
    out[i] = value;
    value += step;
  }
  return value;
}
