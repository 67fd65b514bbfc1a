// Block processing of ZAudioPlugin: the per-block steps around the plug-in class's own
// ProcessBasicPlugin, the transport, and the cutting of a block into sub-blocks at MIDI events,
// automation events and modulation steps. [audio thread] Nothing here allocates or waits for a
// lock: scratch storage is sized by the set-up and bounded by kMaxPieceLength.

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "core/ZException.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

using ZChannelPointers = std::array<float*, ZAudioPlugin::kMaxChannelPointers>;

constexpr double kDefaultTempo = 120.0;
// The delayed input of the audition is subtracted in pieces of this many samples.
constexpr int32_t kAuditionChunk = 256;
// A beat position that moves further than this between blocks counts as a jump.
constexpr double kJumpBeats = 2.0;

// The longest piece of a host block: the set-up's maximum, for which every module sized its
// storage, so a host sending longer blocks than it announced makes nothing grow.
int32_t PieceLength(int32_t hostMaxBlockSize) {
  return hostMaxBlockSize > 0 ? std::min(hostMaxBlockSize, ZAudioPlugin::kMaxPieceLength)
                              : ZAudioPlugin::kMaxPieceLength;
}

// Moves the first channels pointers of every bus length samples on; null pointers stay null.
void AdvanceChannels(ZChannelPointers& pointers, int32_t buses, int32_t stride, int32_t channels,
                     int32_t length) {
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      float*& pointer = pointers[static_cast<size_t>(bus * stride + c)];
      if (pointer != nullptr) pointer += length;
    }
  }
}

// Whether the channel mode's view of a block is the block's own pointers: no stereo mode works
// on a pair, and a surround mode has every channel slot enabled. These are the cases in which
// ConvertChannelInputs only copies the arrays and ConvertChannelOutputs leaves the copies alone.
bool ChannelViewKeepsPointers(int32_t mode, int32_t processChannels, int32_t enabledChannels,
                              int32_t stride) noexcept {
  if (mode >= detail::kChannelModeSurround) return enabledChannels >= stride;
  return mode == 0 || processChannels != 2;
}

// Points the piece's input slots at copies of its samples in scratch, kMaxPieceLength apart, so
// that the processing reads its inputs even where it writes its outputs over them.
float** CopyDryInputs(float** pieceIn, ZChannelPointers& dry, float* scratch, int32_t buses,
                      int32_t stride, int32_t channels, int32_t length) {
  std::copy_n(pieceIn, buses * stride, dry.begin());
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < channels; ++c, scratch += ZAudioPlugin::kMaxPieceLength) {
      float*& pointer = dry[static_cast<size_t>(bus * stride + c)];
      if (pointer == nullptr) continue;
      std::memcpy(scratch, pointer, static_cast<size_t>(length) * sizeof(float));
      pointer = scratch;
    }
  }
  return dry.data();
}

}  // namespace

void ZAudioPlugin::ReserveBlockScratch() {
  const int32_t channels = std::min(ProcessChannelCount, GetChannelStride());
  DryScratch.Resize(GetInputBusCount() * channels * kMaxPieceLength);
  const int32_t copied = CopiesInput ? std::max(0, std::min(ModuleSignalChannels, channels)) : 0;
  InputCopy.Resize(copied * kMaxPieceLength);
  InputCopyChannels.resize(static_cast<size_t>(copied));
  for (int32_t c = 0; c < copied; ++c)
    InputCopyChannels[static_cast<size_t>(c)] =
        InputCopy.Data() + static_cast<size_t>(c) * kMaxPieceLength;
}

