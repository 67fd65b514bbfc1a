#include "plugin/midi/ZMIDIController.h"

#include <algorithm>

#include "core/ZVariant.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/parameters/ZParameterStore.h"
#include "plugin/parameters/ZSettingStore.h"

namespace {

const char* const kSourceNames[ZMIDIController::kSourceCount] = {
    "Global 000 Bank select",
    "Global 001 Modulation wheel",
    "Global 002 Breath controller",
    "Global 003",
    "Global 004 Foot controller",
    "Global 005 Glide time",
    "Global 006 Data entry",
    "Global 007 Volume",
    "Global 008 Balance",
    "Global 009",
    "Global 010 Panorama",
    "Global 011 Expression",
    "Global 012 Effect 1",
    "Global 013 Effect 2",
    "User 014",
    "User 015",
    "User 016 Knob 1",
    "User 017 Knob 2",
    "User 018 Knob 3",
    "User 019 Knob 4",
    "User 020 Knob 5",
    "User 021 Knob 6",
    "User 022 Ctrl 1",
    "User 023 Ctrl 2",
    "User 024 Ctrl 3",
    "User 025 Ctrl 4",
    "User 026 Ctrl 5",
    "User 027 Ctrl 6",
    "User 028 Ctrl 7",
    "User 029 Ctrl 8",
    "User 030 Ctrl 9",
    "User 031 Ctrl 10",
    "X 032",
    "X 033",
    "X 034",
    "X 035",
    "X 036",
    "X 037",
    "X 038",
    "X 039",
    "X 040",
    "X 041",
    "X 042",
    "X 043",
    "X 044",
    "X 045",
    "X 046",
    "X 047",
    "X 048",
    "X 049",
    "X 050",
    "X 051",
    "X 052",
    "X 053",
    "X 054",
    "X 055",
    "X 056",
    "X 057",
    "X 058",
    "X 059",
    "X 060",
    "X 061",
    "X 062",
    "X 063",
    "Pedals 064 Sustain",
    "Pedals 065 Portamento",
    "Pedals 066 Sostenuto",
    "Pedals 067 Soft pedal",
    "Pedals 068 Legato",
    "Pedals 069 Hold 2",
    "Synth 070 Sound variation",
    "Synth 071 Resonance",
    "Synth 072 Release time",
    "Synth 073 Attack time",
    "Synth 074 Cut-off",
    "Synth 075 Control 1",
    "Synth 076 Control 2",
    "Synth 077 Control 3",
    "Synth 078 Control 4",
    "Synth 079 Control 5",
    "Synth 080 Tone 1",
    "Synth 081 Tone 2",
    "Synth 082 Tone 3",
    "Synth 083 Tone 4",
    "Synth 084 Tone 5",
    "Synth 085 Tone 6",
    "Synth 086 Tone 7",
    "Synth 087 Tone 8",
    "Synth 088 Tone 9",
    "Synth 089 Tone 10",
    "Synth 090 Tone 11",
    "Effects 091 Reverb",
    "Effects 092 Tremolo",
    "Effects 093 Chorus",
    "Effects 094 Detune",
    "Effects 095 Phaser",
    "Utility 096",
    "Utility 097",
    "Utility 098",
    "Utility 099",
    "Utility 100",
    "Utility 101",
    "Utility 102",
    "Utility 103",
    "Utility 104",
    "Utility 105",
    "Utility 106",
    "Utility 107",
    "Utility 108",
    "Utility 109",
    "Utility 110",
    "Utility 111",
    "Utility 112",
    "Utility 113",
    "Utility 114",
    "Utility 115",
    "Utility 116",
    "Utility 117",
    "Utility 118",
    "Utility 119",
    "Action 120 All sound off",
    "Action 121 All controllers off",
    "Action 122 Local control",
    "Action 123 All notes off",
    "Action 124 off",
    "Action 125 on",
    "Action 126 Mono on",
    "Action 127 Poly on",
    "Special Aftertouch",
    "Special Pitch-bend",
    "Special Velocity (on & off)",
    "Special Velocity (on)",
    "Special Note on/off",
    "Special Note index",
    "Special Note index (on)",
    "Main 1",
    "Main 2",
    "Main 3",
    "Main 4",
    "Main 5",
    "Main 6",
    "Main 7",
    "Main 8",
    "Main 9",
    "Main 10",
    "Main 11",
    "Main 12",
    "Main 13",
    "Main 14",
    "Main 15",
    "Main 16"};

}  // namespace

