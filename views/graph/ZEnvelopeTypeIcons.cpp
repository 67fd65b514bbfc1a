#include "views/graph/ZEnvelopeTypeIcons.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <span>

#include "core/ZException.h"
#include "draw/ZAlphaMask.h"
#include "dsp/curves/ZControlPoint.h"

namespace {

constexpr int32_t kMaxScale = 8;

// The value of a sampled type at sample j (F = j / 42).
double Sample(int32_t type, int32_t j) {
  const double f = j / 42.0;
  const auto root = [](double v, double a, double b) {
    return 1.0 - std::pow(std::max(1.0 - std::pow(v, a), 0.0), b);
  };
  switch (type) {
    case ZControlPoint::kMode1: return f * f;
    case ZControlPoint::kMode2: return std::pow(f, 4);
    case ZControlPoint::kMode3: return root(f, 14.879731724872837, 0.06720551273974976);
    case ZControlPoint::kFree1: {
      const double t = 1.0 - std::sqrt(1.0 - f);
      return 1.2 * t - 0.2 * t * t;
    }
    case ZControlPoint::kDouble1:
      if (f < 0.5) return 7.2 * std::pow(f, 4) + 0.1 * f;
      return 1.0 - (7.2 * std::pow(1.0 - f, 4) + 0.1 * (1.0 - f));
    case ZControlPoint::kDouble2:
      if (f < 0.5) return 0.5 * root(2.0 * f, 6.578813478960581, 0.15200309344505006);
      return 0.5 + 0.5 * root(2.0 * f - 1.0, 0.30102999566398114, 3.321928094887363);
    case ZControlPoint::kSaw: return j / 14.0 - std::floor(j / 14.0);
    case ZControlPoint::kTriangles: {
      const double q = j / 16.8 - std::floor(j / 16.8);
      return 1.0 - std::abs(2.0 * q - 1.0);
    }
    case ZControlPoint::kSines:
      return 0.5 + 0.5 * std::sin(j * 2.0 * std::numbers::pi / 16.8 - std::numbers::pi / 2.0);
    default: return 3.0 * f * f * f - 4.0 * f * f + 2.0 * f;  // both "Smooth" types
  }
}

// Lines from a pen, in icon units scaled on the way to the mask.
class ZIconPen {
 public:
  ZIconPen(ZAlphaMask& mask, int32_t scale) : mask_(mask), scale_(scale) {}
  void To(double x, double y) {
    if (std::abs(x - x_) < 1e-10 && std::abs(y - y_) < 1e-10) return;
    ZDoublePoint from{x_ * scale_, y_ * scale_}, to{x * scale_, y * scale_};
    mask_.LineF(from, to, 255);
    x_ = x;
    y_ = y;
  }
  void Disc(double x, double y) {
    mask_.FillDisc(ZPoint{static_cast<int32_t>(x * scale_), static_cast<int32_t>(y * scale_)},
                   2 * scale_, 255);
  }

 private:
  ZAlphaMask& mask_;
  int32_t scale_;
  double x_ = 3.0, y_ = 45.0;
};

constexpr std::array<ZDoublePoint, 8> kStairs{{{3, 45},
                                               {13.5, 45},
                                               {13.5, 31.14},
                                               {24, 31.14},
                                               {24, 17.28},
                                               {34.5, 17.28},
                                               {34.5, 3},
                                               {45, 3}}};
constexpr std::array<ZDoublePoint, 10> kPulses{{{3, 45},
                                                {3, 3},
                                                {13.5, 3},
                                                {13.5, 45},
                                                {24, 45},
                                                {24, 3},
                                                {34.5, 3},
                                                {34.5, 45},
                                                {45, 45},
                                                {45, 3}}};

void CheckIcon(int32_t type, int32_t scale) {
  if (type < 0 || type >= ZControlPoint::kTypeCount || scale < 1 || scale > kMaxScale)
    throw ZException(ZString(), ZString("Invalid curvature icon."),
                     ZException::kArgumentOutOfRange);
}

bool HasMiddleDot(int32_t type) {
  return type == ZControlPoint::kMode1 || type == ZControlPoint::kMode2 ||
         type == ZControlPoint::kMode3 || type == ZControlPoint::kDouble1 ||
         type == ZControlPoint::kDouble2;
}

}  // namespace

void ZEnvelopeTypeIcons::Draw(ZAlphaMask& mask, int32_t type, int32_t scale) {
  CheckIcon(type, scale);
  mask.SetSize(ZSize{kSize * scale, kSize * scale});
  mask.Fill(0);
  ZIconPen pen(mask, scale);
  if (type == ZControlPoint::kStairs || type == ZControlPoint::kPulses) {
    const std::span<const ZDoublePoint> line =
        type == ZControlPoint::kStairs ? std::span<const ZDoublePoint>(kStairs) : kPulses;
    for (const ZDoublePoint& p : line) pen.To(p.x, p.y);
    return;
  }
  for (int32_t j = 1; j <= 41; ++j) {
    const double y = 45.0 - 42.0 * Sample(type, j);
    pen.To(j + 3.0, y);
    if (j == 21 && HasMiddleDot(type)) pen.Disc(24.0, std::trunc(y));
  }
  if (type == ZControlPoint::kMode3) pen.To(45.0, 3.0);
  if (type == ZControlPoint::kFree1) pen.Disc(45.0, 37.0);
}

const ZAlphaMask& ZEnvelopeTypeIcons::Get(int32_t type, int32_t scale) {
  using Set = std::array<std::unique_ptr<ZAlphaMask>, ZControlPoint::kTypeCount>;
  static std::map<int32_t, Set> cache;
  CheckIcon(type, scale);
  std::unique_ptr<ZAlphaMask>& icon = cache[scale][static_cast<size_t>(type)];
  if (!icon) {
    auto drawn = std::make_unique<ZAlphaMask>();
    Draw(*drawn, type, scale);
    icon = std::move(drawn);
  }
  return *icon;
}