void ZAudioPlugin::UpdateTransport(const ZTransportInfo& info) {
  ZTransportInfo& t = GetTransport();
  if (info.Tempo >= 0.0) {
    t.Tempo = info.Tempo;
  } else if (t.Tempo < 0.0) {
    t.Tempo = kDefaultTempo;
  }
  t.SamplePosition = info.SamplePosition >= 0
                         ? info.SamplePosition
                         : std::max<int64_t>(0, t.SamplePosition) + PreviousBlockLength;
  if (info.Position >= 0.0) {
    t.Position = info.Position;
  } else {
    t.Position = std::max(0.0, t.Position);
    // Why: before the first set-up the rate is 0, and the position must stay finite.
    if (GetSampleRate() > 0.0)
      t.Position += t.Tempo * PreviousBlockLength / (GetSampleRate() * 60.0);
  }
  if (info.TimeSigNumerator > 0) t.TimeSigNumerator = info.TimeSigNumerator;
  if (info.TimeSigDenominator > 0) t.TimeSigDenominator = info.TimeSigDenominator;
  if (info.BarStart >= 0.0) {
    t.BarStart = info.BarStart;
  } else {
    if (t.TimeSigNumerator < 1) t.TimeSigNumerator = 4;
    t.BarStart = t.BarStartAt(t.Position);
  }
  t.LoopStart = info.LoopStart;
  t.LoopEnd = info.LoopEnd;
  const bool playing = (info.Flags & ZTransportInfo::kPlaying) != 0;
  uint8_t flags = playing ? ZTransportInfo::kPlaying : 0;
  if ((info.Flags & ZTransportInfo::kStateChanged) != 0 || playing != t.IsPlaying())
    flags |= ZTransportInfo::kStateChanged;
  if ((info.Flags & ZTransportInfo::kPositionJumped) != 0 ||
      std::fabs(PreviousBeatPosition - t.Position) > kJumpBeats)
    flags |= ZTransportInfo::kPositionJumped;
  t.Flags = flags;
  PreviousBeatPosition = t.Position;
}

int32_t ZAudioPlugin::GetMaxProcessLength() const {
  return PieceLength(HostMaxBlockSize) * std::max(GetOversamplingFactor(), 1);
}

void ZAudioPlugin::AdvanceTransport(int32_t length) {
  ZTransportInfo& t = GetTransport();
  t.SamplePosition += length;
  if (ProcessingSampleRate > 0.0)
    t.Position += length * t.Tempo * (1.0 / 60.0) / ProcessingSampleRate;
}

void ZAudioPlugin::ProcessOversampled(float** inputs, float** outputs, int32_t count,
                                      const ZTransportInfo& info) {
  // The last block retuned the lines for the growth admitted before it.
  if (Parent == nullptr) RoutingLinesPending.Advance();
  UpdateTransport(info);
  PreviousBlockLength = count;
  const int32_t stride = GetChannelStride();
  const int32_t inputBuses = inputs == nullptr ? 0 : GetInputBusCount();
  const int32_t outputBuses = GetOutputBusCount();
  if (inputBuses * stride > kMaxChannelPointers || outputBuses * stride > kMaxChannelPointers) {
    ProcessPassThrough(inputs, outputs, count, false);
    return;
  }
  const int32_t pieceLength = PieceLength(HostMaxBlockSize);
  // An empty block keeps the general path's piece loop, which does nothing with it.
  if (count > 0 && count <= pieceLength && RunsLean(inputBuses)) {
    ProcessLean(inputs, outputs, count, inputBuses, outputBuses);
    return;
  }
  TrackBypass();
  PassThroughUnprocessedChannels(inputs, outputs, count);
  if (BypassSkipsProcessing()) {
    ApplyBypass(inputs, outputs, count, true);
    return;
  }
  // A block of one piece runs on the host's own arrays; longer ones move copies on from piece
  // to piece. Only the buses' slots are copied: every reader stays within them, as it must with
  // the host's arrays, and filling all kMaxChannelPointers costs more than a small module.
  ZChannelPointers in;
  ZChannelPointers out;
  float** pieceIn = inputs;
  float** pieceOut = outputs;
  if (count > pieceLength) {
    if (inputs != nullptr) std::copy_n(inputs, inputBuses * stride, in.begin());
    std::copy_n(outputs, outputBuses * stride, out.begin());
    pieceIn = in.data();
    pieceOut = out.data();
  }
  const int32_t channels = std::min(ProcessChannelCount, stride);
  const bool dryCopy = CopiesDryInputs(inputs, outputs, inputBuses, outputBuses, channels);
  ZChannelPointers dry;
  // The filter's pointer lies in a line that a block without oversampling never needs. Written
  // as a branch: as one && expression the compiler loaded it at every block.
  bool upsampled = false;
  if (OversamplingFactor >= 2) [[unlikely]]
    upsampled = Oversampler != nullptr;
  // Long host blocks run as consecutive pieces, each as if the host had sent it alone, with the
  // transport moved on between them.
  for (int32_t done = 0; done < count;) {
    const int32_t length = std::min(count - done, pieceLength);
    const ZTransportInfo start = GetTransport();
    UpdateModulatorBlockSize(length);
    if (AGCOn) {
      // Why 0.05: a plug-in without inputs is held at that mean power, about -13 dB.
      if (inputBuses == 0)
        AGCProcessor.HoldInputPower(0.05, 1.0);
      else
        AGCProcessor.MeasureInput(pieceIn, length, channels);
    }
    float** dryInputs = inputBuses > 0 ? pieceIn : nullptr;
    if (dryCopy)
      dryInputs = CopyDryInputs(pieceIn, dry, DryScratch.Data(), inputBuses, stride, channels,
                                length);
    if (upsampled)
      ProcessUpsampled(dryInputs, pieceOut, length);
    else
      ProcessSubBlocks(dryInputs, pieceOut, length);
    if (AGCOn && outputBuses > 0) AGCProcessor.ProcessOutput(pieceOut, length, channels);
    if (LimiterOn && outputBuses > 0) OutputLimiter.Process(pieceOut, channels, length);
    FinishBypass(dryInputs, pieceOut, length);
    done += length;
    if (done >= count) break;
    GetTransport() = start;
    AdvanceTransport(length * std::max(OversamplingFactor, 1));
    AdvanceChannels(in, inputBuses, stride, channels, length);
    AdvanceChannels(out, outputBuses, stride, channels, length);
  }
}

