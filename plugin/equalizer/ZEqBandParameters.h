#pragma once
// The host parameters of the embedded equaliser's bands: seventeen per band, grouped under
// "EQ n" in the host's list. Each set is bound to one band record: a change of a parameter
// writes the record's field (and the applied copy the band design reads) and marks the engine
// for a band update; binding writes the record's values into the parameters.
//
// The parameters carry the key "~": their values travel with the equaliser's graph settings,
// not with the host's parameter values.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "values/ZFrequencyValue.h"

class EqShape;
class ZEqualizerEngine;

namespace detail {

// A band parameter's or group's name: the word, a space and the band number.
ZString EqBandNumbered(const char* word, int32_t number);

}  // namespace detail

// A band's Q position 0..1, shown as the human Q for the band types whose Q is a Q (and before
// binding), else as percent of its range.
class EqQValue : public ZNumericValue {
 public:
  EqQValue();

  void SetBand(const EqShape* band) noexcept { band_ = band; }
  const EqShape* GetBand() const noexcept { return band_; }

 protected:
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;

 private:
  bool ShowsQ() const noexcept;

  const EqShape* band_ = nullptr;
};

class EqQParameter : public ZNumberParameterT<EqQValue> {};

// Seconds in milliseconds, "Auto" at 0 (the band derives the time itself).
class EqAutoTimeParameter : public ZTimeParameter {
 public:
  using ZTimeParameter::ZTimeParameter;

  ZString NormalizedToText(double n) const override;
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;
};

class EqBandParameterSet : public ZEventLinks {
 public:
  static constexpr int32_t kMemberCount = 17;

  EqBandParameterSet();
  EqBandParameterSet(const EqBandParameterSet&) = delete;
  EqBandParameterSet& operator=(const EqBandParameterSet&) = delete;

  // Names band number (1-based) of count bands and sets every member up with its range and
  // default; owner receives changes.
  void Create(ZEqualizerEngine& owner, int32_t number, int32_t count);
  // Points the members at band's fields: they take its values now and write it on change.
  void Bind(EqShape& band);
  // The members in their order.
  ZParameter& Member(int32_t index) noexcept { return *members_[static_cast<size_t>(index)]; }
  // [engine's lock held] After a change that found the lock busy, every member writes the band
  // again.
  void Retake();
  // [any thread] The next Retake writes the band.
  void MarkRetake() noexcept { retake_.store(true, std::memory_order_release); }

  ZOnOffParameter Enable;
  ZNumberParameterT<ZFrequencyValue> Frequency;
  ZNumberParameter Gain;
  EqQParameter Q;
  ZSwitchParameter Type;
  ZPercentParameter Harmonics;
  ZNumberParameter HarmonicsSemitones;
  ZNumberParameter Dynamics;
  EqAutoTimeParameter Attack;
  EqAutoTimeParameter Release;
  ZTimeParameter RMSLength;
  ZTimeParameter PeakHold;
  ZGainParameter Threshold;
  ZNumberParameter LevelGain;
  ZPercentParameter LinkChannels;
  ZTimeParameter DetectorDelay;
  ZPercentParameter Transient;

 private:
  // The change reaches the band under the engine's lock when it is free at once (members change
  // inside blocks, and off them under locks taken in either order); a busy lock leaves the write
  // to the next holder's Retake, before the next band update reads the band.
  void OnMemberChanged(ZParameterEvent* event);
  // Writes the sender's processing value into its band field; true when a field changed.
  bool Write(const ZParameterBase* sender);

  std::array<ZParameter*, kMemberCount> members_;
  ZEqualizerEngine* owner_ = nullptr;
  EqShape* band_ = nullptr;
  std::atomic<bool> retake_{false};
};

// One parameter set per band, registered with the host under the band's group name.
class ZEqBandParameterGroup : public ZParameterProvider {
 public:
  ZEqBandParameterGroup() = default;
  ZEqBandParameterGroup(const ZEqBandParameterGroup&) = delete;
  ZEqBandParameterGroup& operator=(const ZEqBandParameterGroup&) = delete;
  virtual ~ZEqBandParameterGroup() = default;

  // A set for each of count bands, created and named.
  void Create(ZEqualizerEngine& equalizer, int32_t count);
  // Appends every set's members to the plug-in's host list under "EQ n".
  virtual void RegisterHostParameters(ZAudioPluginBase& plugin);
  void AddHostParameters(ZAudioPluginBase& plugin, const ZString& prefix) override;
  // [engine's lock held] Every set's Retake.
  void RetakeRecords();
  // [any thread] Every set's MarkRetake.
  void MarkRetake() noexcept;

  int32_t Count() const noexcept { return static_cast<int32_t>(Sets.size()); }

  ZEqualizerEngine* Equalizer = nullptr;
  std::vector<std::unique_ptr<EqBandParameterSet>> Sets;
  // The plug-in version the parameters are listed for.
  int32_t Version = 0;
  bool Registered = false;
};
