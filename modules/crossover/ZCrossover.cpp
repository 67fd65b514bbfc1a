#include "modules/crossover/ZCrossover.h"

#include <algorithm>
#include <cmath>

#include "core/ZAudioThreadScope.h"
#include "dsp/ZGraphFrequencyRange.h"
#include "core/ZLockable.h"
#include "io/ZXMLItem.h"
#include "modules/bases/ZModulePattern.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "values/ZValue.h"

namespace {

constexpr const char* kCrossoverTypeNames[ZCrossover::kTypeItems] = {
    "Analog",     "Analog LP",  "Linear-phase", "Hybrid",          "Level",
    "Panorama",   "Mid/Side",   "Spectrum",     "Tonal/Transient", "Reserved 1",
    "Reserved 2", "Reserved 3", "Reserved 4"};
constexpr const char* kCrossoverSlopeNames[ZCrossover::kSlopeItems] = {
    "6 dB/oct A", "6 dB/oct B", "12 dB/oct", "24 dB/oct",
    "48 dB/oct",  "72 dB/oct",  "96 dB/oct", "120 dB/oct"};
constexpr double kCrossoverLogMin = ZGraphFrequencyRange::kLowest;
constexpr double kCrossoverLogMax = ZGraphFrequencyRange::kHighest;

template <class P, class Make>
void ResizeCrossoverList(std::vector<std::unique_ptr<P>>& list, size_t count, Make make) {
  while (list.size() < count) list.push_back(make());
  list.resize(count);
}

// A stored mute entry's text: a sub-item's "value", else the attribute; empty when neither.
// A sub-item without "value" reads as empty (unmuted) rather than failing the whole load.
ZString CrossoverMuteText(ZXMLItem& element, const ZString& name) {
  if (ZXMLItem* item = element.FindSubItem(name)) {
    return item->HasAttribute(ZXMLKey("value")) ? item->GetAttribute().ToString() : ZString();
  }
  const ZXMLKey key(name);
  return element.HasAttribute(key) ? element.GetAttribute().ToString() : ZString();
}

}  // namespace