bool ZAudioPlugin::RunsLean(int32_t inputBuses) const noexcept {
  // Each term is the condition under which a step of the general path leaves the block alone:
  // the bypass follower and fade, the pass-through, the AGC, the limiter, the oversampler, the
  // channel mode's view and the audition.
  const int32_t stride = GetChannelStride();
  return LeanBlocks && !IsBypassOn() && !BypassFade.IsBypassed() && BypassFade.IsSettled() &&
         (DryDelays.empty() || inputBuses == 0) && !AGCOn && !LimiterOn &&
         OversamplingFactor < 2 && EffectiveChannelMode == 0 &&
         (AuditionDifference == 0 || inputBuses == 0) &&
         std::min(GetChannelCount(), stride) <= std::min(ProcessChannelCount, stride);
}

void ZAudioPlugin::ProcessLean(float** inputs, float** outputs, int32_t count,
                               int32_t inputBuses, int32_t outputBuses) {
  // The bypass follower's rate is left as it is: only a change of state starts a fade, and that
  // takes the general path, which sets the rate first.
  UpdateModulatorBlockSize(count);
  const int32_t stride = GetChannelStride();
  const int32_t channels = std::min(ProcessChannelCount, stride);
  float** dryInputs = inputBuses > 0 ? inputs : nullptr;
  ZChannelPointers dry;
  if (CopiesDryInputs(inputs, outputs, inputBuses, outputBuses, channels))
    dryInputs =
        CopyDryInputs(inputs, dry, DryScratch.Data(), inputBuses, stride, channels, count);
  ProcessSubBlocks(dryInputs, outputs, count);
}

bool ZAudioPlugin::CopiesDryInputs(float** inputs, float** outputs, int32_t inputBuses,
                                   int32_t outputBuses, int32_t channels) const noexcept {
  const float* const firstOut = outputBuses > 0 ? outputs[0] : nullptr;
  return inputBuses > 0 && (inputs[0] == firstOut || EffectiveChannelMode != 0) &&
         DryScratch.Count() >= inputBuses * channels * kMaxPieceLength;
}

