#include "modulation/ZSignalShapes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

namespace {

constexpr const char* kSignalShapeNames[ZSignalShapes::kNameCount] = {
    "Exponential", "Triangle", "Sine power 8", "Sine power 4", "Sine square", "Sine",
    "Harmonics", "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root",
    "Rectangle", "Rect-saw", "Saw", "Noise", "Mess",
    "Default", "Linear up", "Linear down", "Sqr up", "Sqr down", "4th up", "4th down",
    "SqrRoot up", "SqrRoot down", "1/4th up", "1/4th down", "Sine up", "Sine down",
    "Step left smooth", "Step right smooth", "Step left", "Step right", "Saw", "Saw down",
    "Sine saw", "Sine saw down", "Wobble 1", "Wobble 2", "Wobble 3", "Wobble 4", "Wobble 1",
    "Wobble 2", "Wobble 3", "Wobble 4", "Wobble 1 mirror", "Wobble 2 mirror", "Wobble 3 mirror",
    "Wobble 4 mirror", "Wobble 1 mirror", "Wobble 2 mirror", "Wobble 3 mirror",
    "Wobble 4 mirror"};

constexpr int32_t kShapeN = ZSignalShapes::kTableSize;
constexpr int32_t kShapeQuarter = kShapeN / 4;
constexpr int32_t kShapeHalf = kShapeN / 2;
constexpr double kShapeTwoPi = 2.0 * std::numbers::pi;

// Point 0 and the half point are 0; points i and half - i hold f(i), the second half the
// negated first.
template <class F>
void OddSymmetric(ZSignalShapes::Table& t, F f) {
  t[0] = 0.0f;
  t[kShapeHalf] = 0.0f;
  for (int32_t i = 1; i <= kShapeQuarter; ++i) {
    const auto v = static_cast<float>(f(i));
    t[static_cast<size_t>(i)] = v;
    t[static_cast<size_t>(kShapeHalf - i)] = v;
    t[static_cast<size_t>(kShapeHalf + i)] = -v;
    t[static_cast<size_t>(kShapeN - i)] = -v;
  }
}

double SineAt(int32_t i) { return std::sin(kShapeTwoPi * i / kShapeN); }

double HarmonicsAt(double x) {
  return 0.5 * std::sin(x) + 0.3 * std::sin(2 * x) + 0.1 * std::sin(4 * x);
}

double Frac(double y) { return y - std::floor(y); }

}  // namespace

const ZSignalShapes& ZSignalShapes::Get() {
  // Built exactly once, also when several threads construct their first generator together.
  static std::once_flag once;
  static std::unique_ptr<ZSignalShapes> shapes;
  std::call_once(once, [] { shapes.reset(new ZSignalShapes()); });
  return *shapes;
}

const char* ZSignalShapes::GetName(int32_t index) { return kSignalShapeNames[index]; }

ZSignalShapes::ZSignalShapes() {
  BuildTables();
  BuildStepShapes();
}

