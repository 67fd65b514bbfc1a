#include "widgets/values/ZSkinValueTypes.h"

#include <cmath>
#include <string_view>

#include "values/ZNumericValueKinds.h"
#include "values/ZValueVariants.h"
#include "widgets/values/ZEnumValue.h"
#include "widgets/values/ZIntegerValues.h"
#include "widgets/values/ZSkinNumericValues.h"
#include "widgets/values/ZSteppedValue.h"

std::unique_ptr<ZValue> ZSkinValueCreator::Create(ZXMLItem& element) const {
  std::unique_ptr<ZNormalizedValue> value = make_();
  value->Load(element);
  return value;
}

namespace {

// A value of its own cell at `number`, range min .. max, default `number`.
template <class V, class T>
std::unique_ptr<ZNormalizedValue> Numeric(T number, T min, T max) {
  return std::make_unique<V>(ZValueRef<T>::Own(number), min, max);
}

template <class V>
std::unique_ptr<ZNormalizedValue> Unit() {
  using T = std::remove_cvref_t<decltype(std::declval<V&>().Get())>;
  return Numeric<V, T>(T{0}, T{0}, T{1});
}

template <class V>
std::unique_ptr<ZNormalizedValue> Enumerated() {
  return std::make_unique<V>();
}

struct ZSkinValueType {
  std::string_view name;
  ZSkinValueMaker make;
};

const ZSkinValueType kSkinValueTypes[] = {
    {"int", Unit<ZIntValue>},
    {"int32", Unit<ZIntValue>},
    {"int64", Unit<ZInt64Value>},
    {"int16", Unit<ZInt16Value>},
    {"float", Unit<ZFloatValue>},
    {"double", Unit<ZNumericValue>},
    {"stepdouble", Unit<ZSteppedValue>},
    {"percents", Unit<ZPercentValue>},
    {"frequency",
     [] {
       // Declared with the default 0 below its range; Load brings it into the range.
       auto value = std::make_unique<ZLogValue>(ZValueRef<double>::Own(20.0), 20.0, 20000.0);
       value->SetDefault(0.0);
       return std::unique_ptr<ZNormalizedValue>(std::move(value));
     }},
    {"frequencylog",
     [] {
       return Numeric<ZLogFrequencyValue>(std::log10(440.0), std::log10(20.0),
                                          std::log10(20000.0));
     }},
    {"frequencylinear", [] { return Numeric<ZLinearFrequencyValue>(1000.0, 20.0, 20000.0); }},
    {"volume", [] { return Numeric<ZLinearGainValue>(1.0, 0.0, 1.0); }},
    {"panorama",
     [] {
       auto value = std::make_unique<ZPanValue>(ZValueRef<double>::Own(0.0), -1.0, 1.0);
       value->SetOrigin(0.5);
       return std::unique_ptr<ZNormalizedValue>(std::move(value));
     }},
    {"pitch", [] { return Numeric<ZSignedValue>(0.0, -12.0, 12.0); }},
    {"timems", [] { return Numeric<ZTimeValue>(1.0, 0.0, 1.0); }},
    {"stdicon", Enumerated<ZStdIconValue>},
    {"stdbitmap", Enumerated<ZStdBitmapValue>},
    {"stdcursor", Enumerated<ZStdCursorValue>},
    {"stdfont", Enumerated<ZStdFontValue>},
    {"stdcolor", Enumerated<ZStdColorValue>},
    {"horizontalobjectlayout", Enumerated<ZHorizontalLayoutValue>},
    {"verticalobjectlayout", Enumerated<ZVerticalLayoutValue>},
    {"language", Enumerated<ZLanguageValue>},
    {"country", Enumerated<ZCountryValue>},
    {"threadpriority", Enumerated<ZThreadPriorityEnumValue>},
    {"controltype", Enumerated<ZControlTypeValue>},
    {"captiontype", Enumerated<ZCaptionTypeValue>},
    {"modalvalue", Enumerated<ZModalValue>},
    {"checkboxstate", Enumerated<ZCheckBoxStateValue>},
};

}  // namespace

void RegisterSkinValueTypes(ZGuiTypeRegistry& registry) {
  for (const ZSkinValueType& type : kSkinValueTypes) {
    const ZString name = ZString::Constant(type.name.data(), static_cast<int32_t>(type.name.size()));
    if (registry.FindValue(name) != nullptr) continue;
    registry.RegisterValue(std::make_unique<ZSkinValueCreator>(name, type.make));
  }
}
