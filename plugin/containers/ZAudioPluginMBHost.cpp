#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "dsp/filters/ZCrossoverMath.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"
#include "plugin/containers/ZAudioPluginMB.h"

namespace {

float MBDecibelsToFactor(double decibels) {
  return static_cast<float>(std::exp(decibels * 0.11512925464970228));
}

// Sizes lines to bands x linesPerBand and sets band i's lines to length(i); with grow false,
// only when every line already has the storage (nothing allocates). False when it could not.
// Growth reserves, so that a later shrink inside a block keeps the storage a return needs.
template <class Length>
bool MBSetDelayLines(ZAudioPluginMB::BandDelayLines& delays, int32_t bands, int32_t linesPerBand,
                     bool grow, Length&& length) {
  const auto total = static_cast<size_t>(bands * linesPerBand);
  if (!grow) {
    if (delays.lines.size() < total) return false;
    for (int32_t b = 0; b < bands; ++b)
      for (int32_t k = 0; k < linesPerBand; ++k)
        if (delays.lines[static_cast<size_t>(b * linesPerBand + k)].GetStorageCapacity() <
            length(b))
          return false;
  } else if (delays.lines.size() < total) {
    delays.lines.resize(total);
  }
  delays.bands = bands;
  delays.linesPerBand = linesPerBand;
  for (int32_t b = 0; b < bands; ++b) {
    for (int32_t k = 0; k < linesPerBand; ++k) {
      ZDelayLine& line = delays.Line(b, k);
      if (grow) line.Reserve(length(b));
      line.SetLength(length(b));
    }
  }
  delays.inUse = true;
  return true;
}

void MBClearDelayLines(ZAudioPluginMB::BandDelayLines& delays) {
  for (ZDelayLine& line : delays.lines) line.SetLengthAndClear(line.GetRequestedLength());
}

}  // namespace

void ZAudioPluginMB::Uninitialize() {
  deferredChanges_.Disarm();
  ZAudioPlugin::Uninitialize();
  if (Master) Master->Uninitialize();
  for (std::unique_ptr<ZAudioPlugin>& band : Bands) band->Uninitialize();
}

template <class Query>
int32_t ZAudioPluginMB::CombineChildren(Query&& query, int32_t crossover) const {
  int32_t total = 0;
  for (int32_t i = 0; i < BandCount && i < GetBandSlotCount(); ++i) {
    const int32_t value = query(*Bands[static_cast<size_t>(i)]);
    total = CrossoverType == kSerial ? total + value : std::max(total, value);
  }
  if (Master && MasterEnabled) total += query(*Master);
  return total + crossover;
}

int32_t ZAudioPluginMB::GetLatency() const {
  // Bands and master run at the container's rate through their own oversampling, so each adds
  // what it delays by there.
  return CombineChildren([](ZAudioPlugin& child) { return child.GetLatencyInForce(); },
                         CrossoverLatency);
}

int32_t ZAudioPluginMB::GetLatencyCeiling() const {
  // The crossover's own moves stay within its longest design.
  const int32_t crossover =
      std::max(CrossoverLatency, detail::CrossoverLatencyCeiling(CrossoverSampleRate(),
                                                                 kCrossoverModeCount - 1));
  return LatencyInForceFor(CombineChildren(
      [](ZAudioPlugin& child) {
        return std::max(child.GetLatencyCeiling(), child.GetLatencyInForce());
      },
      crossover));
}

bool ZAudioPluginMB::RecomputeLatency() {
  bool current = true;
  for (std::unique_ptr<ZAudioPlugin>& band : Bands) current = band->RefreshLatency() && current;
  if (Master) current = Master->RefreshLatency() && current;
  return current;
}

void ZAudioPluginMB::RunDeferredWork() {
  ZAudioPlugin::RunDeferredWork();
  for (std::unique_ptr<ZAudioPlugin>& band : Bands) band->RunDeferredWork();
  if (Master) Master->RunDeferredWork();
}

int32_t ZAudioPluginMB::GetSleepDelay() {
  return CombineChildren([](ZAudioPlugin& child) { return child.GetSilenceTail(); },
                         CrossoverLatency);
}

int32_t ZAudioPluginMB::GetSilenceTail() { return std::max(SilenceTail, GetSleepDelay()); }

