#include "dsp/filters/ZSignalWindow.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <tuple>

#include "core/ZException.h"
#include "core/ZSharedTables.h"
#include "platform/ipp/IppVector.h"
#include "platform/ipp/IppWindow.h"

namespace {

// Fills the values with shape(n) in double precision.
template <typename Shape>
void Fill(float* values, int32_t count, Shape shape) {
  for (int32_t n = 0; n < count; ++n) values[n] = static_cast<float>(shape(n));
}

double KaiserBeta(double attenuation) {
  return attenuation >= 20.0 ? 0.1102 * attenuation - 0.95874 : 0.0;
}

}  // namespace

double BesselI0(double x) {
  const double h = x * 0.5;
  double sum = 1.0;
  double power = 1.0;  // h^k / k!
  for (int k = 1; k <= 25; ++k) {
    power *= h / k;
    const double term = power * power;
    const bool last = term < 1e-8 * sum;
    sum += term;
    if (last) break;
  }
  return sum;
}

void ZSignalWindow::Build(int32_t count, int32_t type, bool complementary) {
  type_ = type;
  count_ = count;
  sum_ = 0.0f;
  values_.Resize(count);
  if (type < kRectangular || type > kKaiser)
    throw ZException("", "Unknown signal window type.", ZException::kGeneral);
  if (count <= 0) {
    energy_ = 0.0f;
    return;
  }

  float* v = values_.Data();
  const int32_t n1 = count - 1;
  const double s = n1 > 0 ? 1.0 / n1 : 0.0;
  // A single value would divide by zero below: it is a one-sample window of full weight.
  switch (count == 1 ? kRectangular : type) {
    case kRectangular:
      ipp::Set(1.0f, v, count);
      break;
    case kHamming:
      Fill(v, count, [s](int32_t n) {
        return 0.53836 - 0.46164 * std::cos(2.0 * std::numbers::pi * n * s);
      });
      break;
    case kHann:
      ipp::Set(1.0f, v, count);
      ipp::WinHann(v, count);
      break;
    case kBlackman:
      ipp::Set(1.0f, v, count);
      ipp::WinBlackman(v, count, -0.16f);
      break;
    case kSine:
      Fill(v, count, [s](int32_t n) { return std::sin(std::numbers::pi * n * s); });
      break;
    case kSinc:
      Fill(v, count, [s](int32_t n) {
        const double t = 2.0 * n * s - 1.0;
        return std::fabs(t) < 1e-10 ? 1.0 : std::sin(t) / t;
      });
      break;
    case kBartlett:
      ipp::Set(1.0f, v, count);
      ipp::WinBartlett(v, count);
      break;
    case kGaussian:
      Fill(v, count, [s, n1](int32_t n) {
        const double u = 5.0 * (n - n1 * 0.5) * s;
        return std::exp(-0.5 * u * u);
      });
      break;
    case kKaiser: {
      const double beta = KaiserBeta(kaiserAttenuation_);
      const double norm = 1.0 / BesselI0(beta);
      const double half = count * 0.5;
      const double squared = static_cast<double>(count) * count;
      Fill(v, count, [=](int32_t n) {
        const double d = n - half;
        return BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - 4.0 * d * d / squared))) * norm;
      });
      break;
    }
  }
  if (complementary) {
    const int32_t half = count / 2;
    for (int32_t n = 0; n < half; ++n) v[n] = 1.0f - v[n + half];
  }
  sum_ = ipp::Sum(v, count);
  energy_ = ipp::DotProduct(v, v, count);
}

void ZSignalWindow::Ensure(int32_t count, int32_t type, bool complementary) {
  if (!IsBuiltFor(count, type)) Build(count, type, complementary);
}

std::shared_ptr<const ZSignalWindow> ZSignalWindow::Shared(int32_t count, int32_t type,
                                                           bool complementary,
                                                           double kaiserAttenuation) {
  // The attenuation by its bits: exact.
  using Key = std::tuple<int32_t, int32_t, bool, uint64_t>;
  static ZSharedTables<Key, ZSignalWindow> windows;
  return windows.Get(Key{count, type, complementary, std::bit_cast<uint64_t>(kaiserAttenuation)},
                     [&] {
                       auto window = std::make_shared<ZSignalWindow>();
                       window->SetKaiserAttenuation(kaiserAttenuation);
                       window->Build(count, type, complementary);
                       return window;
                     });
}
