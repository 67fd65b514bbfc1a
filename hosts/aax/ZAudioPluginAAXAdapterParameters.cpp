// The AAX adapter's parameters: publication, names, texts and values.

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "hosts/aax/ZAAXGuard.h"
#include "hosts/aax/ZAudioPluginAAXAdapter.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZHostParameterEntry.h"

namespace aax = platform::aax;

namespace {

// Longest parameter name a host is given.
constexpr int32_t kMaxNameLength = 32;
// "At once" for SetParameterFromHost.
constexpr int32_t kImmediateOffset = 2147483647;

bool IsBypass(aax::AAX_CParamID id) {
  return id != nullptr && std::strcmp(id, aax::MasterBypassID) == 0;
}

// A host value limited to 0 to 1; NaN counts as 0.
double Clamp01(double value) { return value >= 0.0 ? std::min(value, 1.0) : 0.0; }

// The 8-bit host form of a text, at most maxLength bytes.
std::string ToHostText(const ZString& text, int32_t maxLength) {
  const ZByteBuffer bytes = text.ToBytes(false);
  const int64_t length = std::min<int64_t>(bytes.size, std::max(maxLength, 0));
  return std::string(reinterpret_cast<const char*>(bytes.data), static_cast<size_t>(length));
}

// The bypass name that fits a host's length.
const char* BypassName(int32_t length) {
  if (length >= 13) return "Master Bypass";
  if (length >= 8) return "Mast Byp";
  if (length >= 6) return "MstByp";
  return "MByp";
}

// Writes a text answer; a ZException leaves the host string as it was and still answers success.
template <class Compute>
aax::AAX_Result AnswerText(const char* name, aax::AAX_CString* out, Compute&& compute) noexcept {
  if (out == nullptr) return aax::AAX_ERROR_NULL_OBJECT;
  return detail::AAXGuarded(name, aax::AAX_SUCCESS, [&] {
    *out = compute();
    return aax::AAX_SUCCESS;
  });
}

// Writes a value answer; any exception answers AAX_ERROR_NULL_OBJECT.
template <class Compute>
aax::AAX_Result AnswerValue(const char* name, double* out, Compute&& compute) noexcept {
  if (out == nullptr) return aax::AAX_ERROR_NULL_OBJECT;
  return detail::AAXGuarded(name, aax::AAX_ERROR_NULL_OBJECT, [&] {
    *out = compute();
    return aax::AAX_SUCCESS;
  });
}

}  // namespace

int32_t ZAudioPluginAAXAdapter::ParameterIndex(AAX_CParamID id) {
  if (id == nullptr || IsBypass(id)) return -1;
  const char* end = id + std::strlen(id);
  int32_t index = -1;
  const auto [last, error] = std::from_chars(id, end, index);
  return error == std::errc() && last == end && last != id && index >= 0 ? index : -1;
}

ZAudioPluginAAXAdapter::AAX_CString ZAudioPluginAAXAdapter::HostParameterName(int32_t index, int32_t maxLength) const {
  const ZTryLockGuard lock(audioPlugin_.GetParameterListLock(), true);
  if (!lock.Held() || index < 0) return {};
  const ZString name = audioPlugin_.GetHostParameterName(index, false);
  return ToHostText(name.Abbreviate(std::max(maxLength, 0)), maxLength);
}

double ZAudioPluginAAXAdapter::CurrentValue(int32_t index) const {
  const ZTryLockGuard lock(audioPlugin_.GetParameterListLock(), true);
  if (!lock.Held() || index < 0 || index >= audioPlugin_.GetParameterEntryCount()) return 0.0;
  return audioPlugin_.GetParameterEntry(index).GetParameter()->GetNormalized();
}

void ZAudioPluginAAXAdapter::PublishParameter(int32_t index) {
  ZString name;
  double value = 0.0;
  double defaultValue = 0.0;
  int32_t steps = 0;
  {
    const ZTryLockGuard lock(audioPlugin_.GetParameterListLock(), true);
    if (lock.Held() && index < audioPlugin_.GetParameterEntryCount()) {
      const ZParameter& parameter = *audioPlugin_.GetParameterEntry(index).GetParameter();
      name = parameter.GetName(false);
      value = parameter.GetNormalized();
      defaultValue = parameter.GetDefaultNormalized();
      steps = parameter.GetStepCount();
    }
  }
  auto published = std::make_unique<aax::AAX_CParameter>(
      std::to_string(index), ToHostText(name.Mid(0, kMaxNameLength), kMaxNameLength),
      defaultValue, aax::AAX_CLinearTaperDelegate{0.0, 1.0}, aax::AAX_CNumberDisplayDelegate{3},
      true);
  published->SetNormalizedValue(value);
  if (steps > 0) {
    published->SetNumberOfSteps(static_cast<uint32_t>(steps));
    published->SetType(aax::AAX_eParameterType_Discrete);
  }
  Parameters().AddParameter(std::move(published));
}

aax::AAX_Result ZAudioPluginAAXAdapter::GetParameterName(AAX_CParamID id,
                                                         AAX_CString* name) const {
  return AnswerText("ZAudioPluginAAXAdapter::GetParameterName", name, [&]() -> AAX_CString {
    if (IsBypass(id)) return "Master Bypass";
    return HostParameterName(ParameterIndex(id), kMaxNameLength);
  });
}

