#pragma once

// Effect parameters as the host sees them: a normalized value with a taper to the real value, a
// display that writes it as text, a step count and type, and the manager that holds them by
// identifier.

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/aax/AaxTypes.h"

namespace platform::aax {

using AAX_CString = std::string;

// Real value = minimum + normalized × (maximum - minimum).
struct AAX_CLinearTaperDelegate {
  double minimum;
  double maximum;
};
// Two states: a normalized value of 0.5 or more is true.
struct AAX_CStateTaperDelegate {};
using AAX_Taper = std::variant<AAX_CLinearTaperDelegate, AAX_CStateTaperDelegate>;

// The real value with a fixed number of decimals; a trailing decimal point is removed.
struct AAX_CNumberDisplayDelegate {
  int32_t precision;
};
// The two states' texts.
struct AAX_CStringDisplayDelegate {
  std::string falseText;
  std::string trueText;
};
using AAX_Display = std::variant<AAX_CNumberDisplayDelegate, AAX_CStringDisplayDelegate>;

class AAX_CParameter {
 public:
  // A continuous parameter's resolution until SetNumberOfSteps says otherwise.
  static constexpr uint32_t kDefaultContinuousSteps = 128;

  AAX_CParameter(std::string identifier, std::string name, double defaultNormalized,
                 AAX_Taper taper, AAX_Display display, bool automatable);

  const std::string& Identifier() const { return identifier_; }
  const std::string& Name() const { return name_; }
  // The name cut to at most length characters.
  std::string ShortenedName(int32_t length) const;
  bool Automatable() const { return automatable_; }

  // [any thread]
  double GetNormalizedValue() const { return value_.load(std::memory_order_relaxed); }
  // Limited to 0 to 1. [any thread]
  void SetNormalizedValue(double value);
  double GetNormalizedDefaultValue() const { return default_; }

  double RealValue(double normalized) const;
  bool IsTwoState() const { return std::holds_alternative<AAX_CStateTaperDelegate>(taper_); }
  // The display's text for a normalized value, cut to at most maxLength characters.
  std::string ValueString(double normalized, int32_t maxLength) const;

  void SetNumberOfSteps(uint32_t steps) { steps_ = steps; }
  uint32_t GetNumberOfSteps() const { return steps_; }
  void SetType(AAX_EParameterType type) { type_ = type; }
  AAX_EParameterType GetType() const { return type_; }

 private:
  std::string identifier_;
  std::string name_;
  double default_;
  std::atomic<double> value_;
  AAX_Taper taper_;
  AAX_Display display_;
  bool automatable_;
  uint32_t steps_;
  AAX_EParameterType type_;
};

class AAX_CParameterManager {
 public:
  // A null parameter or a taken identifier is refused. [main thread, before processing starts]
  AAX_Result AddParameter(std::unique_ptr<AAX_CParameter> parameter);
  // Null for an unknown or null identifier. [any thread]
  AAX_CParameter* GetParameterByID(AAX_CParamID id) const;
  int32_t NumParameters() const { return static_cast<int32_t>(parameters_.size()); }
  // In the order of addition; null for an index out of range.
  AAX_CParameter* GetParameter(int32_t index) const;

 private:
  std::vector<std::unique_ptr<AAX_CParameter>> parameters_;
  std::unordered_map<std::string, AAX_CParameter*> byId_;
};

// Sends the values of registered parameters to data-in ports of the context record: each change
// marks its packet, and the host's next dispatch posts every marked value once.
class AAX_CPacketDispatcher {
 public:
  // Receives one packet: the port's field, the bytes and their count.
  using PostPacket = void (*)(void* sink, AAX_CFieldIndex field, const void* data, uint32_t size);

  explicit AAX_CPacketDispatcher(const AAX_CParameterManager& parameters)
      : parameters_(parameters) {}

  // The single-value packet: 4 bytes, an int32 0 or 1 for a two-state parameter and the real value
  // as a float otherwise. The parameter must exist. [main thread]
  AAX_Result RegisterPacket(AAX_CParamID id, AAX_CFieldIndex field);
  // [any thread]
  void SetDirty(AAX_CParamID id);
  // Posts the marked packets in registration order and clears their marks. [host's packet thread]
  void Dispatch(PostPacket post, void* sink);

 private:
  struct Registration {
    AAX_CParameter* parameter;
    AAX_CFieldIndex field;
    std::atomic<bool> dirty{true};  // a new port gets the current value first
  };
  const AAX_CParameterManager& parameters_;
  std::vector<std::unique_ptr<Registration>> registrations_;
};

}  // namespace platform::aax
