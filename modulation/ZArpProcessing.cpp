// The arpeggiator at work: the held-note table, the step clock, the matrix column of every step
// that starts inside a block, and the notes it emits with their note-offs.

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZGlobalEventLock.h"
#include "core/ZLockable.h"
#include "modulation/ZArp.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

constexpr double kArpTolerance = 1e-10;

// The octave shifts of the octave matrix rows, top to bottom.
constexpr int32_t kArpOctaveShift[ZArpBank::kOctaveRows] = {2, 1, 0, -1, -2};
// The velocity and length factors of the level rows.
constexpr double kArpLevelFactor[ZArpBank::kLevelRows] = {1.0, 0.75, 0.5, 0.25};

// The topmost row of a level matrix that is on in column, or -1.
int32_t ArpTopRow(const ZArpBank& bank, int32_t matrix, int32_t column) {
  for (int32_t r = 0; r < ZArpBank::kLevelRows; ++r)
    if (bank.IsOn(matrix, r, column)) return r;
  return -1;
}

// Steps per beat of a Rate entry: 2^(index div 2), times 1.5 for the triplet entries.
double ArpStepsPerBeat(int32_t index) { return std::ldexp(index % 2 != 0 ? 1.5 : 1.0, index / 2); }

// Note-offs in order of offset, then channel; equal events keep their order. Insertion sort,
// linear for the nearly sorted queue and free of allocation.
void ArpSortQueue(std::vector<ZMIDINoteEvent>& queue) {
  for (size_t i = 1; i < queue.size(); ++i) {
    const ZMIDINoteEvent event = queue[i];
    size_t j = i;
    while (j > 0 &&
           (queue[j - 1].Offset > event.Offset ||
            (queue[j - 1].Offset == event.Offset && queue[j - 1].Channel > event.Channel))) {
      queue[j] = queue[j - 1];
      --j;
    }
    queue[j] = event;
  }
}

}  // namespace

struct ZArp::BlockContext {
  int64_t n;
  // Samples per beat.
  double v;
  // The block's start in beats.
  double b;
  // Steps per beat.
  double d;
  // The factor of the note length.
  double lengthFactor;
  int32_t octaves;
  int32_t sequence;
  ZArpBank* bank;
  // The held notes in ascending order; k < 0 until the list is built.
  std::array<int32_t, 128> held;
  int32_t k;
};

void ZArp::ProcessNote(const ZMIDINoteEvent& event) {
  try {
    // Orders this note behind any MIDI operation in progress on the part.
    const ZLockGuard guard = ZLockGuard::FromPointer(midiPart_.GetMIDILock(), true, true);
  } catch (const ZException&) {
    return;
  } catch (...) {
    ZReportSystemException(ZString("ZArp::ProcessNote"));
    return;
  }
  if (event.Kind == ZMIDINoteEvent::kPressure || event.Note < 0) return;
  const auto n = static_cast<size_t>(event.Note);
  const bool on = event.Kind == ZMIDINoteEvent::kNoteOn;
  if (!Hold.IsOn()) {
    if (on) {
      velocities_[n] = event.Velocity;
      ++held_[n];
      notesChanged_ = true;
    } else {
      held_[n] = std::max(held_[n] - 1, 0);
    }
  } else if (on) {
    // Each note-on toggles the note.
    if (held_[n] == 0) {
      held_[n] = 1;
      velocities_[n] = event.Velocity;
      notesChanged_ = true;
    } else {
      held_[n] = 0;
    }
  }
}

void ZArp::Process(int64_t count) {
  try {
    if (Enabled.IsOn())
      RunBlock(count);
    else
      FlushQueuedNoteOffs();
  } catch (const ZException&) {
    // The step in progress is taken up again in the next block.
  } catch (...) {
    ZReportSystemException(ZString("ZArp::Process"));
  }
}

