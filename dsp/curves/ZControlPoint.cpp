#include "dsp/curves/ZControlPoint.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/ZStringFormatter.h"

namespace {

struct TypeInfo {
  const char* name;
  int32_t capabilities;
  const char* help;
};

constexpr const char* kSmoothHelp =
    "Fast, no curvature, provides smooth connection between neighbouring segments.";

constexpr std::array<TypeInfo, ZControlPoint::kTypeCount> kTypes = {{
    {"Mode 1", 6, "Fastest, minimal curvature freedom."},
    {"Mode 2", 6, "Fast, average curvature freedom."},
    {"Mode 3", 6, "Very slow, very high curvature freedom."},
    {"Free 1", 3, "Normal speed, curvature adjustable in both axes."},
    {"Double 1", 6, "Double curved shape."},
    {"Double 2", 6, "Double curved shape with high curvature."},
    {"Smooth 1", 4, kSmoothHelp},
    {"Smooth 2", 4, kSmoothHelp},
    {"Stairs", 2, "Stairs-like image, curvature controls the number of stairs."},
    {"Pulses", 2, "Pulses, curvature controls the number of pulses."},
    {"Saw", 2, "Saw, curvature controls the number of saw teeth."},
    {"Triangles", 2, "Triangles, curvature controls the number of triangles."},
    {"Sines", 2, "Sines, curvature controls the number of waves."},
}};

// Singular and plural words of the periodic types, from "Stairs" on.
constexpr std::array<std::array<const char*, 2>, 5> kCountWords = {{
    {"1 stair", " stairs"},
    {"1 pulse", " pulses"},
    {"1 tooth", " teeth"},
    {"1 triangle", " triangles"},
    {"1 wave", " waves"},
}};

bool IsType(int32_t type) { return type >= 0 && type < ZControlPoint::kTypeCount; }

int64_t Percent(double value) { return std::llround(value * 100.0); }

ZString PercentText(double value) {
  ZString text = ZString::FromInteger(Percent(value), 10, 0, u' ');
  text.Append(u'%');
  return text;
}

}  // namespace

double ZControlPoint::RepetitionCount(double c, bool integral) {
  const double n = 64.0 * c * c;
  return integral ? std::max(std::floor(n + 0.5), 1.0) : std::max(n, 0.5);
}

int32_t ZControlPoint::Capabilities(int32_t type) {
  return IsType(type) ? kTypes[static_cast<size_t>(type)].capabilities : 0;
}

const char* ZControlPoint::TypeName(int32_t type) {
  return IsType(type) ? kTypes[static_cast<size_t>(type)].name : "";
}

const char* ZControlPoint::TypeHelp(int32_t type) {
  return IsType(type) ? kTypes[static_cast<size_t>(type)].help : "";
}

void ZControlPoint::CopyStyle(const ZControlPoint& other) {
  constexpr uint8_t kStyle = kLockSides | kProportional | kIntegralCurvature;
  type = other.type;
  smoothingType = other.smoothingType;
  flags = static_cast<uint8_t>((flags & ~kStyle) | (other.flags & kStyle));
}

void ZControlPoint::SetDefault() {
  // Bit 5 has no meaning of its own; it is carried like the fixed and selection bits.
  constexpr uint8_t kKept = kXFixed | kYFixed | kSelected | 0x20;
  flags = static_cast<uint8_t>((flags & kKept) | kDefaultFlags);
  curvatureX = 0.0;
  curvature = 0.0;
}

ZString ZControlPoint::GetCurvatureText() const {
  switch (type) {
    case kMode1:
    case kMode2:
    case kMode3:
    case kDouble1:
    case kDouble2:
      return PercentText(curvature);
    case kFree1:
      return ZStringFormatter("{0}% x {1}%")
          .AppendInt(Percent(curvatureX))
          .AppendInt(Percent(curvature))
          .GetOutput();
    case kStairs:
    case kPulses:
    case kSaw:
    case kTriangles:
    case kSines: {
      // Halves round to even, as the default rounding mode does.
      const double n = std::nearbyint(RepetitionCount(curvature, Is(kIntegralCurvature)));
      const auto& words = kCountWords[static_cast<size_t>(type - kStairs)];
      if (n < 2.0) return ZString::FromCString(words[0]);
      ZString text = ZString::FromInteger(static_cast<int64_t>(std::min(n, 1e18)), 10, 0, u' ');
      text.Append(ZString::FromCString(words[1]));
      return text;
    }
    default:
      return {};
  }
}
