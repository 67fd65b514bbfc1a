#include "modulation/ZGeneratorParameters.h"

#include <cstring>

#include "core/ZLockable.h"
#include "modulation/ZSignalShapes.h"
#include "values/ZValue.h"
#include "values/ZValueTextReaders.h"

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
    // Inside a block a busy generator keeps the stored spectrum until the next change.
    const ZWaitOrTryLockGuard guard = generator.LockSettings();
    if (guard.Held()) generator.BuildHarmonicSpectrum(generator.Settings.Harmonics);
  }
  return changed;
}

ZString ZGeneratorSwitchParameter::NormalizedToText(double normalized) const {
  return ZString::FromCString(FromNormalized(normalized) ? "On" : "Off");
}

bool ZGeneratorSwitchParameter::ReadNormalizedText(const ZString& text,
                                                   double& normalized) const {
  bool on = false;
  if (!ReadOnOffText(text, on)) return false;
  normalized = ToNormalized(on);
  return true;
}

int32_t ZGeneratorChoiceParameter::FromNormalized(double normalized) const {
  if (!std::isfinite(normalized)) return 0;
  const double index = std::nearbyint(normalized * kChoiceCount - 0.5);
  return static_cast<int32_t>(std::clamp(index, 0.0, static_cast<double>(kChoiceCount - 1)));
}

namespace {

// The name of step shape index; a name that earlier step shapes have already carries its
// count, "Wobble 1 (2)", so that every choice shows a text of its own.
ZString StepShapeText(int32_t index) {
  const char* name = ZSignalShapes::GetName(ZSignalShapes::kTableCount + index);
  int32_t same = 1;
  for (int32_t i = 0; i < index; ++i)
    if (std::strcmp(ZSignalShapes::GetName(ZSignalShapes::kTableCount + i), name) == 0) ++same;
  ZString text = ZString::FromCString(name);
  if (same == 1) return text;
  text.Append(ZString(" ("));
  text.Append(ZString::FromInteger(same, 10, 0, u' '));
  text.Append(u')');
  return text;
}

}  // namespace

ZString ZGeneratorChoiceParameter::NormalizedToText(double normalized) const {
  return StepShapeText(FromNormalized(normalized));
}

bool ZGeneratorChoiceParameter::ReadNormalizedText(const ZString& text,
                                                   double& normalized) const {
  for (int32_t i = 0; i < kChoiceCount; ++i) {
    if (IsTextNoCase(text, StepShapeText(i))) {
      normalized = ToNormalized(i);
      return true;
    }
  }
  return false;
}

ZString ZGeneratorShapeParameter::NormalizedToText(double normalized) const {
  return ZSignalGenerator::GetShapeText(FromNormalized(normalized));
}

bool ZGeneratorShapeParameter::ReadNormalizedText(const ZString& text,
                                                  double& normalized) const {
  double shape = 0.0;
  if (!ZSignalGenerator::ReadShapeText(text, shape))
    return ZGeneratorNumericParameter::ReadNormalizedText(text, normalized);
  normalized = ToNormalized(std::clamp(shape, GetMinimum(), GetMaximum()));
  return true;
}
