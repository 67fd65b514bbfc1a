#include "plugin/midi/ZPluginMIDIMapping.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZVariant.h"
#include "plugin/parameters/ZParameterStore.h"
#include "values/ZStoreSection.h"

namespace {

// Runs the operation; a ZException ends it quietly, anything else goes to the diagnostic log.
template <class Operation>
void Guarded(const char* name, Operation&& operation) noexcept {
  try {
    operation();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString::FromCString(name));
  }
}

bool IsPresetDocument(const ZXMLItem& item) {
  return (item.Root().GetFlags() & ZXMLItem::kFlagPreset) != 0;
}

// Runs store on the sub-element name of the context's element, removed again when storing leaves
// it empty.
template <class Store>
void WithSubElement(const ZStoreContext& context, const ZString& name, Store&& store) {
  ZStoreSection section(context, name);
  store(*section);
  section.RemoveIfBare();
}

}  // namespace

ZPluginMIDIMapping::ZPluginMIDIMapping(ZMIDIMappingHost* host, int32_t count) : host_(host) {
  for (int32_t i = 0; i < count; ++i) {
    controllers_.push_back(std::make_unique<ZMIDIController>(host, i));
    noteControllers_.push_back(std::make_unique<ZMIDINoteController>(host, i));
  }
}

bool ZPluginMIDIMapping::ArpeggiatorOn() const {
  return arpeggiator_ != nullptr && arpeggiator_->IsArpeggiatorOn();
}

bool ZPluginMIDIMapping::TakesControllerChannel(const ZMIDIController& record,
                                                int8_t channel) const noexcept {
  const int32_t wanted = record.GetChannel();
  if (wanted != 0) return wanted == channel + 1;
  return !SingleChannel || lastNoteOnChannel_ < 0 || channel == lastNoteOnChannel_;
}

void ZPluginMIDIMapping::ApplyMIDIController(ZMIDIController& record, double x, int8_t channel,
                                             int32_t source) {
  record.Apply(x, channel, source);
}

void ZPluginMIDIMapping::ApplyToSource(int32_t source, int8_t channel, double value) {
  for (const auto& record : controllers_) {
    if (record->IsEnabled() && record->GetSource(*main_) == source &&
        TakesControllerChannel(*record, channel))
      ApplyMIDIController(*record, value, channel, source);
  }
}

void ZPluginMIDIMapping::OnNote(const ZMIDINoteEvent& event, double pitchBend) {
  Guarded("ZAudioPlugin::ProcessNote", [&] {
    const bool on = event.Kind == ZMIDINoteEvent::kNoteOn;
    if (on) lastNoteOnChannel_ = event.Channel;
    if (ControllersEnabled) {
      for (const auto& record : controllers_) {
        if (!record->IsEnabled()) continue;
        const int32_t wanted = record->GetChannel();
        if (wanted != 0 && wanted != event.Channel + 1) continue;
        const int32_t source = record->GetSource(*main_);
        double x = 0.0;
        switch (source) {
          case ZMIDIController::kVelocity:
            x = event.Velocity;
            break;
          case ZMIDIController::kVelocityOn:
            if (!on) continue;
            x = event.Velocity;
            break;
          case ZMIDIController::kNoteOnOff:
            x = on ? 1.0 : 0.0;
            break;
          case ZMIDIController::kNoteIndex:
            x = event.Note / 127.0;
            break;
          case ZMIDIController::kNoteIndexOn:
            if (!on) continue;
            x = event.Note / 127.0;
            break;
          default:
            continue;
        }
        ApplyMIDIController(*record, x, event.Channel, source);
      }
    }
    if (NoteControllersEnabled) {
      // Why deferred note-offs do not count: the pedal's note-off comes again when it is
      // released, and counting both would leave the count below the notes held.
      if (on)
        ++noteEventCount_;
      else if (!event.Deferred && noteEventCount_ > 0)
        --noteEventCount_;
      for (const auto& record : noteControllers_) {
        if (record->IsEnabled() && record->TakesChannel(event.Channel))
          record->React(event, pitchBend, lastMappedNote_);
      }
    }
  });
}

void ZPluginMIDIMapping::OnController(int8_t channel, int8_t controller, double value) {
  Guarded("ZAudioPlugin::ProcessMIDIController", [&] {
    if (ControllersEnabled) ApplyToSource(controller, channel, value);
  });
}