void ZAudioPlugin::ProcessSubBlocks(float** inputs, float** outputs, int32_t count) {
  LastTempo.store(GetTransport().Tempo, std::memory_order_relaxed);
  FirstBlock = false;
  const int32_t stride = GetChannelStride();
  const int32_t inputBuses = inputs == nullptr ? 0 : GetInputBusCount();
  float** const blockInputs = inputBuses > 0 ? inputs : nullptr;
  // Why: the working arrays live on the stack; a plug-in with more channel slots than they hold
  // gets its block in one piece rather than not at all.
  const bool fits = inputBuses * stride <= kMaxChannelPointers &&
                    GetOutputBusCount() * stride <= kMaxChannelPointers;
  // The channel mode's view of the block: converted inputs, packed or swapped pointers. The
  // modules of a rack, with every channel enabled, see the block's own pointers.
  const bool viewed = fits && !ChannelViewKeepsPointers(EffectiveChannelMode, ProcessChannelCount,
                                                        EnabledChannelCount, stride);
  ZChannelPointers modeIn;
  ZChannelPointers modeOut;
  if (viewed &&
      !ConvertChannelInputs(blockInputs, outputs, modeIn.data(), modeOut.data(), count)) {
    ProcessPassThrough(inputs, outputs, count, false);
    return;
  }
  float** const processIn = !viewed || blockInputs == nullptr ? blockInputs : modeIn.data();
  float** const processOut = viewed ? modeOut.data() : outputs;

  int32_t blockSize = ModulatorBlockSize;
  const int32_t first = std::max(1, InterpolationPrepare(count, blockSize, SmallerBlockSize));
  ZHostMIDIQueue& queue = GetMIDIQueue();
  // An effect's queue is nearly always empty; a clear pending meanwhile is taken by its next
  // write.
  const bool midi = queue.GetCount() > 0;
  int32_t next = first;
  if (midi) {
    queue.SortByPosition();
    for (int32_t i = 0; i < queue.GetCount(); ++i) {
      const int32_t position = ZHostMIDIQueue::PositionOf(queue.At(i));
      if (position > 0) {
        next = std::min(next, position);
        break;
      }
    }
  }
  SubBlockPosition = 0;
  if (next >= count || !fits) {
    if (midi) DispatchMIDIEvents(count, false);
    InterpolationProcess(count, count);
    ProcessAudio(processIn, processOut, count);
  } else {
    ZChannelPointers in;
    ZChannelPointers out;
    if (processIn != nullptr) std::copy_n(processIn, inputBuses * stride, in.begin());
    std::copy_n(processOut, GetOutputBusCount() * stride, out.begin());
    const int32_t channels = std::min(ProcessChannelCount, stride);
    for (int32_t remaining = count; remaining >= 1;) {
      int32_t length = std::max(1, std::min(remaining, next));
      length = DispatchMIDIEvents(length, true);
      next = InterpolationProcess(length, blockSize);
      ProcessAudio(processIn == nullptr ? nullptr : in.data(), out.data(), length);
      remaining -= length;
      if (remaining <= 0) break;
      AdvanceTransport(length);
      SubBlockPosition += length;
      AdvanceChannels(in, inputBuses, stride, channels, length);
      AdvanceChannels(out, GetOutputBusCount(), stride, channels, length);
    }
  }
  InterpolationFinish();
  // Mode 0 neither converts nor weights a channel.
  if (fits && EffectiveChannelMode != 0)
    ConvertChannelOutputs(blockInputs, outputs, processIn, processOut, count);
  if (AuditionDifference != 0 && blockInputs != nullptr)
    ApplyAuditionDifference(inputs, outputs, count);
}

