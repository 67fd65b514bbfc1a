#include "plugin/equalizer/ZEqBandParameters.h"

#include <algorithm>
#include <cmath>

#include "core/ZLockable.h"
#include "core/ZValueTexts.h"
#include "dsp/eq/EqShape.h"
#include "dsp/eq/ZEqFilterChain.h"
#include "dsp/eq/ZEqualizerEngine.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "values/ZValueTextReaders.h"

namespace {

constexpr double kEqLog20 = EqBandDynamics::kLog20Hz;
constexpr double kEqLog20k = EqBandDynamics::kLog20kHz;

const char* const* EqBandTypeNames() {
  static const auto names = [] {
    std::array<const char*, kEqBandTypeCount> list{};
    for (int32_t i = 0; i < kEqBandTypeCount; ++i) list[static_cast<size_t>(i)] = EqShape::TypeName(i);
    return list;
  }();
  return names.data();
}

// Range, default (also the current value) and display format of a number member.
template <class P>
void EqSetRange(P& parameter, double min, double max, double defaultValue, const char* format) {
  ZSetParameterRange(parameter, min, max, defaultValue);
  if (format != nullptr) parameter.GetValue().SetFormat(ZString::FromCString(format));
}

// The final option bits 0x01/0x02 of a member.
template <class P>
void EqSetOptionBits(P& parameter, uint8_t bits) {
  parameter.SetOptions(static_cast<uint8_t>((parameter.GetOptions() & ~0x13) | bits));
}

// Writes value into target when it differs; true when it did.
template <class T>
bool EqAssign(T& target, T value) {
  if (target == value) return false;
  target = value;
  return true;
}

}  // namespace

ZString detail::EqBandNumbered(const char* word, int32_t number) {
  ZString text = ZString::FromCString(word);
  text.Append(u' ');
  text.Append(ZString::FromInteger(number, 10, 0, u' '));
  return text;
}

EqQValue::EqQValue() : ZNumericValue(ZValueRef<double>::Own(EqShape::kDefaultQ), 0.0, 1.0) {
  SetFormat(ZString("{0;.2}"));
}

bool EqQValue::ShowsQ() const noexcept {
  return band_ == nullptr || EqCaseUsesQ(EqDesignCaseOf(band_->Type));
}

ZString EqQValue::FormatValue(double value) const {
  if (!ShowsQ()) return FormatPercent(value);
  return ZNumericValue::FormatValue(EqQOfPosition(value));
}

bool EqQValue::ParseDisplayText(const ZString& text, double& value) const {
  const double x = ReadTypedNumber(text);
  if (std::isnan(x)) return false;
  if (ShowsQ()) {
    const double b = (x - 20.0) / 19.95;
    value = b * b * b * b;
  } else {
    value = x * 0.01;
  }
  value = std::clamp(value, 0.0, 1.0);
  return true;
}

ZString EqAutoTimeParameter::NormalizedToText(double n) const {
  return GetValue().NormalizedToValue(n) <= 1e-10 ? ZString("Auto") : ZTimeParameter::NormalizedToText(n);
}

bool EqAutoTimeParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  if (IsTextNoCase(text, ZString("Auto"))) {
    normalized = 0.0;
    return true;
  }
  return ZTimeParameter::ReadNormalizedText(text, normalized);
}