void ZArp::Deliver(ZMIDINoteEvent event) {
  owner_.ForwardNote(&event);
  owner_.ProcessNotePerformCore(&event, true);
  owner_.SendNote(event.Offset, event.Channel, event.Note, event.Velocity,
                  event.Kind == ZMIDINoteEvent::kNoteOn);
}

void ZArp::DeliverQueuedNoteOffs(int64_t n) {
  ArpSortQueue(queue_);
  while (!queue_.empty()) {
    if (queue_.front().Offset >= n) {
      for (ZMIDINoteEvent& event : queue_) event.Offset -= static_cast<int32_t>(n);
      return;
    }
    Deliver(queue_.front());
    queue_.erase(queue_.begin());
  }
}

void ZArp::FlushQueuedNoteOffs() {
  ArpSortQueue(queue_);
  while (!queue_.empty()) {
    ZMIDINoteEvent event = queue_.front();
    event.Offset = 0;
    Deliver(event);
    queue_.erase(queue_.begin());
  }
}

void ZArp::RunBlock(int64_t n) {
  const ZTransportInfo& transport = owner_.GetPluginTransport();
  double tempo = Tempo.GetValue().Get();
  const bool synced = std::abs(tempo - Tempo.GetValue().GetMin()) < kArpTolerance;
  if (synced) tempo = transport.Tempo > 0.0 ? transport.Tempo : 120.0;
  const double v = owner_.GetProcessingSampleRate() * 60.0 / tempo;
  // Before the owner has a processing rate there is no clock to run.
  if (!(v > 0.0) || !std::isfinite(v)) return;
  const double hostStart = transport.Position - 4.0 / std::max(1.0, v);

  BlockContext block{};
  block.n = n;
  block.v = v;
  block.bank = &UseBank(std::clamp(Bank.GetValue().Get(), 1, kBankCount));
  DeliverQueuedNoteOffs(n);

  block.d = ArpStepsPerBeat(std::clamp(Rate.GetValue().GetIndex(), 0, kRateCount - 1));
  const double d = block.d;
  const double s = Shuffle.GetValue().Get();
  const bool shuffled = std::abs(s) >= kArpTolerance;
  const double c = !shuffled ? 0.0
                   : s > 1.0 ? s * 0.16666666666666669 + 0.16666666666666663
                             : s * 0.3333333333333333;
  block.lengthFactor = NoteLength.GetValue().Get() * (NoteLength8 ? 8.0 : 1.0);
  block.octaves = std::max(Octaves.GetValue().Get(), 1);
  block.sequence = std::clamp(SequenceLength.GetValue().Get(), 1, 32);
  const int32_t steps = std::clamp(Steps.GetValue().Get(), 1, ZArpBank::kColumns);
  block.k = -1;

  const bool playing = transport.IsPlaying();
  const double b = playing && synced ? hostStart : clock_;
  block.b = b;
  if (playing) {
    const double x = b * d;
    if (!AutoReset) {
      clock_ = b;
      nextStep_ = std::ceil(x) / d;
      const auto index = static_cast<int64_t>(std::trunc(x)) + 1;
      stepIndex_ = static_cast<int32_t>(((index % steps) + steps) % steps);
    } else if (std::abs(clock_ - b) >= 1.0) {
      clock_ = b;
      nextStep_ = std::ceil(x) / d;
    }
  }
  clock_ += static_cast<double>(n) / v;

  const double y = b * d;
  double g = std::ceil(y);
  if (g - y > 0.9) g -= 1.0;
  const double g2 = std::trunc(g / 2.0) * 2.0;

  int32_t played = 0;
  for (; played < kMaxStepsPerBlock; ++played) {
    if (AutoReset && notesChanged_ && !(shuffled && stepIndex_ % 2 != 0)) {
      stepIndex_ = 0;
      counters_.fill(0);
      notesChanged_ = false;
      progress_ = StepProgress{};
      nextStep_ = (shuffled ? g2 : g) / d;
    }
    if (stepIndex_ == 0)
      for (const std::unique_ptr<ZPluginModulationPart>& part : owner_.LFOList)
        part->OnArpeggiatorRestart();

    const double t = nextStep_;
    const double position = (t - b) * v;
    if (position >= static_cast<double>(n)) break;
    const auto offset = static_cast<int32_t>(std::max(std::trunc(position), 0.0));
    const int32_t i = stepIndex_;
    const double tNext =
        i % 2 != 0 ? (std::nearbyint(t * d - c) + 1.0) / d : (std::nearbyint(t * d) + 1.0 + c) / d;
    PlayStep(block, offset, t, tNext);
    nextStep_ = tNext;
    stepIndex_ = (i + 1) % steps;
    progress_.active = false;
  }

  if (played > 0) {
    const bool locking = IsGlobalEventLockEnabled();
    if (locking && !GlobalEventCriticalSection().Lock(false, true, false)) return;
    {
      ZGlobalEventGuard guard;
      if (StepEvent.ListenerCount() > 0 && StepEvent.PendingCount() == 0)
        StepEvent.Post(&ZEventQueue::Global(), ZArpStepEvent{nullptr, this});
    }
    if (locking) GlobalEventCriticalSection().Unlock(true);
  }
}

