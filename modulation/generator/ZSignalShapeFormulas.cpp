#include "modulation/generator/ZSignalShapeFormulas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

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

void BuildTables(std::array<ZSignalShapes::Table, ZSignalShapes::kTableCount>& tables) {
  OddSymmetric(tables[0], [](int32_t i) { return std::pow(i / 2048.0, 4.0); });
  OddSymmetric(tables[1], [](int32_t i) { return i / 2048.0; });
  OddSymmetric(tables[2], [](int32_t i) { return std::pow(SineAt(i), 8.0); });
  OddSymmetric(tables[3], [](int32_t i) { return std::pow(SineAt(i), 4.0); });
  OddSymmetric(tables[4], [](int32_t i) { return SineAt(i) * SineAt(i); });
  OddSymmetric(tables[5], [](int32_t i) { return SineAt(i); });
  for (int32_t j = 0; j < kShapeN; ++j) {
    const double x = kShapeTwoPi * j / kShapeN;
    const auto s = static_cast<size_t>(j);
    tables[6][s] = static_cast<float>(HarmonicsAt(x));
    tables[7][s] =
        static_cast<float>(HarmonicsAt(x) + 0.05 * std::sin(8 * x) + 0.02 * std::sin(16 * x));
    tables[8][s] = static_cast<float>(
        0.3 * std::sin(x) +
        0.2 * (std::sin(1.1 * x) + std::sin(1.2 * x) + std::sin(1.3 * x)) +
        0.1 * std::sin(1.4 * x));
  }
  // The disharmonic cycle does not close: fade both ends so that it wraps without a click.
  for (int32_t j = 0; j < 1024; ++j) {
    const float fade = static_cast<float>(j / 1023.0);
    tables[8][static_cast<size_t>(j)] *= fade;
    tables[8][static_cast<size_t>(kShapeN - 1 - j)] *= fade;
  }
  OddSymmetric(tables[9], [](int32_t i) { return std::sqrt(SineAt(i)); });
  OddSymmetric(tables[10], [](int32_t i) { return std::pow(SineAt(i), 0.2); });

  ZSignalShapes::Table& rect = tables[11];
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
    tables[12][s] = static_cast<float>(std::clamp(2.0 - j / 2048.0, -1.0, 1.0));
    tables[13][s] = static_cast<float>(1.0 - j / 4096.0);
  }
  uint32_t state = 0;
  for (int32_t j = 0; j < kShapeN; ++j) {
    state = state * 214013u + 2531011u;
    uint32_t r = (state >> 16) & 0x7FFFu;
    if (r == 0x7FFFu) r = 0;
    tables[14][static_cast<size_t>(j)] = static_cast<float>(r * (2.0 / 32767.0) - 1.0);
  }
  for (int32_t j = 0; j < kShapeN; ++j) {
    const uint32_t h = (static_cast<uint32_t>(j) * 0x4246859Au) ^ 0xCCDD1122u;
    tables[15][static_cast<size_t>(j)] = static_cast<float>((h % 1000000u) * 0.000002 - 1.0);
  }
}

void BuildStepShapes(std::array<ZSignalShapes::StepShape, ZSignalShapes::kStepShapeCount>& steps) {
  constexpr int32_t n = ZSignalShapes::kStepShapeSize;
  auto fill = [&steps](int32_t t, auto f) {
    for (int32_t j = 0; j < n; ++j)
      steps[static_cast<size_t>(t)][static_cast<size_t>(j)] = static_cast<float>(f(j / 1023.0));
  };
  auto mirror = [&steps](int32_t t, int32_t of) {
    for (int32_t j = 0; j < n; ++j)
      steps[static_cast<size_t>(t)][static_cast<size_t>(j)] =
          steps[static_cast<size_t>(of)][static_cast<size_t>(n - 1 - j)];
  };
  auto complement = [&steps](int32_t t, int32_t of) {
    for (int32_t j = 0; j < n; ++j)
      steps[static_cast<size_t>(t)][static_cast<size_t>(j)] =
          1.0f - steps[static_cast<size_t>(of)][static_cast<size_t>(j)];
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
  for (int32_t j = 0; j < n; ++j) steps[15][static_cast<size_t>(j)] = j < 512 ? 0.0f : 1.0f;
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

}  // namespace

void BuildSignalShapes(ZSignalShapes::Data& data) {
  BuildTables(data.tables);
  BuildStepShapes(data.steps);
}
