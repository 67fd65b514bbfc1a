#include "widgets/values/ZSkinValueTypes.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <type_traits>
#include <utility>

#include "values/ZNumericValueKinds.h"
#include "values/ZValueEntryDialog.h"
#include "values/ZValueVariants.h"
#include "widgets/values/ZEnumValue.h"
#include "widgets/values/ZIntegerValues.h"
#include "widgets/values/ZSkinNumericValues.h"
#include "values/ZSteppedValue.h"

std::unique_ptr<ZValue> ZSkinValueCreator::Create(ZXMLItem& element) const {
  return make_(element);
}

namespace {

// Loads the element into a numeric value. Why: a declared default outside the range (the
// frequency's 0 below 20 Hz) could never be reached, so it ends inside the range.
template <class V>
std::unique_ptr<ZNormalizedValue> Loaded(std::unique_ptr<V> value, ZXMLItem& element) {
  value->Load(element);
  if (value->GetMin() <= value->GetMax())
    value->SetDefault(std::clamp(value->GetDefault(), value->GetMin(), value->GetMax()));
  return value;
}

// A value of its own cell at `number`, range min .. max, default `number`.
template <class V, class T>
std::unique_ptr<ZNormalizedValue> Numeric(ZXMLItem& element, T number, T min, T max) {
  return Loaded(std::make_unique<V>(ZValueRef<T>::Own(number), min, max), element);
}

template <class V>
std::unique_ptr<ZNormalizedValue> Unit(ZXMLItem& element) {
  using T = std::remove_cvref_t<decltype(std::declval<V&>().Get())>;
  return Numeric<V, T>(element, T{0}, T{0}, T{1});
}

// A described number whose text entry gets no tool window, whatever its range: of the described
// numbers only the frequencies and "timems" add one.
template <class V>
class ZNoEntryTools final : public V {
 public:
  using V::V;
  void PrepareTextEditor(ZValueEntryDialog&) override {}
};

template <class V>
std::unique_ptr<ZNormalizedValue> Enumerated(ZXMLItem& element) {
  auto value = std::make_unique<V>();
  value->Load(element);
  return value;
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
    {"double", Unit<ZNoEntryTools<ZNumericValue>>},
    {"stepdouble", Unit<ZNoEntryTools<ZSteppedValue>>},
    {"percents", Unit<ZNoEntryTools<ZPercentValue>>},
    {"frequency",
     [](ZXMLItem& element) {
       auto value = std::make_unique<ZLogValue>(ZValueRef<double>::Own(20.0), 20.0, 20000.0);
       value->SetDefault(0.0);
       return Loaded(std::move(value), element);
     }},
    {"frequencylog",
     [](ZXMLItem& element) {
       return Numeric<ZLogFrequencyValue>(element, std::log10(440.0), std::log10(20.0),
                                          std::log10(20000.0));
     }},
    {"frequencylinear",
     [](ZXMLItem& element) {
       return Numeric<ZLinearFrequencyValue>(element, 1000.0, 20.0, 20000.0);
     }},
    {"volume",
     [](ZXMLItem& element) {
       return Numeric<ZNoEntryTools<ZLinearGainValue>>(element, 1.0, 0.0, 1.0);
     }},
    {"panorama",
     [](ZXMLItem& element) {
       auto value =
           std::make_unique<ZNoEntryTools<ZPanValue>>(ZValueRef<double>::Own(0.0), -1.0, 1.0);
       value->SetOrigin(0.5);
       return Loaded(std::move(value), element);
     }},
    {"pitch",
     [](ZXMLItem& element) {
       return Numeric<ZNoEntryTools<ZSignedValue>>(element, 0.0, -12.0, 12.0);
     }},
    {"timems", [](ZXMLItem& element) { return Numeric<ZTimeValue>(element, 1.0, 0.0, 1.0); }},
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
    const ZString name =
        ZString::Constant(type.name.data(), static_cast<int32_t>(type.name.size()));
    if (registry.FindValue(name) != nullptr) continue;
    registry.RegisterValue(std::make_unique<ZSkinValueCreator>(name, type.make));
  }
}