void ZArp::Generate(int32_t row, int32_t k, int32_t octaves, int32_t sequence, int32_t& x,
                    int32_t& y0, int32_t& y1) {
  const int32_t u = octaves * k;
  const auto fromPosition = [&](int32_t p) {
    x = 12 * (p / k);
    y0 = y1 = p % k;
  };
  // A generator's next position: c, reset to start when it reached the end of its cycle.
  const auto advance = [&](int32_t generator, int32_t cycle, int32_t start, int32_t step) {
    int32_t& counter = counters_[static_cast<size_t>(generator)];
    if (counter >= std::min(cycle, sequence)) counter = start;
    const int32_t position = counter;
    counter += step;
    return position;
  };
  // The interleaved generators restart on the odd positions after the even ones.
  const auto interleavedStart = [&](int32_t generator) {
    const int32_t counter = counters_[static_cast<size_t>(generator)];
    return counter % 2 != 0 ? 0 : (u >= 2 ? 1 : 0);
  };
  x = 0;
  y0 = y1 = 0;
  if (row < 12) {
    x = 12 - row;
  } else if (row > 12 && row <= 16) {
    y0 = y1 = (row - 12) % k;
  } else if (row == ZArpBank::kRandomRow) {
    const uint32_t r = DrawRandom();
    fromPosition(
        static_cast<int32_t>(r < static_cast<uint32_t>(u) ? r : r % static_cast<uint32_t>(u)));
  } else if (row == ZArpBank::kUpRow) {
    fromPosition(advance(0, u, 0, 1));
  } else if (row == 19) {
    fromPosition(advance(1, u, interleavedStart(1), 2));
  } else if (row == 20 || row == 21) {
    const int32_t c = row == 20 ? advance(2, u, 0, 1) : advance(3, u, interleavedStart(3), 2);
    x = 12 * (octaves - 1 - c / k);
    y0 = y1 = k - 1 - c % k;
  } else if (row == 22) {
    const int32_t c = advance(4, 2 * u - 2, 0, 1);
    fromPosition(c < u ? c : 2 * u - 2 - c);
  } else if (row == 23) {
    const int32_t c = advance(5, 2 * u, 0, 1);
    fromPosition(c < u ? c : 2 * u - 1 - c);
  } else if (row == ZArpBank::kChordRow) {
    y1 = k - 1;
  }
}