ZCrossover::ZCrossover(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      CrossoverType(ZValueRef<int32_t>::Own(0), kTypeItems, kCrossoverTypeNames),
      Slope(ZValueRef<int32_t>::Own(3), kSlopeItems, kCrossoverSlopeNames),
      LevelValue(ZValueRef<double>::Own(0.5), 0.0, 1.0),
      LevelSlope(ZValueRef<double>::Own(0.5), 0.0, 1.0),
      TransientRelease(ZValueRef<double>::Own(0.05), 0.0, 1.0),
      TransientResolution(ZValueRef<double>::Own(0.05), 0.0, 0.2),
      Smoothing(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      SpectralResolution(ZValueRef<double>::Own(0.5), 0.0, 1.0),
      Tone(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      LevelLimitValue(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      PercentLimitValue(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      PanLimitValue(ZValueRef<double>::Own(0.0), -1.0, 1.0) {
  SetNames(ZString("ZCrossover"), ZString("Filter"));
}

ZCrossover::~ZCrossover() {
  redesign_.Disarm();
  for (std::unique_ptr<ZBandLimitParameter>& limit : BandLimits) limit->SetPresentation(nullptr);
}

std::unique_ptr<ZAudioPlugin> ZCrossover::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZCrossover>(context);
}

void ZCrossover::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  const int32_t c = std::max(Parent != nullptr ? Parent->LineCount : kDefaultBusCount, 1);
  busCount_ = c;
  mute_ = std::make_unique<std::atomic<uint8_t>[]>(static_cast<size_t>(c));
  solo_ = std::make_unique<std::atomic<uint8_t>[]>(static_cast<size_t>(c));

  ZParameter::SetupWithFlag(CrossoverType, this, ZString("Crossover"), ZString("Crossover"),
                            ZModuleDictionaryText("F_BandMenuCrossover"), 0);
  ZParameter::SetupWithFlag(Slope, this, ZString("Slope"), ZString("Slope"),
                            ZModuleDictionaryText("Cross_Slope"), 3);
  const auto setup = [this](auto& parameter, double min, double max, double defaultValue,
                            const char* name, const char* key, const char* help) {
    ZSetupModuleNumber(parameter, this, min, max, defaultValue, ZString::FromCString(name),
                       ZString::FromCString(key), ZModuleDictionaryText(help));
  };
  setup(LevelValue, 0.0, 1.0, 0.5, "Level value", "LevelValue", "Cross_Level");
  setup(LevelSlope, 0.0, 1.0, 0.5, "Level slope", "LevelSlope", "Cross_LevelSlope");
  setup(TransientRelease, 0.0, 1.0, 0.05, "Transient release", "TransientRelease",
        "Cross_TransientRelease");
  setup(TransientResolution, 0.0, 0.2, 0.05, "Transient resolution", "TransientResolution",
        "Cross_TransientResolution");
  setup(Smoothing, 0.0, 1.0, 0.0, "Smoothing", "Smoothing", "Cross_Smoothing");
  setup(SpectralResolution, 0.0, 1.0, 0.5, "Spectral resolution", "SpectralResolution",
        "Cross_SpectralResolution");
  setup(Tone, -12.0, 12.0, 0.0, "Tone", "Tone", "Cross_Tone");
  // The Level type follows this value every block, without a redesign.
  ZClearParameterFlagsA(LevelValue, ZParameterBase::kResetOnChange);
  rememberedLevel_ = LevelValue.GetValue().GetDefault();

  const ZString none;
  ResizeCrossoverList(BandLimits, static_cast<size_t>(c - 1),
                      [] { return std::make_unique<ZBandLimitParameter>(); });
  for (int32_t n = 1; n < c; ++n) {
    ZBandLimitParameter& limit = *BandLimits[static_cast<size_t>(n - 1)];
    ZSetParameterRange(limit, kCrossoverLogMin, kCrossoverLogMax, kCrossoverLogMin + 3.0 * n / c);
    ZParameter::SetupSimple(limit, this, detail::NumberedName("Band limit ", n),
                            detail::NumberedName("BandLimit", n), none);
  }
  ResizeCrossoverList(BandGains, static_cast<size_t>(c), [] {
    return std::make_unique<ZDecibelParameter>(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  });
  for (int32_t n = 1; n <= c; ++n) {
    ZDecibelParameter& gain = *BandGains[static_cast<size_t>(n - 1)];
    ZSetParameterRange(gain, -12.0, 12.0, 0.0);
    ZParameter::SetupSimple(gain, this, detail::NumberedName("Band gain ", n),
                            detail::NumberedName("BandGain", n), none);
  }
}

void ZCrossover::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  const int32_t channels = GetChannelCount();
  ResizeCrossoverList(AnalogStates, static_cast<size_t>(channels),
                      [] { return std::make_unique<ZAnalogCrossoverState>(); });
  ResizeCrossoverList(FIRStates, static_cast<size_t>(channels),
                      [] { return std::make_unique<ZFFTFilterStates>(); });
  BandCount = std::clamp(GetOutputBusCount(), 1, std::max(std::min(busCount_, kMaxBands), 1));
  for (std::unique_ptr<ZAnalogCrossoverState>& state : AnalogStates) {
    state->Reserve(BandCount);
    state->Clear();
    state->ReserveRemainder(kMaxPieceLength);
  }
  PrepareFIRStates(true);
  LevelSplit.Reserve(BandCount);
  StereoSplit.ClearRamps();
  if (spectralConfigured_) Spectral.Reset();
  levelBuffer_.assign(static_cast<size_t>(kMaxPieceLength), 0.0f);
  inputCopy_.assign(static_cast<size_t>(kMaxPieceLength) * static_cast<size_t>(channels), 0.0f);
  inputCopyChannels_.resize(static_cast<size_t>(channels));
  for (int32_t c = 0; c < channels; ++c)
    inputCopyChannels_[static_cast<size_t>(c)] =
        inputCopy_.data() + static_cast<size_t>(c) * static_cast<size_t>(kMaxPieceLength);
  redesign_.Arm();
}

void ZCrossover::PrepareFIRStates(bool clear) {
  const int32_t kernels = FIR.GetBandCount();
  for (std::unique_ptr<ZFFTFilterStates>& states : FIRStates) {
    if (clear) states->Truncate(0);
    states->Resize(kernels, true);
    for (int32_t b = 0; b < kernels; ++b) FIR.Kernel(b).Reserve((*states)[b], kMaxPieceLength);
  }
}

void ZCrossover::ResetFIRStates() noexcept {
  for (std::unique_ptr<ZFFTFilterStates>& states : FIRStates) states->ResetAll();
}

void ZCrossover::ResetProcessing() {
  // Both callers, the set-up and the block ahead of which a reset is pending, hold the
  // processing lock already.
  const int32_t type = std::min(CrossoverType.GetValue().GetIndex(), int32_t{kTonalTransient});
  if (ZAudioThreadScope::Active() && !DesignFitsStorage(type)) {
    redesign_.Request();
    return;
  }
  ApplyDesign(type);
}

bool ZCrossover::DesignFitsStorage(int32_t type) const {
  if (type == kAnalogLP && Slope.GetValue().GetIndex() <= 1) return true;
  return type == kAnalog || type == kLevel || type == kPanorama || type == kMidSide;
}

void ZCrossover::ApplyDesign(int32_t type) {
  DesignCrossover(AdmittedType(type));
  if (Latency == PreviousLatency) return;
  PreviousLatency = Latency;
  ResetFIRStates();
  if (InSetup) {
    ZPluginEvent payload{nullptr, this, nullptr};
    LatencyChanged.ExecuteImmediately(&payload);
  } else {
    // The event's listener lists are locked; the audio thread leaves the report to the GUI.
    latencyReportPending_.store(true, std::memory_order_release);
  }
}

int32_t ZCrossover::AdmittedType(int32_t type) {
  // Only the designs a block leaves for the timer lag: a block never gets past the first test.
  const int64_t lines = RoutingLinesFor(DesignLatency(type) - Latency);
  if (AdmitRoutingGrowth(routingReservation_, lines)) return type;
  RefuseChoice(CrossoverType, ActiveType, ZString("its latency"));
  return ActiveType;
}

bool ZCrossover::RunDeferredRedesign() {
  {
    const ZTryLockGuard processing(GetProcessingLock(), true);
    if (!processing.Held()) return false;
    const ZTryLockGuard automation(GetAutomationLock(), true);
    if (!automation.Held()) return false;
    ApplyDesign(std::min(CrossoverType.GetValue().GetIndex(), int32_t{kTonalTransient}));
  }
  ReportPendingLatency();
  return true;
}

void ZCrossover::ProcessUpdate() {
  ZAudioPlugin::ProcessUpdate();
  ReportPendingLatency();
}

void ZCrossover::ReportPendingLatency() {
  if (latencyReportPending_.exchange(false, std::memory_order_acq_rel)) {
    ZPluginEvent payload{nullptr, this, nullptr};
    LatencyChanged.ExecuteImmediately(&payload);
  }
}

int32_t ZCrossover::GetTail() const {
  switch (ActiveType) {
    case kAnalog:
      return kAnalogTail;
    case kLevel:
    case kPanorama:
    case kMidSide:
      return 0;
    default:
      return 2 * Latency;
  }
}

bool ZCrossover::IsMuted(int32_t band) const noexcept {
  return band >= 0 && band < busCount_ &&
         mute_[static_cast<size_t>(band)].load(std::memory_order_relaxed) != 0;
}

void ZCrossover::SetMuted(int32_t band, bool muted) noexcept {
  if (band < 0 || band >= busCount_) return;
  mute_[static_cast<size_t>(band)].store(muted ? 1 : 0, std::memory_order_relaxed);
  DeriveSolos();
}

bool ZCrossover::IsSoloed(int32_t band) const noexcept {
  return band >= 0 && band < busCount_ &&
         solo_[static_cast<size_t>(band)].load(std::memory_order_relaxed) != 0;
}

void ZCrossover::DeriveSolos() noexcept {
  const int32_t bands = std::min(BandCount, busCount_);
  int32_t muted = 0;
  for (int32_t i = 0; i < bands; ++i) muted += IsMuted(i) ? 1 : 0;
  for (int32_t i = 0; i < bands; ++i) {
    const bool soloed = bands != 1 && !IsMuted(i) && muted == bands - 1;
    solo_[static_cast<size_t>(i)].store(soloed ? 1 : 0, std::memory_order_relaxed);
  }
}

void ZCrossover::Store(ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  StoreModuleData(context);
}

void ZCrossover::StoreModuleData(const ZStoreContext& context) {
  ZXMLItem& element = *context.item;
  if (context.IsStoring()) {
    for (int32_t i = 0; i < busCount_; ++i)
      if (IsMuted(i))
        element.SetAttribute(ZXMLKey(detail::NumberedName("Mute", i)), ZVariant(int8_t{1}));
  } else {
    std::vector<uint8_t> loaded(static_cast<size_t>(busCount_), 0);
    for (int32_t i = 0; i < busCount_; ++i) {
      const ZString text = CrossoverMuteText(element, detail::NumberedName("Mute", i));
      loaded[static_cast<size_t>(i)] = text.Length() > 0 && text[0] != u'0' ? 1 : 0;
    }
    for (int32_t i = 0; i < busCount_; ++i)
      mute_[static_cast<size_t>(i)].store(loaded[static_cast<size_t>(i)],
                                          std::memory_order_relaxed);
  }
  DeriveSolos();
}
