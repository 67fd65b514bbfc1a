#include "plugin/containers/ZStageDelay.h"

#include <algorithm>
#include <utility>

#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/containers/ZModuleSlot.h"

namespace {

void Restart(ZStageDelay::DelayLine& ring, int32_t delay) {
  ring.Delay = std::max(delay, 1);
  std::fill(ring.Ring.Data(), ring.Ring.Data() + ring.Delay, 0.0f);
  ring.Position = 0;
}

}  // namespace

int32_t ZStageDelay::AddMember(const ZAudioPluginBase* plugin, int32_t latency) {
  members_.push_back(Member{plugin, latency});
  announced_.resize(members_.size());
  announcementsRead_ = kNotRead;
  maximum_ = std::max(maximum_, latency);
  return static_cast<int32_t>(members_.size()) - 1;
}

int32_t ZStageDelay::AmountFor(const Line& line, int32_t maximum,
                               const std::vector<int32_t>& latencies) {
  return line.Writer >= 0 ? maximum - latencies[static_cast<size_t>(line.Writer)] : maximum;
}

void ZStageDelay::SetLine(int32_t line, int32_t writer, std::vector<float*> channels,
                          int32_t inputBus, int32_t reserve, bool spare) {
  announcementsRead_ = kNotRead;
  if (line >= LineCount()) lines_.resize(static_cast<size_t>(line) + 1);
  Line& entry = lines_[static_cast<size_t>(line)];
  entry.Writer = writer;
  entry.Delay = writer >= 0 ? maximum_ - members_[static_cast<size_t>(writer)].Latency : maximum_;
  entry.InputBus = inputBus;
  entry.Spare = spare;
  entry.Channels = std::move(channels);
  // What a spare line holds is read by nothing: it is never delayed and needs no rings.
  entry.Rings.resize(spare ? 0 : entry.Channels.size());
  for (DelayLine& ring : entry.Rings) {
    ring.Ring.ReserveUnset(std::max({entry.Delay, reserve, 1}));
    Restart(ring, entry.Delay);
  }
}

void ZStageDelay::ClaimFrom(std::atomic<int64_t>* routingLines) noexcept {
  routingLines_ = routingLines;
  share_.Claim(routingLines_, DelayedBytes());
}

int64_t ZStageDelay::DelayedBytes() const noexcept {
  int64_t floats = 0;
  for (const Line& line : lines_)
    for (const DelayLine& ring : line.Rings) floats += ring.Delay;
  return floats * static_cast<int64_t>(sizeof(float));
}

int32_t ZStageDelay::ReadAnnounced(std::vector<int32_t>& announced) const {
  int32_t maximum = 0;
  for (size_t m = 0; m < members_.size(); ++m) {
    announced[m] = members_[m].Plugin->GetAnnouncedLatency();
    maximum = std::max(maximum, announced[m]);
  }
  return maximum;
}

bool ZStageDelay::LinesFit(int32_t maximum, const std::vector<int32_t>& latencies) const {
  for (const Line& line : lines_) {
    if (line.Spare) continue;
    const int32_t amount = AmountFor(line, maximum, latencies);
    for (const DelayLine& ring : line.Rings)
      if (std::max(amount, 1) > ring.Ring.Capacity()) return false;
  }
  return true;
}

bool ZStageDelay::Fits() {
  const int32_t maximum = ReadAnnounced(announced_);
  return LinesFit(maximum, announced_);
}

ZStageDelay::Retuning ZStageDelay::Retune() {
  // Read before the figures: one announced meanwhile is read at the next retune.
  const uint64_t announcements = ZAudioPluginBase::GetLatencyAnnouncements();
  if (announcements == announcementsRead_) return Retuning::kUnchanged;
  const int32_t maximum = ReadAnnounced(announced_);
  bool moved = false;
  for (size_t m = 0; m < members_.size(); ++m) moved = moved || announced_[m] != members_[m].Latency;
  if (!moved) {
    announcementsRead_ = announcements;
    return Retuning::kUnchanged;
  }
  // Left unread: a stage without room asks again at every block until a routing gives it some.
  if (!LinesFit(maximum, announced_)) return Retuning::kTooShort;
  announcementsRead_ = announcements;
  for (size_t m = 0; m < members_.size(); ++m) members_[m].Latency = announced_[m];
  maximum_ = maximum;
  for (Line& line : lines_) {
    const int32_t amount = AmountFor(line, maximum, announced_);
    if (amount == line.Delay) continue;
    line.Delay = amount;
    for (DelayLine& ring : line.Rings) Restart(ring, amount);
  }
  share_.Claim(routingLines_, DelayedBytes());
  return Retuning::kRetuned;
}

void ZStageDelay::Process(const ZProcessCall& call) {
  for (Line& line : lines_) {
    // Most lines of a stage neither take an input nor lag, or are read by nothing after it:
    // they cost only this test.
    if (line.Spare || line.Channels.empty() || (line.InputBus < 0 && line.Delay <= 0)) continue;
    const int32_t channels = std::min(call.Channels, static_cast<int32_t>(line.Channels.size()));
    for (int32_t c = 0; c < channels; ++c) {
      float* samples = line.Channels[static_cast<size_t>(c)];
      if (samples == nullptr) continue;
      if (line.InputBus >= 0) {
        const float* input = call.Inputs[line.InputBus * call.Stride + c];
        if (input != nullptr)
          std::copy(input, input + call.Count, samples);
        else
          std::fill(samples, samples + call.Count, 0.0f);
      }
      if (line.Delay <= 0) continue;
      // The samples trade places with the ring's oldest, a run up to the ring's end at a time.
      DelayLine& ring = line.Rings[static_cast<size_t>(c)];
      float* history = ring.Ring.Data();
      int32_t position = ring.Position;
      for (int32_t done = 0; done < call.Count;) {
        const int32_t run = std::min(call.Count - done, ring.Delay - position);
        std::swap_ranges(samples + done, samples + done + run, history + position);
        done += run;
        position += run;
        if (position == ring.Delay) position = 0;
      }
      ring.Position = position;
    }
  }
}