void ZArp::PlayStep(BlockContext& block, int32_t offset, double t, double tNext) {
  if (block.k < 0) {
    block.k = 0;
    for (int32_t note = 0; note < 128; ++note)
      if (held_[static_cast<size_t>(note)] > 0) block.held[static_cast<size_t>(block.k++)] = note;
  }
  const int32_t k = block.k;
  if (k == 0) return;
  const ZArpBank& bank = *block.bank;
  const int32_t column = stepIndex_;

  std::array<int32_t, ZArpBank::kOctaveRows> shifts{};
  int32_t shiftCount = 0;
  for (int32_t r = 0; r < ZArpBank::kOctaveRows; ++r)
    if (bank.IsOn(ZArpBank::kOctaves, r, column))
      shifts[static_cast<size_t>(shiftCount++)] = kArpOctaveShift[r];
  if (shiftCount == 0) shiftCount = 1;  // shifts[0] is 0

  const int32_t velocityRow = ArpTopRow(bank, ZArpBank::kVelocities, column);
  const int32_t lengthRow = ArpTopRow(bank, ZArpBank::kLengths, column);
  const int32_t probabilityRow = ArpTopRow(bank, ZArpBank::kProbabilities, column);
  const double velocityFactor = velocityRow < 0 ? 0.0 : kArpLevelFactor[velocityRow];
  const double lengthFactor = lengthRow < 0 ? 0.0 : kArpLevelFactor[lengthRow];
  const uint32_t probability = probabilityRow < 0 ? 0u : static_cast<uint32_t>(4 - probabilityRow);

  const double length = (tNext - t) * block.lengthFactor * lengthFactor;
  const double offTime = t + length;
  const int32_t offDelay =
      std::max(static_cast<int32_t>(std::clamp(std::trunc(length * block.v), -1e9, 1e9)), 3) - 2;

  // A step cut short before is evaluated again from the same draws and positions; the notes it
  // already sent are skipped.
  int32_t skip = 0;
  if (progress_.active) {
    random_ = progress_.random;
    counters_ = progress_.counters;
    skip = progress_.sent;
  } else {
    progress_ = StepProgress{true, random_, counters_, 0};
  }
  const auto channel = static_cast<int8_t>(std::max(Channel.GetValue().Get(), 1) - 1);

  for (int32_t row = 0; row < ZArpBank::kNoteRows; ++row) {
    if (!bank.IsOn(ZArpBank::kNotes, row, column)) continue;
    int32_t x;
    int32_t y0;
    int32_t y1;
    Generate(row, k, block.octaves, block.sequence, x, y0, y1);
    for (int32_t y = y0; y <= y1; ++y) {
      const int32_t note = block.held[static_cast<size_t>(y)];
      const double w = IgnoreVelocity ? 1.0 : velocities_[static_cast<size_t>(note)];
      if (DrawRandom() % 5u > probability) continue;
      for (int32_t o = 0; o < shiftCount; ++o) {
        const int32_t m = note + x + 12 * shifts[static_cast<size_t>(o)];
        if (m < 0 || m > 127) continue;
        if (skip > 0) {
          --skip;
          continue;
        }
        ZMIDINoteEvent on;
        on.Offset = offset;
        on.Time = t;
        on.Channel = channel;
        on.Note = static_cast<int8_t>(m);
        on.Kind = ZMIDINoteEvent::kNoteOn;
        on.Velocity = w * velocityFactor;
        Emit(block, on, offTime, offDelay);
        ++progress_.sent;
      }
    }
  }
}

void ZArp::Emit(const BlockContext& block, const ZMIDINoteEvent& on, double offTime,
                int32_t offDelay) {
  Deliver(on);
  ZMIDINoteEvent off = on;
  off.Time = offTime;
  off.Offset = on.Offset + offDelay;
  off.Kind = ZMIDINoteEvent::kNoteOff;
  if (off.Offset < block.n) {
    Deliver(off);
  } else if (queue_.size() < queue_.capacity()) {
    off.Offset -= static_cast<int32_t>(block.n);
    queue_.push_back(off);
  } else {
    // The queue never grows on the audio thread: a note that finds it full ends with the block.
    off.Offset = static_cast<int32_t>(block.n - 1);
    Deliver(off);
  }
}
