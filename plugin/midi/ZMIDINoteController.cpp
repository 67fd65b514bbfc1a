#include "plugin/midi/ZMIDINoteController.h"

#include <algorithm>
#include <cmath>

#include "core/ZKeywordMap.h"
#include "core/ZVariant.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/parameters/ZParameterStore.h"
#include "plugin/parameters/ZSettingStore.h"

namespace {

const char* const kModeNames[] = {"Key",      "Key (in octave)", "Linear",
                                  "Logarithmic", "On/Off",       "On/Off (all octaves)",
                                  "Switch",   "Switch (all octaves)", "Velocity",
                                  "Velocity (on)", "Velocity (off)"};
static_assert(std::size(kModeNames) == ZMIDINoteController::kModeCount);

// Hz of a note (69 = 440 Hz), fractional notes included.
double NoteFrequency(double note) { return 440.0 * std::pow(2.0, note / 12.0 - 5.75); }

}  // namespace

ZMIDINoteController::ZMIDINoteController(ZMIDIMappingHost* owner, int32_t index)
    : ZMIDITargetRecord(owner, index) {
  ZParameter::SetupEx(shift_, nullptr, ParameterName(" Shift"), ZString(), ZString(), 0);
}

void ZMIDINoteController::Reset() {
  ResetTarget();
  shift_.GetValue().Set(shift_.GetValue().GetDefault());
  shift_.Clamp();
  mode_ = kLogarithmic;
  channel_ = 0;
  note_ = 48;
  noteMin_ = 0;
  noteMax_ = 127;
  fonr_ = false;
}

bool ZMIDINoteController::MapNote(int8_t note, double bend, double& position) const {
  if (!fonr_ && (note < noteMin_ || note > noteMax_)) return false;
  double d = 0.0;
  switch (mode_) {
    case kKey:
      d = noteMax_ == noteMin_ ? 0.0
                               : std::clamp(static_cast<double>(note - noteMin_) /
                                                (noteMax_ - noteMin_),
                                            0.0, 1.0);
      break;
    case kKeyInOctave:
      d = std::clamp((note % 12) / 11.0, 0.0, 1.0);
      break;
    case kLinear:
    case kLogarithmic: {
      // A shift loaded from a damaged document is held to its range, so f stays finite.
      const int32_t shift = std::clamp(shift_.GetValue().Get(), -48, 48);
      const double f = NoteFrequency(note + shift + bend);
      if (noteMin_ != 0 || noteMax_ != 127) {
        const double fmin = NoteFrequency(noteMin_);
        const double fmax = NoteFrequency(noteMax_);
        const double span = mode_ == kLogarithmic ? std::log10(fmax) - std::log10(fmin)
                                                  : fmax - fmin;
        const double from = mode_ == kLogarithmic ? std::log10(f) - std::log10(fmin) : f - fmin;
        d = std::fabs(span) < 1e-10 ? 0.0 : std::clamp(from / span, 0.0, 1.0);
      } else if (mode_ == kLogarithmic) {
        d = std::log10(f) / 3.0 - 0.4336766652213271;
      } else {
        d = (f / 440.0) * 0.022022022022022022 - 0.001001001001001001;
      }
      break;
    }
    default:
      return false;
  }
  position = std::clamp(GetLow() + (GetHigh() - GetLow()) * d, 0.0, 1.0);
  return true;
}

bool ZMIDINoteController::MatchesKey(int8_t note, bool allOctaves) const noexcept {
  return allOctaves ? note % 12 == ((note_ % 12) + 12) % 12 : note == note_;
}

void ZMIDINoteController::React(const ZMIDINoteEvent& event, double bend,
                                int8_t& lastMappedNote) {
  const bool on = event.Kind == ZMIDINoteEvent::kNoteOn;
  const bool off = event.Kind == ZMIDINoteEvent::kNoteOff;
  switch (mode_) {
    case kKey:
    case kKeyInOctave:
    case kLinear:
    case kLogarithmic: {
      if (!on) return;
      double p = 0.0;
      if (MapNote(event.Note, bend, p)) ApplyToTarget(p);
      lastMappedNote = event.Note;
      return;
    }
    case kOnOff:
    case kOnOffAllOctaves:
      if ((on || off) && MatchesKey(event.Note, mode_ == kOnOffAllOctaves))
        ApplyToTarget(on ? GetHigh() : GetLow());
      return;
    case kSwitch:
    case kSwitchAllOctaves:
      if (on && MatchesKey(event.Note, mode_ == kSwitchAllOctaves)) {
        const ZParameter* target = GetValidTarget();
        ApplyToTarget(target != nullptr && target->GetNormalized() >= 0.5 ? GetLow() : GetHigh());
      }
      return;
    case kVelocity:
    case kVelocityOn:
    case kVelocityOff:
      if ((mode_ == kVelocityOn && !on) || (mode_ == kVelocityOff && !off) || (!on && !off))
        return;
      if (event.Note >= noteMin_ && event.Note <= noteMax_)
        ApplyToTarget(GetLow() + (GetHigh() - GetLow()) * event.Velocity);
      return;
    default:
      return;
  }
}

void ZMIDINoteController::ReactToPitchBend(int8_t lastMappedNote, double bend) {
  if (mode_ < kKey || mode_ > kLogarithmic) return;
  double p = 0.0;
  if (MapNote(lastMappedNote, bend, p)) ApplyToTarget(p);
}

void ZMIDINoteController::Store(const ZStoreContext& context) {
  if (context.item == nullptr || !StoreTarget(context)) return;
  ZIntSetting::Store(shift_, context, ZString("Shift"), 0);
  const ZString modeKey("Mode");
  if (context.IsStoring()) {
    const int32_t mode = std::clamp(mode_, 0, kModeCount - 1);
    detail::SetAttribute(context, modeKey, ZVariant(ZString::FromCString(kModeNames[mode])));
  } else if (const ZVariant* stored = detail::FindAttribute(context, modeKey)) {
    static const ZKeywordMap modes(kModeNames);
    mode_ = std::max(modes.Find(stored->ToString()), 0);
  } else {
    mode_ = kLogarithmic;
  }
  if (!context.IsStoring()) {
    if (const ZVariant* logarithmic = detail::FindAttribute(context, ZString("Logarithmic")))
      mode_ = logarithmic->GetBool() ? kLogarithmic : kLinear;
  }
  detail::StoreInteger(context, ZString("Channel"), channel_, 0);
  detail::StoreInteger(context, ZString("Note"), note_, 48);
  detail::StoreInteger(context, ZString("NoteMin"), noteMin_, 0);
  detail::StoreInteger(context, ZString("NoteMax"), noteMax_, 127);
  detail::StoreFlag(context, ZString("FONR"), fonr_, false);
}