aax::AAX_Result ZAudioPluginAAXAdapter::GetParameterNameOfLength(AAX_CParamID id,
                                                                 AAX_CString* name,
                                                                 int32_t length) const {
  return AnswerText("ZAudioPluginAAXAdapter::GetParameterNameOfLength", name,
                    [&]() -> AAX_CString {
                      if (IsBypass(id)) return BypassName(length);
                      return HostParameterName(ParameterIndex(id), length);
                    });
}

aax::AAX_Result ZAudioPluginAAXAdapter::GetParameterDefaultNormalizedValue(AAX_CParamID id,
                                                                           double* value) const {
  return AnswerValue("ZAudioPluginAAXAdapter::GetParameterDefaultNormalizedValue", value, [&] {
    const int32_t index = ParameterIndex(id);
    const ZTryLockGuard lock(audioPlugin_.GetParameterListLock(), true);
    if (!lock.Held() || index < 0 || index >= audioPlugin_.GetParameterEntryCount()) return 0.0;
    return audioPlugin_.GetParameterEntry(index).GetParameter()->GetDefaultNormalized();
  });
}

aax::AAX_Result ZAudioPluginAAXAdapter::GetParameterStringFromValue(AAX_CParamID id, double value,
                                                                    AAX_CString* text,
                                                                    int32_t maxLength) const {
  return AnswerText("ZAudioPluginAAXAdapter::GetParameterStringFromValue", text,
                    [&]() -> AAX_CString {
                      if (IsBypass(id)) {
                        if (value == 0.0) return "Off";
                        return maxLength > 7 ? "Bypassed" : "Byp";
                      }
                      const int32_t index = ParameterIndex(id);
                      const ZTryLockGuard lock(audioPlugin_.GetParameterListLock(), true);
                      if (!lock.Held() || index < 0 ||
                          index >= audioPlugin_.GetParameterEntryCount()) {
                        return {};
                      }
                      const ZParameter& parameter =
                          *audioPlugin_.GetParameterEntry(index).GetParameter();
                      return ToHostText(parameter.NormalizedToText(value), maxLength);
                    });
}

aax::AAX_Result ZAudioPluginAAXAdapter::GetParameterNormalizedValue(AAX_CParamID id,
                                                                    double* value) const {
  if (IsBypass(id)) return AAX_CEffectParameters::GetParameterNormalizedValue(id, value);
  return AnswerValue("ZAudioPluginAAXAdapter::GetParameterNormalizedValue", value,
                     [&] { return CurrentValue(ParameterIndex(id)); });
}

aax::AAX_Result ZAudioPluginAAXAdapter::SetParameterNormalizedValue(AAX_CParamID id,
                                                                    double value) {
  return detail::AAXGuarded(
      "ZAudioPluginAAXAdapter::SetParameterNormalizedValue", aax::AAX_ERROR_NULL_OBJECT, [&] {
        if (IsBypass(id)) {
          audioPlugin_.SetBypass(value >= 0.5);
          return aax::AAX_SUCCESS;
        }
        if (aax::AAX_CParameter* published = Parameters().GetParameterByID(id)) {
          published->SetNormalizedValue(value);
        }
        const int32_t index = ParameterIndex(id);
        if (index >= 0) {
          audioPlugin_.SetParameterFromHost(kImmediateOffset, index, Clamp01(value));
        }
        return aax::AAX_SUCCESS;
      });
}

aax::AAX_Result ZAudioPluginAAXAdapter::SetParameterNormalizedRelative(AAX_CParamID id,
                                                                       double change) {
  return detail::AAXGuarded(
      "ZAudioPluginAAXAdapter::SetParameterNormalizedRelative", aax::AAX_ERROR_NULL_OBJECT, [&] {
        const int32_t index = ParameterIndex(id);
        if (index < 0) return aax::AAX_SUCCESS;
        const double value = Clamp01(CurrentValue(index) + change);
        audioPlugin_.SetParameterFromHost(kImmediateOffset, index, value);
        if (aax::AAX_CParameter* published = Parameters().GetParameterByID(id)) {
          published->SetNormalizedValue(value);
        }
        return aax::AAX_SUCCESS;
      });
}

aax::AAX_Result ZAudioPluginAAXAdapter::UpdateParameterNormalizedValue(
    AAX_CParamID id, double value, aax::AAX_EUpdateSource source) {
  const aax::AAX_Result result =
      AAX_CEffectParameters::UpdateParameterNormalizedValue(id, value, source);
  return detail::AAXGuarded(
      "ZAudioPluginAAXAdapter::UpdateParameterNormalizedValue", aax::AAX_ERROR_NULL_OBJECT,
      [&]() -> aax::AAX_Result {
        if (audioPlugin_.LoadCounter().load() >= 1) return aax::AAX_SUCCESS;
        const double clamped = Clamp01(value);
        if (IsBypass(id)) {
          audioPlugin_.SetBypass(clamped >= 0.5);
          return result;
        }
        const int32_t index = ParameterIndex(id);
        const ZLockGuard lock(audioPlugin_.GetParameterListLock(), true, true);
        if (index >= 0 && index < audioPlugin_.GetParameterEntryCount()) {
          ZParameter& parameter = *audioPlugin_.GetParameterEntry(index).GetParameter();
          if (parameter.SetNormalized(clamped)) parameter.Changed(clamped);
        }
        return result;
      });
}