ZMIDIController::ZMIDIController(ZMIDIMappingHost* owner, int32_t index)
    : ZMIDITargetRecord(owner, index),
      range_(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      controller_(ZValueRef<int32_t>::Own(0), kSourceCount, kSourceNames) {
  ZParameter::SetupNamed(invert_, nullptr, ParameterName(" Invert"), ZString(), ZString(), false,
                         0, false);
  ZParameter::SetupSimple(range_, nullptr, ParameterName(" Range"), ZString(), ZString());
  ZParameter::SetupWithFlag(controller_, nullptr, ParameterName(" Controller"), ZString(),
                            ZString(), 0);
}

void ZMIDIController::Reset() {
  ResetTarget();
  invert_.SetOn(false);
  range_.GetValue().Set(range_.GetValue().GetDefault());
  controller_.GetValue().SetIndex(0);
  channel_ = 0;
  mode_ = 4;
  interpolated_ = true;
  trigger_ = false;
  toggle_ = false;
}

void ZMIDIController::Store(const ZStoreContext& context) {
  if (context.item == nullptr || !StoreTarget(context)) return;
  ZRealSetting::Store(range_, context, ZString("Range"), 1.0);
  ZBoolSetting::Store(invert_, context, ZString("Invert"), false);
  detail::StoreInteger(context, ZString("Channel"), channel_, 0);
  int32_t source = controller_.GetValue().GetIndex();
  detail::StoreInteger(context, ZString("Controller"), source, kStoredDefaultSource);
  // A damaged document must not select a source beyond the table.
  controller_.GetValue().SetIndex(std::clamp(source, 0, kSourceCount - 1));
  detail::StoreInteger(context, ZString("FullRange"), mode_, 4);
  detail::StoreFlag(context, ZString("Interpolated"), interpolated_, true);
  detail::StoreFlag(context, ZString("Trigger"), trigger_, false);
  detail::StoreFlag(context, ZString("Toggle"), toggle_, false);
}

int32_t ZMIDIController::GetSource(const int32_t (&mainAssignments)[kMainCount]) const {
  const int32_t position = controller_.GetValue().GetIndex();
  if (position < kFirstMain) return position;
  const int32_t main = mainAssignments[std::min(position - kFirstMain, kMainCount - 1)];
  return main >= kFirstMain ? kNoSource : main;
}

double ZMIDIController::MapDeflection(double e) const {
  const double v = GetLow();
  const double r = range_.GetValue().Get();
  const double h = r / 2.0;
  const double m = e / 2.0 + 0.5;
  double p = v;
  switch (mode_) {
    case 0:
      p = v + std::min({v, 1.0 - v, h}) * e;
      break;
    case 1:
      p = std::max(std::min(1.0 - h, v), h) + h * e;
      break;
    case 2:
      p = v + std::min(r, 1.0 - v) * m;
      break;
    case 3:
      p = v - std::min(r, v) * m;
      break;
    case 4:
      p = v + (GetHigh() - v) * m;
      break;
    default:
      break;
  }
  return std::clamp(p, 0.0, 1.0);
}

void ZMIDIController::SetAndNotify(ZParameter& target, double position) {
  if (target.SetNormalized(position)) target.Changed(position);
}

void ZMIDIController::Apply(double x, int8_t channel, int32_t source) {
  const int32_t t = GetTargetIndex();
  ZParameter* target = GetValidTarget();
  double p = 0.0;
  if (toggle_) {
    if (!trigger_) {
      const bool was = gate_;
      gate_ = x >= 0.5;
      if (was || !gate_) return;
    }
    p = target == nullptr || target->GetNormalized() < 0.5 ? 1.0 : 0.0;
    if (target != nullptr) SetAndNotify(*target, p);
  } else if (trigger_) {
    double e = x >= 0.5 ? 1.0 : -1.0;
    if (invert_.IsOn()) e = -e;
    p = MapDeflection(e);
    if (x >= 0.5 && source >= 0 && source < 128 && owner_ != nullptr) {
      // The same controller comes back with 0 soon, so the target falls back.
      const uint8_t release[4] = {static_cast<uint8_t>(0xB0 | (channel & 0x0F)),
                                  static_cast<uint8_t>(source), 0, 1};
      owner_->QueueMIDIMessage(1024, release);
    }
    if (target != nullptr) SetAndNotify(*target, p);
  } else {
    double e = 2.0 * x - 1.0;
    if (invert_.IsOn()) e = -e;
    p = MapDeflection(e);
    if (target != nullptr) {
      if (interpolated_) {
        owner_->MoveParameterFromMIDI(t, p);
        target->SetNormalized(p);
      } else {
        SetAndNotify(*target, p);
      }
    }
  }
  if (target != nullptr) owner_->ReportParameterEdit(t, p);
}
