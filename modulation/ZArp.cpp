#include "modulation/ZArp.h"

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

// A number parameter's range and default, with the default as its value.
template <class P>
void ArpNumberRow(P& parameter, const char* name, const char* key, double min, double max,
                  double byDefault, const char* help) {
  auto& value = parameter.GetValue();
  value.SetRange(min, max);
  value.UpdateIncrements();
  value.SetDefault(byDefault);
  value.Set(byDefault);
  ZParameter::SetupSimple(parameter, nullptr, ZString::FromCString(name), ZString::FromCString(key),
                          ZString::FromCString(help));
}

void ArpIntegerRow(ZIntParameter& parameter, const char* name, const char* key, int32_t min,
                   int32_t max, int32_t byDefault, const char* help) {
  parameter.GetValue().SetRange(min, max);
  parameter.GetValue().UpdateIncrements();
  ZParameter::SetupEx(parameter, nullptr, ZString::FromCString(name), ZString::FromCString(key),
                      ZString::FromCString(help), byDefault);
}

void ArpSwitchRow(ZOnOffParameter& parameter, const char* name, const char* help) {
  ZParameter::SetupNamed(parameter, nullptr, ZString::FromCString(name), ZString(),
                         ZString::FromCString(help), false, 0, false);
}

}  // namespace

const char* const ZArp::kRateNames[kRateCount] = {
    "1/4x", "1/4x T", "1/8x", "1/8x T", "1/16x", "1/16x T", "1/32x", "1/32x T", "1/64x", "1/64x T"};

