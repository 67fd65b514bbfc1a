#pragma once
// The parameter classes of a plain equaliser graph's band parameters. Each is a framework
// parameter that, after doing what its base does, hands its value to the band record it is bound
// to (through its set) and tells its list: the graph's bands rebuild before its next block and
// the list's change event is posted, at most one notification waiting.
//
// Threads: values change on the host's threads and the GUI thread; the record fields are written
// under the graph's lock, which the rebuild on the audio thread and the owner's set-up hold while
// they read them (see ZEqBandParameterList::WriteRecord).

#include <cstdint>

#include "plugin/equalizer/ZEqBandParameters.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "values/ZNumericValueKinds.h"

class ZEqBandParameterList;
class ZEqBandParameterSet;

namespace detail {

// A member's value reached its record: the set writes the field (with the processing copy when
// processing), then the list is told.
void EqBandWritten(ZEqBandParameterList* list, ZEqBandParameterSet* set, ZParameter& member,
                   bool processing);
// The processing values were synchronised: every record's applied copies take its values.
void EqBandSynced(ZEqBandParameterList* list);

}  // namespace detail

template <class Base>
class ZEqBandParameterT : public Base {
 public:
  using Base::Base;

  // The list to tell and the set that writes the record (null: the parameter only stores).
  void Connect(ZEqBandParameterList* list, ZEqBandParameterSet* set) noexcept {
    list_ = list;
    set_ = set;
  }

  void Changed(double normalized) override {
    Base::Changed(normalized);
    if (list_ != nullptr) detail::EqBandWritten(list_, set_, *this, true);
  }
  bool SetNormalized(double normalized) override {
    const bool changed = Base::SetNormalized(normalized);
    if (list_ != nullptr) detail::EqBandWritten(list_, set_, *this, false);
    return changed;
  }
  void ApplyNow() override {
    Base::ApplyNow();
    if (list_ != nullptr) detail::EqBandSynced(list_);
  }

 private:
  ZEqBandParameterList* list_ = nullptr;
  ZEqBandParameterSet* set_ = nullptr;
};

// The band's Q position 0..1 (stored as it stands), shown as the human Q with two decimals;
// typed text is a human Q v, stored as ((v - 20) / 19.95)^4 within 0..1.
class ZEqBandQValue : public ZNumericValue {
 public:
  ZEqBandQValue();

 protected:
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

class ZEqBandOnOffParameter : public ZEqBandParameterT<ZOnOffParameter> {};

class ZEqBandLogParameter : public ZEqBandParameterT<ZLogParameter> {
 public:
  ZEqBandLogParameter();
};

class ZEqBandDecibelParameter : public ZEqBandParameterT<ZNumberParameterT<ZDecibelValue>> {
 public:
  ZEqBandDecibelParameter();

  // Adds the dB of an amplitude ratio to the value, within the range, and applies it at once.
  bool ApplyGainFactor(double factor) override;
};

class ZEqBandQParameter : public ZEqBandParameterT<ZNumberParameterT<ZEqBandQValue>> {};

class ZEqBandListParameter : public ZEqBandParameterT<ZSwitchParameter> {
 public:
  // The first ten band types: "AllPass" is not offered.
  ZEqBandListParameter();
};

class ZEqBandPercentParameter : public ZEqBandParameterT<ZPercentParameter> {
 public:
  explicit ZEqBandPercentParameter(double defaultValue = 0.0);
};

class ZEqBandNumberParameter : public ZEqBandParameterT<ZNumberParameter> {
 public:
  ZEqBandNumberParameter();
};

class ZEqBandAutoTimeParameter : public ZEqBandParameterT<EqAutoTimeParameter> {
 public:
  ZEqBandAutoTimeParameter();
};

class ZEqBandTimeParameter : public ZEqBandParameterT<ZTimeParameter> {
 public:
  explicit ZEqBandTimeParameter(double defaultValue = 0.0);
};

class ZEqBandGainParameter : public ZEqBandParameterT<ZGainParameter> {
 public:
  ZEqBandGainParameter();
};
