// Reads outside bytes as a text typed into a parameter of every value class, as an editor's value
// box or a host's text field hands it over: a text that is refused changes nothing, a text that
// is taken gives a position that shows a text again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "plugin/equalizer/ZEqBandParameterClasses.h"
#include "plugin/equalizer/ZEqBandParameters.h"
#include "modulation/ZModulatorValues.h"
#include "modules/bases/ZLFOOverride.h"
#include "modules/bases/ZModuleParameters.h"
#include "modules/dynamics/ZRatioParameter.h"
#include "modules/flanger/ZFlangerDepthParameter.h"
#include "plugin/parameters/ZExpression.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

namespace {

const char* const kChoices[] = {"Peak", "RMS", "Slow RMS"};

using D = ZValueRef<double>;

std::vector<std::unique_ptr<ZParameter>> EveryClass() {
  std::vector<std::unique_ptr<ZParameter>> all;
  const auto add = [&](std::unique_ptr<ZParameter> parameter) {
    all.push_back(std::move(parameter));
  };
  add(std::make_unique<ZNumberParameter>(D::Own(0.25), -10.0, 10.0));
  add(std::make_unique<ZDecibelParameter>(D::Own(0.0), -24.0, 24.0));
  add(std::make_unique<ZPercentParameter>(D::Own(0.5), 0.0, 1.0));
  add(std::make_unique<ZFloatPercentParameter>(ZValueRef<float>::Own(0.5f), 0.0f, 2.0f));
  add(std::make_unique<ZTimeParameter>(D::Own(0.01), 0.0001, 2.0));
  add(std::make_unique<ZTimeOffParameter>(D::Own(0.1)));
  add(std::make_unique<ZFrequencyParameter>(D::Own(440.0), 20.0, 20000.0));
  add(std::make_unique<ZLogFrequencyParameter>(D::Own(440.0), 20.0, 20000.0));
  add(std::make_unique<ZFrequencyMaxParameter>(D::Own(440.0), 20.0, 20000.0));
  add(std::make_unique<ZGainParameter>(D::Own(1.0), 0.0, 2.0));
  add(std::make_unique<ZRatioParameter>(D::Own(4.0), 0.5, 20.0));
  add(std::make_unique<ZDecibelMaxOffParameter>(D::Own(-6.0), -60.0, 0.0));
  add(std::make_unique<ZResonanceParameter>(D::Own(0.5), 0.0, 1.0));
  add(std::make_unique<ZLogParameter>(D::Own(3.0), std::log10(20.0), std::log10(20000.0)));
  add(std::make_unique<ZSignedParameter>(D::Own(0.0), -24.0, 24.0));
  add(std::make_unique<ZPanParameter>(D::Own(0.0), -1.0, 1.0));
  add(std::make_unique<ZIntParameter>(ZValueRef<int32_t>::Own(2), 1, 16));
  add(std::make_unique<ZOnOffParameter>());
  add(std::make_unique<ZSwitchParameter>(ZValueRef<int32_t>::Own(1), 3, kChoices));
  add(std::make_unique<ZTabStateParameter>());
  add(std::make_unique<ZPhaseParameter>(D::Own(0.25), -1.0, 1.0));
  add(std::make_unique<ZGainFactorParameter>(D::Own(1.0), 0.0, 4.0));
  add(std::make_unique<ZLFOFrequencyParameter>(D::Own(1.0), 0.001, 100.0));
  add(std::make_unique<ZFourDecimalParameter>(D::Own(1.0), 0.1, 20.0));
  add(std::make_unique<ZPowerOfTwoParameter>(ZValueRef<int32_t>::Own(12), 6, 16));
  add(std::make_unique<ZDryWetParameter>(D::Own(1.0), -2.0, 2.0));
  add(std::make_unique<ZFlangerDepthParameter>(D::Own(1.0), -2.0, 2.0));
  add(std::make_unique<ZLFOOverrideParameter>());
  add(std::make_unique<ZSurgePressRatioParameter>(D::Own(4.0), 1.0, 100.0));
  add(std::make_unique<ZMonoRangeParameter>(D::Own(1.0), 0.0, 2.0));
  add(std::make_unique<ZPeakTimeParameter>());
  add(std::make_unique<ZEqBandQParameter>());
  add(std::make_unique<EqQParameter>());
  add(std::make_unique<EqAutoTimeParameter>(D::Own(0.0), 0.0, 1.0));
  return all;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The product reads formulas in typed texts; so does this reader.
  SetTypedNumberEvaluator(&ZExpression::EvaluateTypedText);
  static const std::vector<std::unique_ptr<ZParameter>> parameters = EveryClass();
  const ZString text = ZString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const std::unique_ptr<ZParameter>& parameter : parameters) {
    constexpr double kUntouched = -12345.0;
    double normalized = kUntouched;
    if (parameter->ReadNormalizedText(text, normalized)) {
      Check(!std::isnan(normalized));
      parameter->NormalizedToText(normalized);
    } else {
      Check(normalized == kUntouched);
    }
    if (ZNormalizedValue* value = parameter->GetValueObject()) {
      const double before = value->GetNormalized();
      const ZString shown = value->GetDisplayText();
      if (!value->SetDisplayText(text)) {
        Check(value->GetNormalized() == before && value->GetDisplayText() == shown);
      }
      value->ResetToDefault();
    }
  }
  return 0;
}