ZArp::ZArp(ZAudioPlugin& owner)
    : Steps(ZValueRef<int32_t>::Own(8), 1, 32),
      Rate(ZValueRef<int32_t>::Own(2), kRateCount, kRateNames),
      Octaves(ZValueRef<int32_t>::Own(1), 1, 5),
      NoteLength(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      Shuffle(ZValueRef<double>::Own(0.0), 0.0, 2.0),
      SequenceLength(ZValueRef<int32_t>::Own(32), 1, 32),
      Bank(ZValueRef<int32_t>::Own(1), 1, kBankCount),
      Channel(ZValueRef<int32_t>::Own(0), 0, 16),
      Tempo(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      owner_(owner),
      midiPart_(*this),
      banks_(kBankCount) {
  SetupParameters();
  queue_.reserve(kQueueCapacity);
  midiPart_.SetName(ZString("ARP"));
  Enabled.OnChange.AddListener(this, &ZArp::OnEnabledChanged);
  if (owner_.HasMIDIMapping()) owner_.GetMIDIMapping().SetArpeggiator(this);
}

ZArp::~ZArp() {
  if (owner_.HasMIDIMapping()) owner_.GetMIDIMapping().SetArpeggiator(nullptr);
}

std::unique_ptr<ZPluginModulationPart> ZArp::Create(ZAudioPlugin& owner, int32_t) {
  return std::make_unique<ZArp>(owner);
}

void ZArp::Install() noexcept { ZPluginModulationFactory::Installed().arpeggiator = &Create; }

ZArpBank& ZArp::UseBank(int32_t bank) {
  const auto b = static_cast<size_t>(bank - 1);
  if (!exists_[b]) {
    banks_[b].ResetAll();
    exists_[b] = true;
  }
  return banks_[b];
}

uint32_t ZArp::DrawRandom() noexcept {
  random_ = (random_ * 25214903917ull + 11) & ((1ull << 48) - 1);
  return static_cast<uint32_t>(random_ >> 16);
}

void ZArp::Reset() { ResetRunState(); }

void ZArp::ResetRunState() {
  clock_ = -10.0;
  nextStep_ = -10.0;
  held_.fill(0);
  velocities_.fill(1.0);
  stepIndex_ = 0;
  counters_.fill(0);
  notesChanged_ = false;
  progress_ = StepProgress{};
  midiPart_.ResetNotes();
  // Dropping the queued note-offs would leave their notes sounding: they fall due at once.
  for (ZMIDINoteEvent& event : queue_) event.Offset = 0;
  random_ = kRandomSeed;
}

void ZArp::OnEnabledChanged(ZParameterEvent*) {
  const bool on = Enabled.IsOn();
  if (on == lastEnabled_) return;
  lastEnabled_ = on;
  owner_.ResetAll();
}

void ZArp::SetupParameters() {
  ArpSwitchRow(Enabled, "Enabled", "");
  ArpIntegerRow(
      Steps, "Steps", "", 1, 32, 8,
      "<name>Step count</name> controls the number of steps in the arpeggiator sequencer. "
      "Please note that <value>up/down</value> and similar generators keep their own order of "
      "notes, so for example if you enable <value>up</value> for all steps, then it doesn't "
      "really matter how many steps you use.");
  ZParameter::SetupList2(
      Rate, nullptr, ZString("Rate"), ZString(),
      ZString("<name>Rate</name> defines the sequencer speed. It is always in sync with the host "
              "and this parameter essentially controls the speed. The default value of 1/16 "
              "means each step takes 1/16th. So in monophonic mode there would be 1 note "
              "emitted every 1/16th, 4 times per quarter note."),
      2);
  ArpIntegerRow(
      Octaves, "Octaves", "", 1, 5, 1,
      "<name>Octaves</name> controls how many octaves the arpeggiator can produce. 1 octave "
      "means only the notes you are holding can be generated. A higher number makes it "
      "possible to emit the same notes in higher octaves.");
  ArpNumberRow(NoteLength, "Note length", "NoteLength", 0.0, 1.0, 1.0,
               "<name>Note length</name> controls the length of each note. 100% basically "
               "produces legato as each note is directly followed by the next one. Lower values "
               "makes the emitted notes shorter, leading to staccato.");
  ArpNumberRow(Shuffle, "Shuffle", "", 0.0, 2.0, 0.0,
               "<name>Shuffle</name> modifies the timing so that the arpeggiator stops "
               "producing straight notes, but rather shuffle (for a value of 100%) or even "
               "dotted (for a value of 200%).");
  ArpIntegerRow(
      SequenceLength, "Sequence length", "SequenceLength", 1, 32, 32,
      "<name>Sequencer length</name> controls the maximum sequence length for <value>up, "
      "down...</value> and other generators. It lets you provide some sense of rhythm."
      "<p><example>For example, if you hold 4 notes and the number of octaves is 3, then 12 "
      "notes are generated by say <value>up</value> generator before the sequence starts from "
      "the beginning. You may want to select a sequencer length of 8, so that it starts "
      "repeating every 8 notes, which may be more natural in a typical 4/4 rhythm.</example>");
  ArpIntegerRow(
      Channel, "Channel", "", 0, 16, 0,
      "<name>Channel</name> controls the MIDI channel the arpeggiator produces notes on. Of the "
      "value is not 'off', being the minimum, the arp will pass the input notes through and "
      "produce the arpeggiator notes on the selected channel. This can be used together with "
      "MIDI filtering to make different modules respond to different notes - normal and arp "
      "notes.");
  Channel.SetVersion(140000);
  ArpIntegerRow(Bank, "Bank", "", 1, kBankCount, 1,
                "<name>Bank</name> lets you create multiple arpeggiator matrices and switch "
                "between using automation, modulation etc.");
  Bank.SetVersion(140300);
  ArpNumberRow(Tempo, "Tempo", "", 10.0, 3200.0, 10.0,
               "<name>Tempo</name> controls the tempo, which is normally synced to host, but you "
               "can unsync the arp and let it flow on its own using this control.");
  ArpSwitchRow(Hold, "Hold",
               "<name>Hold</name> switch makes the arp listen only to note-on messages - "
               "pressing a key once enables it and pressing it second time disables it.");
  NoteLength8 = false;
  Monophonic = false;
  IgnoreVelocity = true;
  AutoReset = true;
  UseBank(Bank.GetValue().Get());
  lastEnabled_ = false;
  queue_.clear();
  ResetRunState();
}

void ZArp::RegisterHostParameters(int32_t version) {
  const ZString group("Arpeggiator");
  for (ZParameter* parameter :
       std::initializer_list<ZParameter*>{&Enabled, &Steps, &Rate, &Octaves, &NoteLength, &Shuffle,
                                          &SequenceLength, &Channel, &Bank, &Tempo, &Hold})
    owner_.AddVersionedParameter(parameter, group, version, -1, true);
}
