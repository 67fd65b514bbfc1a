// Mode MIDI Envelope of a modulator set: the ADSR envelope of its envelope section, started and
// stopped by MIDI notes, by the input level crossing two thresholds (the audio gate) and by the
// section's Trigger switch, each through the "ActionOn" or "ActionOff" action.

#include <algorithm>
#include <cmath>

#include "modulation/ZLFO.h"
#include "plugin/midi/ZMIDINoteEvent.h"

namespace {

// The actions, in the order of ZLFONames::kActions.
constexpr int32_t kActionStartSingle = 0;
constexpr int32_t kActionStartForced = 2;
constexpr int32_t kActionStartLegato = 3;
constexpr int32_t kActionStopSingle = 4;
constexpr int32_t kActionStop = 5;

bool IsSingleAction(int32_t action) {
  return action == kActionStartSingle || action == kActionStopSingle;
}

}  // namespace

void ZAudioPlugin::ZLFO::ApplyAction(int32_t action, double offset) {
  ZLFOEnvelope& e = Envelope;
  if (action < 0 || action > kActionStop) return;
  if (action == kActionStopSingle || action == kActionStop) {
    e.ADSR.NoteOff(e.Voice, offset);
    return;
  }
  if (action == kActionStartForced) e.Voice.Reset();
  e.ADSR.NoteOn(e.Voice, offset);
}

void ZAudioPlugin::ZLFO::OnGateChanged(bool open) {
  ApplyAction(open ? Envelope.ActionOn : Envelope.ActionOff, 0.0);
}

void ZAudioPlugin::ZLFO::TriggerEnvelope(const ZMIDINoteEvent& event) {
  ZLFOEnvelope& e = Envelope;
  if (e.MIDIChannel != 0 && event.Channel != e.MIDIChannel - 1) return;
  if (event.Note < e.MIDINoteMin || event.Note > e.MIDINoteMax) return;
  const auto offset = static_cast<double>(event.Offset);
  const int32_t held = event.ChannelCount;
  if (event.Kind == ZMIDINoteEvent::kNoteOn) {
    const int32_t a = e.ActionOn;
    if (IsSingleAction(a)) {
      // Only the first of overlapping notes.
      if (held > 1 || e.Gate++ != 0) return;
      ApplyAction(a, offset);
    } else if (a == kActionStartLegato) {
      if (held >= 2) e.ADSR.NoteOn(e.Voice, offset);
    } else {
      e.Gate = 0;
      ApplyAction(a, offset);
    }
  } else if (event.Kind == ZMIDINoteEvent::kNoteOff) {
    const int32_t a = e.ActionOff;
    if (IsSingleAction(a)) {
      // Only the last of overlapping notes.
      if (held > 0) return;
      e.Gate = std::max(e.Gate, 1) - 1;
      if (e.Gate != 0) return;
      ApplyAction(a, offset);
    } else {
      e.Gate = 0;
      ApplyAction(a, offset);
    }
  }
}

double ZAudioPlugin::ZLFO::ProcessEnvelope(double m, float** inputs, int32_t n, int32_t length,
                                           int32_t channels) {
  ZLFOEnvelope& e = Envelope;
  ZADSR& adsr = e.ADSR;
  if (adsr.Dirty.exchange(false)) adsr.Render();
  adsr.UpdateTremoloShape();
  if (EnvelopeDetectorDirty.exchange(false, std::memory_order_relaxed)) {
    adsr.Render();
    SetupFollowerDetector();
  }
  if (n >= 1) {
    if (HasAudioInput() && e.TriggerSource == 1 && analyzer_ != nullptr) {
      const double on = std::pow(10.0, e.ThresholdOn.GetProcessing() / 20.0);
      const double off = std::pow(10.0, e.ThresholdOff.GetProcessing() / 20.0);
      const bool open = e.Gate > 0;
      bool next = open;
      float* levels = RunFollowerDetector(inputs, length, channels, false,
                                          e.BandpassMin.GetProcessing(),
                                          e.BandpassMax.GetProcessing(),
                                          e.BandpassQ.GetProcessing(), false);
      if (levels != nullptr) {
        // One change per block at most.
        for (int32_t i = 0; i < length; ++i) {
          if (open ? levels[i] < off : levels[i] > on) {
            next = !open;
            break;
          }
        }
        for (int32_t i = 0; i < length; ++i) levels[i] = std::sqrt(std::max(levels[i], 0.0f));
        e.Meters.Feeds[0].FeedAudio(&levels, length, 1);
      }
      if (next != open) OnGateChanged(next);
      e.Gate = next ? 1 : 0;
    } else {
      e.Meters.Feeds[0].FeedConstant(0, 0.0f, n);
    }
  }
  const bool trigger = e.Trigger.IsOn();
  if (trigger != e.PreviousTrigger) ApplyAction(trigger ? e.ActionOn : e.ActionOff, 0.0);
  e.PreviousTrigger = trigger;
  adsr.UpdateTempo(adsr.RenderState, owner_.GetPluginTransport().Tempo);
  if (adsr.Dirty.exchange(false)) adsr.Render();
  EnvelopeOutput = std::clamp(adsr.Step(e.Voice, n), 0.0, 1.0);
  const double y = ProjectSource(EnvelopeOutput, e.Project, e.Phase.GetProcessing(),
                                 e.IntervalSize.GetProcessing());
  m = y + (m - y) * e.LFOModulation.GetProcessing();
  if (n >= 1) {
    e.Meters.Feeds[1].FeedConstant(0, static_cast<float>(0.5 * m + 0.5), n);
    if (inputs != nullptr && channels >= 1) e.Meters.Feeds[2].FeedAudio(inputs, n, 1);
  }
  return m;
}