int32_t ZAudioPlugin::DispatchMIDIEvents(int32_t limit, bool boundByAutomation) {
  ZHostMIDIQueue& queue = GetMIDIQueue();
  int32_t dispatched = 0;
  for (; dispatched < queue.GetCount(); ++dispatched) {
    const uint64_t entry = queue.At(dispatched);
    const int32_t position = ZHostMIDIQueue::PositionOf(entry);
    if (position > 0) {
      limit = std::min(limit, position);
      break;
    }
    const uint32_t message = ZHostMIDIQueue::MessageOf(entry);
    const uint8_t bytes[4] = {static_cast<uint8_t>(message), static_cast<uint8_t>(message >> 8),
                              static_cast<uint8_t>(message >> 16),
                              static_cast<uint8_t>(message >> 24)};
    ProcessMIDIEvent(0, bytes);
  }
  if (dispatched > 0 && boundByAutomation) {
    for (const ZAutomationEvent* event = GetAutomation().GetEvents().GetHead(); event != nullptr;
         event = event->next) {
      if (event->pointCount == 0) continue;
      int32_t position = event->points[0].position;
      if (position <= 0 && event->pointCount > 1) position = event->points[1].position;
      // Why: a bound at or before now would give an empty sub-block and stall the block.
      if (position > 0) limit = std::min(limit, position);
    }
  }
  queue.RemoveFront(dispatched);
  queue.ShiftPositions(limit);
  return limit;
}

void ZAudioPlugin::ProcessAudio(float** inputs, float** outputs, int32_t count) {
  try {
    ProcessAudio_Prepare(inputs, count);
    PrepareBlock();
    ProcessBasicPlugin(inputs, outputs, count);
    ProcessAudio_Finish(count);
  } catch (const ZException&) {
    // The sub-block ends quietly; the next one runs normally.
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPlugin::ProcessAudio"));
  }
}

void ZAudioPlugin::ProcessAudio_Prepare(float** inputs, int32_t count) {
  try {
    // Modules that share their container's records leave them to the container.
    if (Parent == nullptr || Parent->SharedSettings != SharedSettings) AdvanceRateSync();
    if (LFOBlocksNeeded) {
      for (const std::unique_ptr<ZPluginModulationPart>& lfo : LFOList)
        if (lfo->IsRunning()) lfo->ProcessBlock(inputs, count, ActiveChannelCount);
    }
    AdvanceModulation(count);
    CopyInput(inputs, count);
  } catch (const ZException&) {
    // The plug-in's processing still runs.
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPlugin::ProcessAudio_Prepare"));
  }
}

void ZAudioPlugin::ProcessAudio_Finish(int32_t /*count*/) {
  try {
    if ((OptionFlagsJ & kOffersSynchronizePhase) != 0) AdvanceRateSync();
    if (InputCopyLength > 0) {
      const auto copied = static_cast<int32_t>(InputCopyChannels.size());
      ReceiveModuleSignal(this, InputCopyChannels.data(), InputCopyLength,
                          std::min(copied, ActiveChannelCount));
      InputCopyLength = 0;
    }
    FeedAnalysisTaps();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPlugin::ProcessAudio_Finish"));
  }
}

void ZAudioPlugin::CopyInput(float** inputs, int32_t count) {
  InputCopyLength = 0;
  if (InputCopyChannels.empty() || inputs == nullptr || count <= 0 || count > kMaxPieceLength)
    return;
  for (size_t c = 0; c < InputCopyChannels.size(); ++c) {
    float* copy = InputCopyChannels[c];
    if (inputs[c] != nullptr)
      std::copy(inputs[c], inputs[c] + count, copy);
    else
      std::fill(copy, copy + count, 0.0f);
  }
  InputCopyLength = count;
}

void ZAudioPlugin::AdvanceRateSync() {
  for (ZRateSyncRecord& record : SharedSettings->RateSync) {
    // A group that no modulator reached in the last block is free to be claimed again.
    if (record.counter < record.mark) record.claimed = false;
    record.phase = record.endPhase;
    record.counter = 0;
  }
}

void ZAudioPlugin::AdvanceModulation(int32_t count) {
  if (MeterPassNeeded) {
    if (MeterPassListed) {
      for (ZPluginModulationPart* part : MeterPassParts) part->UpdateMeter();
    } else {
      for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList)
        part->UpdateMeter();
    }
  }
  if (AnimationPassNeeded) {
    for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList)
      part->Animate(count);
  }
  if (Arpeggiator != nullptr) Arpeggiator->Process(count);
}

