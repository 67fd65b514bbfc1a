#include "plugin/equalizer/ZEqModuleParameters.h"

#include <memory>

#include "dsp/eq/ZEqualizerGraph.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/equalizer/ZEmbeddedEqualizer.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/parameters/ZParameterStore.h"

namespace {

constexpr double kEqLogLow = EqBandDynamics::kLog20Hz;
constexpr double kEqLogHigh = EqBandDynamics::kLog20kHz;
// The option bits the creators set or clear; what they mean is the parameter classes' business,
// except 0x40: a change marks the host's settings as changed.
constexpr uint8_t kEqOptionBit0 = 0x01;
constexpr uint8_t kEqOptionBit4 = 0x10;
constexpr uint8_t kEqOptionSettingsChange = 0x40;
constexpr uint8_t kEqOptionBit7 = 0x80;

const char* const kEqHighPassNames[12] = {"Off",   "HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48",
                                          "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
const char* const kEqLowPassNames[12] = {"Off",   "LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48",
                                         "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};

template <class P>
void EqSetUpFrequency(P& parameter, double defaultValue) {
  auto& value = parameter.GetValue();
  ZSetParameterRange(parameter, kEqLogLow, kEqLogHigh, defaultValue);
  value.SetIncrements(7.5e-4, 0.0075);
  value.SetKey(ZString("value"));
}

// The names, keys and help texts of one filter side.
struct EqFilterTexts {
  const char* name;
  const char* key;
  const char* typeName;
  const char* typeKey;
  const char* help;
  const char* typeHelp;
};

constexpr EqFilterTexts kEqHighPassTexts = {
    "High-pass", "High-pass", "High-pass type", "HPType",
    "<name>High-pass</name> controls the high-pass filter frequency. Specify 20Hz to disable it.",
    "<name>High-pass type</name> controls the slope of the high-pass filter."};
constexpr EqFilterTexts kEqLowPassTexts = {
    "Low-pass", "Low-pass", "Low-pass type", "LPType",
    "<name>Low-pass</name> controls the low-pass filter frequency. Specify 20kHz to disable it.",
    "<name>Low-pass type</name> controls the slope of the low-pass filter."};

template <class P>
void EqSetUpFilterPair(ZEmbeddedEqualizer& equalizer, ZAudioPlugin* host, P& frequency,
                       ZSwitchParameter& type, const EqFilterTexts& texts, const ZString& suffix) {
  ZParameter::SetupBasic(frequency, host, ZString::FromCString(texts.name), EqKey(texts.key, suffix),
                         ZString::FromCString(texts.help));
  ZParameter::SetupWithFlag(type, host, ZString::FromCString(texts.typeName),
                            EqKey(texts.typeKey, suffix), ZString::FromCString(texts.typeHelp),
                            ZEqualizerGraph::kDefaultFilterType);
  frequency.SetOptions(static_cast<uint8_t>(
      (frequency.GetOptions() & ~(kEqOptionBit7 | kEqOptionSettingsChange)) | kEqOptionBit0));
  type.SetOptions(
      static_cast<uint8_t>(type.GetOptions() & ~(kEqOptionBit7 | kEqOptionSettingsChange)));
  // The graph settings carry the slope; the host's settings do not.
  type.SetFlagsB(static_cast<uint8_t>(type.GetFlagsB() & ~ZParameterBase::kStored));
  EqRebuildOnChange(equalizer, frequency);
  EqRebuildOnChange(equalizer, type);
  equalizer.UpdatePending = true;
}

// A change of the parameter makes the equaliser rebuild its bands.
class EqRebuildListener : public ZValueAttachment, public ZEventLinks {
 public:
  explicit EqRebuildListener(ZEmbeddedEqualizer& equalizer) : equalizer_(equalizer) {}
  void OnChange(ZParameterEvent*) { equalizer_.UpdatePending = true; }

 private:
  ZEmbeddedEqualizer& equalizer_;
};

}  // namespace

ZString EqKey(const char* word, const ZString& suffix) {
  ZString key = ZString::FromCString(word);
  key.Append(suffix);
  return key;
}

void EqRebuildOnChange(ZEmbeddedEqualizer& equalizer, ZParameter& parameter) {
  auto* listener = new EqRebuildListener(equalizer);
  parameter.GetValueObject()->SetAttachment(listener, ZValue::kAttachmentOwned);
  parameter.OnChange.AddListener(listener, &EqRebuildListener::OnChange);
}


EqHighPassFrequencyParameter::EqHighPassFrequencyParameter()
    : ZNumberParameterT(ZValueRef<double>::Own(kEqLogLow), kEqLogLow, kEqLogHigh) {
  EqSetUpFrequency(*this, kEqLogLow);
}

EqLowPassFrequencyParameter::EqLowPassFrequencyParameter()
    : ZNumberParameterT(ZValueRef<double>::Own(kEqLogHigh), kEqLogLow, kEqLogHigh) {
  EqSetUpFrequency(*this, kEqLogHigh);
}

EqLowPassTypeParameter::EqLowPassTypeParameter()
    : ZSwitchParameter(ZValueRef<int32_t>::Own(ZEqualizerGraph::kDefaultFilterType), 12,
                       kEqLowPassNames) {}

void EqLowPassTypeParameter::Serialize(const ZStoreContext& context, bool generic) {
  const ZString key = GetKey();
  if (!context.IsStoring() && context.item != nullptr && key.Length() >= 6 &&
      detail::FindParameterAttribute(*this, context, generic) == nullptr) {
    // Documents of the shared key: "HPType" followed by the same suffix.
    ZString old("HP");
    old.Append(key.Mid(2, key.Length() - 2));
    SetKey(old);
    const bool found = detail::FindParameterAttribute(*this, context, generic) != nullptr;
    if (found) ZSwitchParameter::Serialize(context, generic);
    SetKey(key);
    if (found) return;
  }
  ZSwitchParameter::Serialize(context, generic);
}

void CreateDryWetParameter(ZEmbeddedEqualizer& equalizer) {
  ZSetParameterRange(equalizer.DryWet, 0.0, 1.0, 1.0);
  ZParameter::SetupSimple(
      equalizer.DryWet, equalizer.Host, ZString("Dry/Wet"), EqKey("Depth", equalizer.ParameterSuffix),
      ZString("<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully "
              "processed, 0% means no processing at all. In normal mode only peak and shelf "
              "filters are affected correctly, other filters are left at 100% unless the ratio is "
              "set to 0%, in which case the equalizer is bypassed."));
  equalizer.DryWet.SetOptions(equalizer.DryWet.GetOptions() | kEqOptionBit0);
  EqRebuildOnChange(equalizer, equalizer.DryWet);
}

void CreateShiftParameter(ZEmbeddedEqualizer& equalizer) {
  ZSetParameterRange(equalizer.Shift, -24.0, 24.0, 0.0);
  ZParameter::SetupSimple(
      equalizer.Shift, equalizer.Host, ZString("Shift"), EqKey("Shift", equalizer.ParameterSuffix),
      ZString("<name>Shift</name> lets you pitch shift all bands by specified number of "
              "semitones. It doesn't change the actual band points, but changes the resulting EQ "
              "shape appropriately."));
  equalizer.Shift.SetOptions(static_cast<uint8_t>(equalizer.Shift.GetOptions() & ~kEqOptionBit7));
  EqRebuildOnChange(equalizer, equalizer.Shift);
}

void CreateAnalogParameter(ZEmbeddedEqualizer& equalizer) {
  ZSetParameterRange(equalizer.Analog, 0.0, 1.0, 0.0);
  ZParameter::SetupSimple(
      equalizer.Analog, equalizer.Host, ZString("Analog"),
      EqKey("Analog", equalizer.ParameterSuffix),
      ZString("<name>Analog</name> controls the amount of internal nonlinearities in each filter, "
              "typical for analog equalizers. Note that this processing also changes the actual "
              "filter shapes, so they won't fully match the displayed graphs anymore when Analog "
              "feature is used. It can also require a solid amount of CPU power."));
  equalizer.Analog.SetColour(0xFF7F0000u);
  equalizer.Analog.SetOptions(
      static_cast<uint8_t>(equalizer.Analog.GetOptions() & ~kEqOptionBit4));
}

void CreateHighPassParameters(ZEmbeddedEqualizer& equalizer, ZAudioPlugin* host,
                              const ZString& suffix) {
  equalizer.HighPassFrequency = std::make_unique<EqHighPassFrequencyParameter>();
  equalizer.HighPassType = std::make_unique<ZSwitchParameter>(
      ZValueRef<int32_t>::Own(ZEqualizerGraph::kDefaultFilterType), 12, kEqHighPassNames);
  EqSetUpFilterPair(equalizer, host, *equalizer.HighPassFrequency, *equalizer.HighPassType,
                    kEqHighPassTexts, suffix);
}

void CreateLowPassParameters(ZEmbeddedEqualizer& equalizer, ZAudioPlugin* host,
                             const ZString& suffix) {
  equalizer.LowPassFrequency = std::make_unique<EqLowPassFrequencyParameter>();
  equalizer.LowPassType = std::make_unique<EqLowPassTypeParameter>();
  EqSetUpFilterPair(equalizer, host, *equalizer.LowPassFrequency, *equalizer.LowPassType,
                    kEqLowPassTexts, suffix);
}
