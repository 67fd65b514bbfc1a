#include "modulation/ZGeneratorParameters.h"

#include "core/ZLockable.h"
#include "modulation/ZSignalShapes.h"
#include "values/ZValue.h"

namespace detail {

template <class T>
ZString ZGeneratorRangeParameter<T>::NormalizedToText(double normalized) const {
  return ZString::FromDouble(static_cast<double>(FromNormalized(normalized)), 4);
}

template <class T>
bool ZGeneratorRangeParameter<T>::ReadNormalizedText(const ZString& text,
                                                     double& normalized) const {
  const double v = ReadTypedNumber(text);
  if (std::isnan(v)) return false;
  normalized = ToNormalized(static_cast<T>(std::clamp(v, minimum_, maximum_)));
  return true;
}

template class ZGeneratorRangeParameter<double>;
template class ZGeneratorRangeParameter<float>;

}  // namespace detail

bool ZGeneratorNumericParameter::SetNormalized(double normalized) {
  const bool changed = ZGeneratorRangeParameter::SetNormalized(normalized);
  if (changed && rebuildSpectrum_) {
    ZSignalGenerator& generator = *GetGenerator();
    ZLockGuard guard(*generator.GetLock(), true, true);
    generator.BuildHarmonicSpectrum(generator.Settings.Harmonics);
  }
  return changed;
}

ZString ZGeneratorSwitchParameter::NormalizedToText(double normalized) const {
  return ZString::FromCString(FromNormalized(normalized) ? "On" : "Off");
}

int32_t ZGeneratorChoiceParameter::FromNormalized(double normalized) const {
  if (!std::isfinite(normalized)) return 0;
  const double index = std::nearbyint(normalized * kChoiceCount - 0.5);
  return static_cast<int32_t>(std::clamp(index, 0.0, static_cast<double>(kChoiceCount - 1)));
}

ZString ZGeneratorChoiceParameter::NormalizedToText(double normalized) const {
  return ZString::FromCString(ZSignalShapes::GetName(ZSignalShapes::kTableCount +
                                                     FromNormalized(normalized)));
}

bool ZGeneratorChoiceParameter::ReadNormalizedText(const ZString& text,
                                                   double& normalized) const {
  for (int32_t i = 0; i < kChoiceCount; ++i) {
    if (text == ZString::FromCString(ZSignalShapes::GetName(ZSignalShapes::kTableCount + i))) {
      normalized = ToNormalized(i);
      return true;
    }
  }
  return false;
}

ZString ZGeneratorShapeParameter::NormalizedToText(double normalized) const {
  return ZSignalGenerator::GetShapeText(FromNormalized(normalized));
}