void ZAudioPlugin::AdvanceWhileAsleep(int32_t samples) {
  UpdateModulatorBlockSize(samples);
  AdvanceModulation(samples);
}

void ZAudioPlugin::UpdateModulatorBlockSize(int32_t /*count*/) {
  LFOBlocksNeeded = false;
  if (LFOsEnabled && ModulatorsActive.load(std::memory_order_relaxed)) {
    LFOBlocksNeeded = std::any_of(LFOList.begin(), LFOList.end(),
                                  [](const auto& lfo) { return lfo->IsRunning(); });
  }
  uint8_t passes = 0;
  if (MultiParameterActivity.load(std::memory_order_relaxed)) {
    // Read before the parts: a change made while they are asked counts for the next block.
    // Turning the activity on counts too, so the first block after it always asks.
    const uint32_t changes = MultiParameterChanges.load(std::memory_order_acquire);
    if (changes == PassesAskedAt && (PassesAsked & ZPluginModulationPart::kAnimationPass) == 0) {
      // At rest since the last asking: its meter parts are still the ones to visit.
      passes = PassesAsked;
    } else {
      MeterPassParts.clear();
      MeterPassListed = MeterPassParts.capacity() >= MultiParameterList.size();
      for (const std::unique_ptr<ZPluginModulationPart>& part : MultiParameterList) {
        const uint8_t asked = part->BlockPasses();
        passes |= asked;
        if ((asked & ZPluginModulationPart::kMeterPass) != 0 && MeterPassListed)
          MeterPassParts.push_back(part.get());
      }
      PassesAskedAt = changes;
      PassesAsked = passes;
    }
  }
  AnimationPassNeeded = (passes & ZPluginModulationPart::kAnimationPass) != 0;
  MeterPassNeeded = (passes & ZPluginModulationPart::kMeterPass) != 0;
  int32_t limit = SharedSettings->MaxLFOBlockSize.load(std::memory_order_relaxed);
  if (IsOffline())
    limit = std::min(limit, SharedSettings->MaxLFOBlockSizeOffline.load(std::memory_order_relaxed));
  SmallerBlockSize = std::min(InternalBlockSize, limit);
  ModulatorBlockSize =
      LFOBlocksNeeded || AnimationPassNeeded ? SmallerBlockSize : InternalBlockSize;
}

void ZAudioPlugin::UpdateMultiParameterActivity() {
  MultiParameterActivity.store(
      std::any_of(MultiParameterList.begin(), MultiParameterList.end(),
                  [](const auto& part) { return part->MayNeedBlockWork(); }),
      std::memory_order_relaxed);
  NoteMultiParameterChange();
}

void ZAudioPlugin::UpdateModulatorsActive() {
  ModulatorsActive.store(std::any_of(LFOList.begin(), LFOList.end(),
                                     [](const auto& set) { return set->IsOnAndLinked(); }),
                         std::memory_order_relaxed);
}

void ZAudioPlugin::ApplyAuditionDifference(float** inputs, float** outputs, int32_t count) {
  const int32_t stride = GetChannelStride();
  const int32_t buses = std::min(GetInputBusCount(), GetOutputBusCount());
  const int32_t channels = std::min(ProcessChannelCount, stride);
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      const float* in = inputs[bus * stride + c];
      float* out = outputs[bus * stride + c];
      if (in == nullptr || out == nullptr) continue;
      const auto line = static_cast<size_t>(bus * ProcessChannelCount + c);
      if (line >= AuditionDelays.size()) {
        VecSubScaled(out, in, count, 1.0f);
        continue;
      }
      std::array<float, kAuditionChunk> delayed;
      for (int32_t done = 0; done < count;) {
        const int32_t n = std::min(count - done, kAuditionChunk);
        AuditionDelays[line]->Process(in + done, delayed.data(), n);
        VecSubScaled(out + done, delayed.data(), n, 1.0f);
        done += n;
      }
    }
  }
}