void ZSignalShapes::BuildTables() {
  OddSymmetric(tables_[0], [](int32_t i) { return std::pow(i / 2048.0, 4.0); });
  OddSymmetric(tables_[1], [](int32_t i) { return i / 2048.0; });
  OddSymmetric(tables_[2], [](int32_t i) { return std::pow(SineAt(i), 8.0); });
  OddSymmetric(tables_[3], [](int32_t i) { return std::pow(SineAt(i), 4.0); });
  OddSymmetric(tables_[4], [](int32_t i) { return SineAt(i) * SineAt(i); });
  OddSymmetric(tables_[5], [](int32_t i) { return SineAt(i); });
  for (int32_t j = 0; j < kShapeN; ++j) {
    const double x = kShapeTwoPi * j / kShapeN;
    const auto s = static_cast<size_t>(j);
    tables_[6][s] = static_cast<float>(HarmonicsAt(x));
    tables_[7][s] =
        static_cast<float>(HarmonicsAt(x) + 0.05 * std::sin(8 * x) + 0.02 * std::sin(16 * x));
    tables_[8][s] = static_cast<float>(
        0.3 * std::sin(x) +
        0.2 * (std::sin(1.1 * x) + std::sin(1.2 * x) + std::sin(1.3 * x)) +
        0.1 * std::sin(1.4 * x));
  }
  // The disharmonic cycle does not close: fade both ends so that it wraps without a click.
  for (int32_t j = 0; j < 1024; ++j) {
    const float fade = static_cast<float>(j / 1023.0);
    tables_[8][static_cast<size_t>(j)] *= fade;
    tables_[8][static_cast<size_t>(kShapeN - 1 - j)] *= fade;
  }
  OddSymmetric(tables_[9], [](int32_t i) { return std::sqrt(SineAt(i)); });
  OddSymmetric(tables_[10], [](int32_t i) { return std::pow(SineAt(i), 0.2); });

  Table& rect = tables_[11];
  for (int32_t j = 0; j < kShapeN; ++j) rect[static_cast<size_t>(j)] = j < kShapeHalf ? 1.0f : -1.0f;
  for (int32_t j = 0; j < 16; ++j) {
    const auto v = static_cast<float>(j / 15.0);
    rect[static_cast<size_t>(j)] = v;
    rect[static_cast<size_t>(kShapeHalf - 1 - j)] = v;
    rect[static_cast<size_t>(kShapeHalf + j)] = -v;
    rect[static_cast<size_t>(kShapeN - 1 - j)] = -v;
  }
  for (int32_t j = 0; j < kShapeN; ++j) {
    const auto s = static_cast<size_t>(j);
    tables_[12][s] = static_cast<float>(std::clamp(2.0 - j / 2048.0, -1.0, 1.0));
    tables_[13][s] = static_cast<float>(1.0 - j / 4096.0);
  }
  uint32_t state = 0;
  for (int32_t j = 0; j < kShapeN; ++j) {
    state = state * 214013u + 2531011u;
    uint32_t r = (state >> 16) & 0x7FFFu;
    if (r == 0x7FFFu) r = 0;
    tables_[14][static_cast<size_t>(j)] = static_cast<float>(r * (2.0 / 32767.0) - 1.0);
  }
  for (int32_t j = 0; j < kShapeN; ++j) {
    const uint32_t h = (static_cast<uint32_t>(j) * 0x4246859Au) ^ 0xCCDD1122u;
    tables_[15][static_cast<size_t>(j)] = static_cast<float>((h % 1000000u) * 0.000002 - 1.0);
  }
}

void ZSignalShapes::BuildStepShapes() {
  constexpr int32_t n = kStepShapeSize;
  auto fill = [this](int32_t t, auto f) {
    for (int32_t j = 0; j < n; ++j)
      steps_[static_cast<size_t>(t)][static_cast<size_t>(j)] = static_cast<float>(f(j / 1023.0));
  };
  auto mirror = [this](int32_t t, int32_t of) {
    for (int32_t j = 0; j < n; ++j)
      steps_[static_cast<size_t>(t)][static_cast<size_t>(j)] =
          steps_[static_cast<size_t>(of)][static_cast<size_t>(n - 1 - j)];
  };
  auto complement = [this](int32_t t, int32_t of) {
    for (int32_t j = 0; j < n; ++j)
      steps_[static_cast<size_t>(t)][static_cast<size_t>(j)] =
          1.0f - steps_[static_cast<size_t>(of)][static_cast<size_t>(j)];
  };
  const double pi = std::numbers::pi;
  fill(0, [](double) { return 1.0; });
  fill(1, [](double u) { return u; });
  mirror(2, 1);
  fill(3, [](double u) { return u * u; });
  mirror(4, 3);
  fill(5, [](double u) { return u * u * u * u; });
  mirror(6, 5);
  fill(7, [](double u) { return std::sqrt(u); });
  mirror(8, 7);
  fill(9, [](double u) { return std::sqrt(std::sqrt(u)); });
  mirror(10, 9);
  fill(11, [pi](double u) { return 0.5 + 0.5 * std::sin(pi * u - pi / 2); });
  mirror(12, 11);
  fill(13, [pi](double u) { return std::pow(0.5 + 0.5 * std::cos(pi * u - pi / 2), 8.0); });
  mirror(14, 13);
  for (int32_t j = 0; j < n; ++j) steps_[15][static_cast<size_t>(j)] = j < 512 ? 0.0f : 1.0f;
  mirror(16, 15);
  fill(17, [](double u) { return 1.0 - std::fabs(2 * u - 1); });
  complement(18, 17);
  fill(19, [pi](double u) { return 0.5 + 0.5 * std::sin(2 * pi * u - pi / 2); });
  complement(20, 19);
  // Two sets of wobbles that differ only in their exponent, then both sets mirrored.
  const double exponents[2] = {1.6, 0.625};
  for (int32_t set = 0; set < 2; ++set) {
    const double e = exponents[set];
    const int32_t first = 21 + 4 * set;
    fill(first, [e](double u) { return std::pow(u, e); });
    for (int32_t k = 2; k <= 4; ++k)
      fill(first + k - 1, [e, k](double u) { return std::pow(Frac(k * u), e) * (0.8 + 0.2 * u); });
  }
  for (int32_t t = 29; t <= 36; ++t) mirror(t, t - 8);
}