void ZPluginMIDIMapping::OnAftertouch(const ZMIDINoteEvent& event) {
  Guarded("ZAudioPlugin::ProcessAftertouch", [&] {
    if (ControllersEnabled) ApplyToSource(ZMIDIController::kPressure, event.Channel, event.Velocity);
  });
}

void ZPluginMIDIMapping::OnPitchBend(int8_t channel, double bend) {
  Guarded("ZAudioPlugin::ProcessPitchBend", [&] {
    if (ControllersEnabled) ApplyToSource(ZMIDIController::kPitchBend, channel, bend * 0.5 + 0.5);
    if (!NoteControllersEnabled || noteEventCount_ <= 0) return;
    for (const auto& record : noteControllers_) {
      if (record->IsEnabled() && record->TakesChannel(channel))
        record->ReactToPitchBend(lastMappedNote_, bend);
    }
  });
}

void ZPluginMIDIMapping::StoreControllers(const ZStoreContext& context) {
  Guarded("ZAudioPlugin::StoreControllers", [&] {
    if (context.item == nullptr) return;
    detail::StoreFlag(context, ZString("NoteControllersEnabled"), NoteControllersEnabled, false);
    if (!context.IsStoring() && DoNotLoadFromPresets && IsPresetDocument(*context.item)) {
      // The assignments stay as they are; only their targets are found again.
      for (const auto& record : controllers_) record->ResolveTarget();
    } else {
      detail::StoreFlag(context, ZString("ControllersEnabled"), ControllersEnabled, true);
      if (!controllers_.empty()) {
        WithSubElement(context, ZString("Controllers"), [&](const ZStoreContext& nested) {
          StoreMIDIControllerList(nested, ZString("Controller"), 0);
          detail::StoreFlag(nested, ZString("DoNotLoadFromPresets"), DoNotLoadFromPresets, false);
          detail::StoreFlag(nested, ZString("SingleChannel"), SingleChannel, true);
        });
      }
    }
    if (!noteControllers_.empty()) {
      WithSubElement(context, ZString("NoteControllers"), [&](const ZStoreContext& nested) {
        StoreNoteControllerList(nested, ZString("NoteController"), 0);
      });
    }
  });
}

void ZPluginMIDIMapping::StoreMainAssignments(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  static constexpr int32_t kDefaults[ZMIDIController::kMainCount] = {
      1, 2, 11, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135};
  for (int32_t k = 0; k < ZMIDIController::kMainCount; ++k) {
    ZString key("MC");
    key.Append(ZString::FromInteger(k + 1, 10, 0, u'0'));
    detail::StoreInteger(context, key, (*main_)[k], kDefaults[k]);
  }
}

void ZPluginMIDIMapping::RegisterMIDIControllerParameters() {
  if (host_ == nullptr) return;
  const int32_t count = std::min(GetCount(), kMaxHostRecords);
  const ZString controllers("MIDI controllers");
  for (int32_t i = 0; i < count; ++i) {
    ZMIDIController& record = *controllers_[i];
    host_->AddMappingParameter(record.Enabled(), controllers, 73);
    host_->AddMappingParameter(record.Value(), controllers, 73);
    host_->AddMappingParameter(record.MaxValue(), controllers, 73);
    host_->AddMappingParameter(record.Range(), controllers, 73);
    host_->AddMappingParameter(record.Invert(), controllers, 73);
    host_->AddMappingParameter(record.Controller(), controllers, 121100);
  }
  const ZString notes("MIDI note controllers");
  for (int32_t i = 0; i < count; ++i) {
    ZMIDINoteController& record = *noteControllers_[i];
    host_->AddMappingParameter(record.Enabled(), notes, 73);
    host_->AddMappingParameter(record.Value(), notes, 73);
    host_->AddMappingParameter(record.MaxValue(), notes, 73);
    host_->AddMappingParameter(record.Shift(), notes, 110000);
  }
}

bool ZPluginMIDIMapping::Drives(const ZParameterBase* parameter) const {
  const auto targets = [parameter](const auto& records) {
    return std::any_of(records.begin(), records.end(), [parameter](const auto& record) {
      return record->GetTargetIndex() >= 0 && record->GetValidTarget() == parameter;
    });
  };
  return parameter != nullptr && (targets(controllers_) || targets(noteControllers_));
}

void ZPluginMIDIMapping::ResolveTargets() {
  for (const auto& record : controllers_) record->ResolveTarget();
  for (const auto& record : noteControllers_) record->ResolveTarget();
}
