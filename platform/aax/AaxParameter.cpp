#include "platform/aax/AaxParameter.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstring>

namespace platform::aax {

namespace {

double Clamp01(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); }

std::string Cut(std::string text, int32_t length) {
  if (length >= 0 && text.size() > static_cast<size_t>(length)) text.resize(length);
  return text;
}

// Fixed decimals with a decimal point whatever the locale.
std::string FormatNumber(double value, int32_t precision) {
  char text[400];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                     std::clamp(precision, 0, 15));
  std::string result(text, written.ec == std::errc() ? written.ptr : text);
  if (!result.empty() && result.back() == '.') result.pop_back();
  return result;
}

}  // namespace

AAX_CParameter::AAX_CParameter(std::string identifier, std::string name, double defaultNormalized,
                               AAX_Taper taper, AAX_Display display, bool automatable)
    : identifier_(std::move(identifier)),
      name_(std::move(name)),
      default_(Clamp01(defaultNormalized)),
      value_(default_),
      taper_(std::move(taper)),
      display_(std::move(display)),
      automatable_(automatable),
      steps_(IsTwoState() ? 2 : kDefaultContinuousSteps),
      type_(IsTwoState() ? AAX_eParameterType_Discrete : AAX_eParameterType_Continuous) {}

std::string AAX_CParameter::ShortenedName(int32_t length) const { return Cut(name_, length); }

void AAX_CParameter::SetNormalizedValue(double value) {
  value_.store(Clamp01(value), std::memory_order_relaxed);
}

double AAX_CParameter::RealValue(double normalized) const {
  const double n = Clamp01(normalized);
  if (const auto* linear = std::get_if<AAX_CLinearTaperDelegate>(&taper_)) {
    return linear->minimum + n * (linear->maximum - linear->minimum);
  }
  return n >= 0.5 ? 1.0 : 0.0;
}

std::string AAX_CParameter::ValueString(double normalized, int32_t maxLength) const {
  const double real = RealValue(normalized);
  if (const auto* number = std::get_if<AAX_CNumberDisplayDelegate>(&display_)) {
    return Cut(FormatNumber(real, number->precision), maxLength);
  }
  const auto& texts = std::get<AAX_CStringDisplayDelegate>(display_);
  return Cut(real >= 0.5 ? texts.trueText : texts.falseText, maxLength);
}

AAX_Result AAX_CParameterManager::AddParameter(std::unique_ptr<AAX_CParameter> parameter) {
  if (parameter == nullptr) return AAX_ERROR_NULL_OBJECT;
  if (byId_.count(parameter->Identifier()) != 0) return AAX_ERROR_INVALID_PARAMETER_ID;
  byId_.emplace(parameter->Identifier(), parameter.get());
  parameters_.push_back(std::move(parameter));
  return AAX_SUCCESS;
}

AAX_CParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID id) const {
  if (id == nullptr) return nullptr;
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : found->second;
}

AAX_CParameter* AAX_CParameterManager::GetParameter(int32_t index) const {
  if (index < 0 || index >= NumParameters()) return nullptr;
  return parameters_[static_cast<size_t>(index)].get();
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID id, AAX_CFieldIndex field) {
  AAX_CParameter* parameter = parameters_.GetParameterByID(id);
  if (parameter == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
  auto registration = std::make_unique<Registration>();
  registration->parameter = parameter;
  registration->field = field;
  registrations_.push_back(std::move(registration));
  return AAX_SUCCESS;
}

void AAX_CPacketDispatcher::SetDirty(AAX_CParamID id) {
  const AAX_CParameter* parameter = parameters_.GetParameterByID(id);
  for (const auto& registration : registrations_) {
    if (registration->parameter == parameter) {
      registration->dirty.store(true, std::memory_order_release);
    }
  }
}

void AAX_CPacketDispatcher::Dispatch(PostPacket post, void* sink) {
  for (const auto& registration : registrations_) {
    if (!registration->dirty.exchange(false, std::memory_order_acq_rel)) continue;
    const AAX_CParameter& parameter = *registration->parameter;
    const double real = parameter.RealValue(parameter.GetNormalizedValue());
    unsigned char packet[4];
    if (parameter.IsTwoState()) {
      const int32_t state = real >= 0.5 ? 1 : 0;
      std::memcpy(packet, &state, sizeof packet);
    } else {
      const float value = static_cast<float>(real);
      std::memcpy(packet, &value, sizeof packet);
    }
    post(sink, registration->field, packet, sizeof packet);
  }
}

}  // namespace platform::aax