EqBandParameterSet::EqBandParameterSet()
    : Frequency(ZValueRef<double>::Own(kEqLog20), kEqLog20, kEqLog20k),
      Gain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Type(ZValueRef<int32_t>::Own(0), kEqBandTypeCount, EqBandTypeNames()),
      Harmonics(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      HarmonicsSemitones(ZValueRef<double>::Own(12.0), 1.0, 48.0),
      Dynamics(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Attack(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Release(ZValueRef<double>::Own(0.0), 0.0, 10.0),
      RMSLength(ZValueRef<double>::Own(0.002), 0.0, 1.0),
      PeakHold(ZValueRef<double>::Own(0.002), 0.0, 1.0),
      Threshold(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      LevelGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      LinkChannels(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      DetectorDelay(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Transient(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      members_{&Enable,   &Frequency, &Gain,      &Q,         &Type,         &Harmonics,
               &HarmonicsSemitones,   &Dynamics,  &Attack,    &Release,      &RMSLength,
               &PeakHold, &Threshold, &LevelGain, &LinkChannels, &DetectorDelay, &Transient} {}

void EqBandParameterSet::Create(ZEqualizerEngine& owner, int32_t number, int32_t count) {
  owner_ = &owner;
  struct MemberText {
    const char* name;
    const char* label;
    uint8_t options;
    int32_t version;
  };
  static constexpr MemberText kTexts[kMemberCount] = {
      {"Enable", "Enable", 0x02, 0},
      {"Frequency", "Frequency", 0x01, 0},
      {"Gain", "Gain", 0x01, 0},
      {"Q", "Q", 0x01, 0},
      {"Type", "Type", 0x02, 0},
      {"Harmonics", "Harmonics", 0x02, 0},
      {"Harmonics semitones", "Semitones", 0x02, 0},
      {"Dynamics", "Dynamics", 0x01, 0},
      {"Attack", "Attack", 0x02, 0},
      {"Release", "Release", 0x02, 0},
      {"RMS Length", "RMS Length", 0x02, 120000},
      {"Peak hold", "Peak hold", 0x02, 120000},
      {"Threshold", "Threshold", 0x02, 0},
      {"Level gain", "Level gain", 0x02, 120000},
      {"Link channels", "Link channels", 0x02, 120000},
      {"Detector delay", "Detector delay", 0x02, 120000},
      {"Transient", "Transient", 0x02, 150000},
  };
  EqSetRange(Frequency, kEqLog20, kEqLog20k, kEqLog20 + 3.0 * number / (count + 1), nullptr);
  EqSetRange(Gain, -24.0, 24.0, 0.0, "{+0.2} dB");
  EqSetRange(Q, 0.0, 1.0, EqShape::kDefaultQ, nullptr);
  EqSetRange(Harmonics, -1.0, 1.0, 0.0, nullptr);
  EqSetRange(HarmonicsSemitones, 1.0, 48.0, 12.0, "{0.2}");
  EqSetRange(Dynamics, -24.0, 24.0, 0.0, "{+0.2} dB");
  EqSetRange(Attack, 0.0, 1.0, 0.0, nullptr);
  EqSetRange(Release, 0.0, 10.0, 0.0, nullptr);
  EqSetRange(RMSLength, 0.0, EqBandDynamics::kLongestWindow, 0.002, nullptr);
  EqSetRange(PeakHold, 0.0, EqBandDynamics::kLongestWindow, 0.002, nullptr);
  EqSetRange(Threshold, 0.0, 1.0, 0.0, nullptr);
  EqSetRange(LevelGain, -24.0, 24.0, 0.0, "{+0.2} dB");
  EqSetRange(LinkChannels, 0.0, 1.0, 1.0, nullptr);
  EqSetRange(DetectorDelay, 0.0, 1.0, 0.0, nullptr);
  EqSetRange(Transient, 0.0, 1.0, 0.0, nullptr);

  const ZString key("~");
  const ZString help;
  for (int32_t i = 0; i < kMemberCount; ++i) {
    const MemberText& text = kTexts[i];
    ZParameter& member = Member(i);
    // Listed in the host's list through the group, not through the owner's own list.
    ZParameter::Register(member, nullptr, detail::EqBandNumbered(text.name, number), key, help);
    member.SetSecondName(ZString::FromCString(text.label));
    member.SetVersion(text.version);
    member.OnChange.AddListener(this, &EqBandParameterSet::OnMemberChanged);
  }
  Enable.SetDefault(true);
  Enable.SetOn(true);
  EqSetOptionBits(Enable, kTexts[0].options);
  Type.GetValue().SetDefaultIndex(0);
  EqSetOptionBits(Type, kTexts[4].options);
  const auto setUp = [&](auto& parameter, int32_t index) {
    parameter.SetUpFromDefault();
    EqSetOptionBits(parameter, kTexts[index].options);
  };
  setUp(Frequency, 1);
  setUp(Gain, 2);
  setUp(Q, 3);
  setUp(Harmonics, 5);
  setUp(HarmonicsSemitones, 6);
  setUp(Dynamics, 7);
  setUp(Attack, 8);
  setUp(Release, 9);
  setUp(RMSLength, 10);
  setUp(PeakHold, 11);
  setUp(Threshold, 12);
  setUp(LevelGain, 13);
  setUp(LinkChannels, 14);
  setUp(DetectorDelay, 15);
  setUp(Transient, 16);
}

void EqBandParameterSet::Bind(EqShape& band) {
  band_ = &band;
  Q.GetValue().SetBand(&band);
  if (Enable.IsOn() != band.Enabled) Enable.SetOn(band.Enabled);
  if (Type.GetValue().GetIndex() != band.Type) Type.GetValue().SetIndex(band.Type);
  const EqBandDynamics& d = band.Dynamics;
  const auto take = [](auto& parameter, double value) {
    if (parameter.GetValue().Get() == value) return;
    parameter.GetValue().Set(value);
    parameter.ApplyNow();
  };
  take(Frequency, band.X);
  take(Gain, band.Y);
  take(Q, band.Q);
  take(Harmonics, band.HarmonicsDepth);
  take(HarmonicsSemitones, band.HarmonicsSemitones);
  take(Dynamics, d.Depth);
  take(Attack, d.Attack);
  take(Release, d.Release);
  take(RMSLength, d.RMSLength);
  take(PeakHold, d.PeakHold);
  take(Threshold, d.Threshold);
  take(LevelGain, d.LevelGain);
  take(LinkChannels, d.LinkChannels);
  take(DetectorDelay, d.DetectorDelay);
  take(Transient, d.Transient);
}

void EqBandParameterSet::OnMemberChanged(ZParameterEvent* event) {
  if (band_ == nullptr || event == nullptr) return;
  const ZWaitOrTryLockGuard lock(owner_ != nullptr ? owner_->Lock : nullptr, false, true);
  bool changed = true;
  if (lock.Held()) {
    Retake();
    changed = Write(event->sender);
  } else {
    MarkRetake();
  }
  if (changed && owner_ != nullptr) owner_->UpdatePending = true;
}

void EqBandParameterSet::Retake() {
  if (band_ == nullptr || !retake_.exchange(false, std::memory_order_acq_rel)) return;
  for (const ZParameter* member : members_) Write(member);
}

bool EqBandParameterSet::Write(const ZParameterBase* sender) {
  EqShape& band = *band_;
  EqBandDynamics& d = band.Dynamics;
  bool changed = false;
  if (sender == &Enable) {
    changed = EqAssign(band.Enabled, Enable.IsOn());
  } else if (sender == &Type) {
    changed = EqAssign(band.Type, std::clamp(Type.GetValue().GetIndex(), 0, kEqBandTypeCount - 1));
  } else {
    // The number members: the field each writes and, for the graph's point, its applied copy.
    struct Target {
      ZNumberParameterT<ZNumericValue>* parameter;
      double* field;
      double* applied;
    };
    const Target targets[] = {
        {&Gain, &band.Y, &band.AppliedY},
        {&Dynamics, &d.Depth, &band.AppliedDepth},
        {&Harmonics, &band.HarmonicsDepth, nullptr},
        {&HarmonicsSemitones, &band.HarmonicsSemitones, nullptr},
        {&Attack, &d.Attack, nullptr},
        {&Release, &d.Release, nullptr},
        {&RMSLength, &d.RMSLength, nullptr},
        {&PeakHold, &d.PeakHold, nullptr},
        {&Threshold, &d.Threshold, nullptr},
        {&LevelGain, &d.LevelGain, nullptr},
        {&LinkChannels, &d.LinkChannels, nullptr},
        {&DetectorDelay, &d.DetectorDelay, nullptr},
        {&Transient, &d.Transient, nullptr},
    };
    const auto write = [&changed](double value, double& field, double* applied) {
      changed = EqAssign(field, value);
      if (applied != nullptr) *applied = field;
    };
    if (sender == &Frequency) write(Frequency.GetProcessing(), band.X, &band.AppliedX);
    if (sender == &Q) write(Q.GetProcessing(), band.Q, &band.AppliedQ);
    for (const Target& target : targets)
      if (target.parameter == sender) write(target.parameter->GetProcessing(), *target.field, target.applied);
  }
  return changed;
}

void ZEqBandParameterGroup::RetakeRecords() {
  for (const std::unique_ptr<EqBandParameterSet>& set : Sets) set->Retake();
}

void ZEqBandParameterGroup::MarkRetake() noexcept {
  for (const std::unique_ptr<EqBandParameterSet>& set : Sets) set->MarkRetake();
}

void ZEqBandParameterGroup::Create(ZEqualizerEngine& equalizer, int32_t count) {
  Equalizer = &equalizer;
  Sets.clear();
  for (int32_t n = 1; n <= count; ++n) {
    auto set = std::make_unique<EqBandParameterSet>();
    set->Create(equalizer, n, count);
    Sets.push_back(std::move(set));
  }
}

void ZEqBandParameterGroup::RegisterHostParameters(ZAudioPluginBase& plugin) {
  Registered = true;
  for (int32_t n = 1; n <= Count(); ++n) {
    const ZString group = detail::EqBandNumbered("EQ", n);
    EqBandParameterSet& set = *Sets[static_cast<size_t>(n - 1)];
    for (int32_t i = 0; i < EqBandParameterSet::kMemberCount; ++i)
      plugin.AddParameter(&set.Member(i), group);
  }
}

void ZEqBandParameterGroup::AddHostParameters(ZAudioPluginBase& plugin, const ZString&) {
  RegisterHostParameters(plugin);
}