int32_t ZAudioPluginMB::GetTail() const {
  int64_t total = 0;
  for (int32_t i = 0; i < BandCount && i < GetBandSlotCount(); ++i) {
    const int32_t tail = Bands[static_cast<size_t>(i)]->GetTail();
    if (tail < 0) return -1;
    total = CrossoverType == kSerial ? total + tail : std::max<int64_t>(total, tail);
  }
  if (Master) {
    const int32_t tail = Master->GetTail();
    if (tail < 0) return -1;
    total += tail;
  }
  if (BandCount >= 2) {
    switch (CrossoverType) {
      case kAnalogLP:
      case kLinearPhase:
      case kHybrid:
      case kSpectrum:
      case kTonalTransient:
        total += 2 * static_cast<int64_t>(CrossoverLatency);
        break;
      case kAnalog:
        total += 4096;
        break;
      default:
        break;
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(total, 2147483647));
}

void ZAudioPluginMB::Setup_Locked() {
  try {
    ZAudioPlugin::Setup_Locked();
    SideChainInUse = false;
    for (std::unique_ptr<ZAudioPlugin>& band : Bands) ConfigureChild(band.get(), true);
    if (Master) ConfigureChild(Master.get(), true);
    UpdateMaxBlockSize();
    // Every buffer of a block is sized here, so that processing allocates nothing.
    blockCapacity_ = std::max({HostMaxBlockSize, InternalBlockSize, kMaxPieceLength, 1}) *
                     std::max(OversamplingFactor, 1);
    const int32_t stride = std::max(GetChannelStride(), 1);
    const auto samples = static_cast<size_t>(blockCapacity_);
    blockStorage_.assign(samples * static_cast<size_t>(
                                       2 + stride * (2 * std::max(GetOutputBusCount(), 1) +
                                                     std::max(GetInputBusCount(), 1))),
                         0.0f);
    levelBuffer_.assign(samples, 0.0f);
    dryScratch_.assign(samples, 0.0f);
    BandGainSignals.resize(Bands.size());
    for (size_t i = 0; i < Bands.size(); ++i) {
      BandGainSignals[i].Reserve(std::min(GainSignalChannels, ProcessChannelCount),
                                 blockCapacity_);
      Bands[i]->GainSignalReceivers = &BandGainSignals[i];
    }
    ReInitializeCrossover(true);
    ApplyLatencyCompensation(true);
    MBClearDelayLines(BandDelays);
    MBClearDelayLines(DryDelays);
    ResetCrossoverState();
    Analyzer.Setup(GetProcessingSampleRate(), true);
    deferredChanges_.Arm();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginMB::Setup_Locked"));
  }
}

void ZAudioPluginMB::ResetCrossoverState() {
  for (std::unique_ptr<ZAnalogCrossoverState>& state : AnalogStates) {
    const int32_t bands = state->GetBandCount();
    state->Clear();
    state->Reserve(bands);
  }
  for (std::unique_ptr<ZFFTFilterStates>& states : LinearPhaseStates) states->ResetAll();
  PanCrossover.ClearRamps();
  if (CrossoverType == kPanorama || CrossoverType == kMidSide) {
    double u[kMaxBandSlots] = {};
    ReadPositions(u);
    for (int32_t j = 0; j + 1 < BandCount; ++j) u[j] = u[j] / 3.0 - 0.4336766652213271;
    PanCrossover.Configure(BandCount, u, CrossoverType == kMidSide);
  }
  for (std::unique_ptr<ZLinearPhaseCrossover>& splitter : SpectralSplitters) splitter->Reset();
}

void ZAudioPluginMB::SetupGUI() {
  try {
    ZAudioPlugin::SetupGUI();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginMB::SetupGUI"));
  }
}

bool ZAudioPluginMB::ApplyLatencyCompensation(bool grow) {
  if ((MBFlags2 & kBandLatencyCompensation) == 0) return true;
  const int32_t c = std::min(BandCount, GetBandSlotCount());
  int32_t latency[kMaxBandSlots] = {};
  for (int32_t i = 0; i < c; ++i)
    latency[i] = BandBypassParameters[static_cast<size_t>(i)]->IsOn()
                     ? 0
                     : Bands[static_cast<size_t>(i)]->GetLatencyInForce();
  const int32_t n = GetInputBusCount() * ProcessChannelCount;
  const bool dryWet = (MBFlags & kHasDryWet) != 0;
  bool applied = true;
  if (c >= 2) {
    const int32_t lo = *std::min_element(latency, latency + c);
    const int32_t hi = *std::max_element(latency, latency + c);
    if (hi == lo) {
      BandDelays.inUse = false;
    } else {
      applied = MBSetDelayLines(BandDelays, c, n, grow,
                                [&](int32_t b) { return hi - latency[b]; }) && applied;
    }
    if ((hi != 0 || lo != 0) && dryWet)
      applied = MBSetDelayLines(DryDelays, c, n, grow, [&](int32_t b) { return latency[b]; }) &&
                applied;
    else
      DryDelays.inUse = false;
  } else {
    BandDelays.inUse = false;
    if (dryWet && latency[0] != 0)
      applied = MBSetDelayLines(DryDelays, 1, n, grow, [&](int32_t) { return latency[0]; }) &&
                applied;
    else
      DryDelays.inUse = false;
  }
  ClaimBandLines(grow);
  return applied;
}

void ZAudioPluginMB::ClaimBandLines(bool sized) noexcept {
  const int64_t bytes = BandDelays.DelayedBytes() + DryDelays.DelayedBytes();
  // A block that retuned nothing leaves the instance's sum alone.
  if (sized || bytes != bandLinesShare_.Bytes()) ClaimRoutingLines(bandLinesShare_, bytes);
}

int32_t ZAudioPluginMB::LatencyAlignedLines(const ZAudioPlugin& /*member*/) const {
  if ((MBFlags2 & kBandLatencyCompensation) == 0) return 0;
  // A band's latency lengthens the band lines of every other band and its own dry lines; a
  // compensation that starts gives every line in use its least length: from above, every line.
  const int32_t bands = std::min(BandCount, GetBandSlotCount());
  const int32_t lines = bands * GetInputBusCount() * ProcessChannelCount;
  return (bands >= 2 ? lines : 0) + ((MBFlags & kHasDryWet) != 0 ? lines : 0);
}

void ZAudioPluginMB::InitMultiBandLatencyCompensation() {
  try {
    // [audio thread] Lines that would need more storage wait for ApplyDeferredChanges.
    if (!ApplyLatencyCompensation(false)) {
      latencyCompensationPending_.store(true, std::memory_order_relaxed);
      deferredChanges_.Defer();
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginMB::InitMultiBandLatencyCompensation"));
  }
}

void ZAudioPluginMB::UpdateModulatorBlockSize(int32_t count) {
  ZAudioPlugin::UpdateModulatorBlockSize(count);
  InitMultiBandLatencyCompensation();
  bool inUse = false;
  if (GetInputBusCount() >= 2) {
    if (Master && ((MBFlags2 & kMasterSwitchable) == 0 || MasterEnabled) &&
        Master->GetInputBusCount() > 1)
      inUse = true;
    if (LFOsEnabled && LFOSideChain &&
        std::any_of(LFOList.begin(), LFOList.end(),
                    [](const auto& lfo) { return lfo->IsRunning(); }))
      inUse = true;
    for (int32_t i = 0; i < BandCount && i < GetBandSlotCount(); ++i)
      if (Bands[static_cast<size_t>(i)]->GetInputBusCount() > 1) inUse = true;
  }
  SideChainInUse = inUse;
}

void ZAudioPluginMB::ResetSleepTimer() {
  ZAudioPlugin::ResetSleepTimer();
  const auto sleepAllowed = [](const ZAudioPlugin& plugin) {
    return (plugin.OptionFlagsL & kSleepAllowed) != 0;
  };
  if (!sleepAllowed(*this)) return;
  const auto visit = [&](ZAudioPlugin& child) {
    child.ResetSleepTimer();
    if (sleepAllowed(child)) return true;
    OptionFlagsL &= static_cast<uint8_t>(~kSleepAllowed);
    return false;
  };
  for (int32_t i = 0; i < BandCount && i < GetBandSlotCount(); ++i)
    if (!visit(*Bands[static_cast<size_t>(i)])) return;
  if (Master && MasterEnabled) visit(*Master);
}

void ZAudioPluginMB::UpdateMaxBlockSize() {
  try {
    ZAudioPlugin::UpdateMaxBlockSize();
    int32_t size = InternalBlockSize;
    // A child that has not been set up yet has no block size to respect.
    const auto limit = [&size](const ZAudioPlugin& child) {
      if (child.InternalBlockSize > 0) size = std::min(size, child.InternalBlockSize);
    };
    if (Master) limit(*Master);
    for (int32_t i = 0; i < BandCount && i < GetBandSlotCount(); ++i)
      limit(*Bands[static_cast<size_t>(i)]);
    InternalBlockSize = std::max(size, 1);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginMB::UpdateMaxBlockSize"));
  }
}

float ZAudioPluginMB::GetInputGainFactor() const {
  if ((MBFlags & kHasInputGain) == 0) return 1.0f;
  return MBDecibelsToFactor(InputGainParameter.GetValue().Get());
}

float ZAudioPluginMB::GetOutputGainFactor() const {
  float factor = OutputGainFactor;
  if ((MBFlags & kHasOutputGain) != 0)
    factor *= MBDecibelsToFactor(OutputGainParameter.GetValue().Get());
  return factor;
}

void ZAudioPluginMB::CollectPlugins(std::vector<ZAudioPlugin*>& list) {
  list.push_back(this);
  if (Master) list.push_back(Master.get());
  for (std::unique_ptr<ZAudioPlugin>& band : Bands) list.push_back(band.get());
}

void ZAudioPluginMB::BuildHostParameterList() {
  ZAudioPluginBase::BuildHostParameterList();
  const ZString none;
  if ((MBFlags & kHasDryWet) != 0) AddParameter(&DryWetParameter, none);
  if ((MBFlags & kHasDry) != 0) AddParameter(&DryWet2Parameter, none);
  if ((MBFlags & kHasInputGain) != 0) AddParameter(&InputGainParameter, none);
  if ((MBFlags & kHasOutputGain) != 0) AddParameter(&OutputGainParameter, none);
  if ((MBFlags & kHasTempGain) != 0) AddParameter(&TempGainParameter, none);
  AddParameter(&CrossoverTypeParameter, none);
  AddParameter(&CrossoverModeParameter, none);
  for (ZParameter* p : CrossoverSettingParameters()) AddParameter(p, none);
  const bool fixed = (MBFlags & kFixedBands) != 0;
  // Hosts with automation lists of their own keep the panoramas out of the way, at the end.
  const bool pansLast = ZPluginOptions::Global().ACM != 0 &&
                        ZPluginOptions::Global().IsLoaded();
  if (!fixed) {
    for (auto& gain : BandGainParameters) AddParameter(gain.get(), none);
    for (auto& limit : BandLimitParameters) AddParameter(limit.get(), none);
    if (!pansLast)
      for (auto& pan : BandPanParameters) AddParameter(pan.get(), none);
    for (size_t i = 0; i < BandMuteParameters.size(); ++i) {
      AddParameter(BandMuteParameters[i].get(), none);
      AddParameter(BandBypassParameters[i].get(), none);
    }
  }
  if (Master) RegisterChildParameters(Master.get(), MasterName, false);
  if (!fixed) {
    for (size_t i = 0; i < Bands.size(); ++i) {
      ZString prefix("Band ");
      prefix.Append(ZString::FromInteger(static_cast<int64_t>(i) + 1, 10, 0, u'0'));
      RegisterChildParameters(Bands[i].get(), prefix, false);
    }
  }
  RegisterStandardParameters();
  if (!fixed && pansLast)
    for (auto& pan : BandPanParameters) AddParameter(pan.get(), none);
}

bool ZAudioPluginMB::IsParameterActive(int32_t row) const {
  const ZString name = GetHostParameterName(row, true);
  const std::string text = name.ToUtf8();
  if (text.compare(0, 5, "Band ") != 0) return true;
  size_t position = 5;
  bool negative = false;
  if (position < text.size() && text[position] == '-') {
    negative = true;
    ++position;
  }
  int64_t number = 0;
  while (position < text.size() && text[position] >= '0' && text[position] <= '9' &&
         number < 1000000)
    number = number * 10 + (text[position++] - '0');
  if (negative) number = -number;
  return BandCount >= number;
}

void ZAudioPluginMB::OnParameterEdited(int32_t index, double value) {
  ZAudioPlugin::OnParameterEdited(index, value);
  int32_t expected = 0;
  if (!LinkGuard.compare_exchange_strong(expected, 1)) return;
  struct Release {
    std::atomic<int32_t>& guard;
    ~Release() { guard.store(0); }
  } release{LinkGuard};
  const bool altHeld = EditorShown.load(std::memory_order_relaxed) && EditorModifierKeys &&
                       (EditorModifierKeys() & 0x20u) != 0;
  if (!Link && !altHeld) return;
  std::string name = GetHostParameterName(index, true).ToUtf8();
  if (name.size() < 6 || name.compare(0, 5, "Band ") != 0) return;
  const char digit = name[5];
  if (digit < '1' || digit - '1' >= BandCount) return;
  for (int32_t i = 0; i < BandCount && i < 9; ++i) {
    if (i == digit - '1') continue;
    name[5] = static_cast<char>('1' + i);
    const int32_t other = FindParameterExact(ZString::FromUtf8(name));
    if (other < 0) continue;
    if (ZParameter* parameter = GetHostEntryParameter(other)) {
      parameter->SetNormalized(value);
      parameter->Changed(value);
    }
  }
}
