#include "modules/equalizer/ZFreeformEqualizer.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "core/ZStringFormatter.h"
#include "core/ZValueTexts.h"
#include "dsp/convolution/ZStopTask.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modules/bases/ZModuleNameSwitches.h"
#include "modules/bases/ZModulePattern.h"
#include "platform/Thread.h"
#include "platform/ipp/IppVector.h"

namespace {

constexpr int32_t kFreeformSizes[ZFreeformEqualizer::kQualityCount] = {2048, 4096, 8192, 8192,
                                                                         8192};
constexpr double kFreeformOverlaps[ZFreeformEqualizer::kQualityCount] = {0.75, 0.75, 0.875, 0.875,
                                                                         0.96875};
const char* const kFreeformQualities[ZFreeformEqualizer::kQualityCount] = {
    "Low", "Medium", "High", "Very high", "Extreme"};
constexpr int32_t kFreeformDryWetVersion = 160400;
// The worker pool's list for the table build.
constexpr int32_t kFreeformTablePriority = 2;
constexpr float kFreeformMinimumPhaseScale = 0.70794576f;
// The option every command switch sets and the one it clears.
constexpr uint8_t kFreeformCommandSet = ZParameterBase::kImmediate;
constexpr uint8_t kFreeformCommandClear = ZParameterBase::kResetOnChange;

constexpr const char* kFreeformDryWetHelp =
    "<name>Dry/Wet</name> lets you lower the amount of equalization. It is called Dry/Wet, but it "
    "is actually implemented in the core algorithm by changing the actual curve, since otherwise "
    "phase cancellation could occur in minimum phase mode.";
constexpr const char* kFreeformRangeHelp =
    "<name>Range</name> defines the range of the equalizer in dB.";
constexpr const char* kFreeformGainHelp =
    "<name>Output gain</name> defines the power modification applied to the output signal.";
constexpr const char* kFreeformMinimumPhaseHelp =
    "<name>Minimum phase</name> switch activates the minimum phase mode. By default the equalizer "
    "works in linear phase: it delays the output, but keeps the phase of every frequency. Minimum "
    "phase, as in analog equalizers, has no latency but shifts phases, and at lower qualities its "
    "response may differ slightly.<p>Linear-phase filters ring before a transient (pre-ringing), "
    "which steep curves make audible.</p><p>Phase shifts cause comb filtering when the signal is "
    "mixed with itself, for example with a parallel dry path.</p>";
constexpr const char* kFreeformQualityHelp =
    "<name>Quality</name> defines size of the FFT kernel, which hugely affects CPU consumption "
    "and audio processing accuracy.";

int32_t FreeformQualityIndex(int32_t quality) {
  return std::clamp(quality, 0, ZFreeformEqualizer::kQualityCount - 1);
}

}  // namespace

void ZFreeformEqAnalysis::ApplyAdaption(float* curve) {
  owner_.ApplyAnalysisCurve(curve, kPoints);
}

void ZFreeformEqAnalysis::ApplyResonances(float* /*curve*/, int32_t /*count*/) {
  // The free-form equaliser offers no resonance command: there are no bands to cut with.
}

ZFreeformEqualizer::ZFreeformEqualizer(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      DryWet(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Range(ZValueRef<double>::Own(0.0), 1.0, 64.0),
      Gain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Quality(ZValueRef<int32_t>::Own(0), 0, nullptr),
      prefersMinimumPhase_(ZCreationNamePrefersMinimumPhase(context.name)) {
  Range.GetValue().SetFormat(ZString("{+0.2} dB"));
  Gain.GetValue().SetOrigin(0.5);
  ZOnOffParameter* switches[] = {&MinimumPhase,  &AnalyseSource, &AnalyseSourceFromSideChain,
                                 &AnalyseTarget, &PerformEqualize};
  for (size_t i = 0; i < std::size(switches); ++i) switches[i]->BindState(switches_[i]);
  SetNames(ZString("ZFreeformEqualizer"), ZString("EQ"));
  // A "Sidechain" input bus, which the source analysis may read.
  SetBusConfiguration(GetChannelStride(), 2, 2);
}

ZFreeformEqualizer::~ZFreeformEqualizer() {
  ZStopTask(tableBuild_, "ZFreeformEqualizer::~ZFreeformEqualizer");
}

std::unique_ptr<ZAudioPlugin> ZFreeformEqualizer::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZFreeformEqualizer>(context);
}

int32_t ZFreeformEqualizer::FrameSize(int32_t quality, double sampleRate) {
  const double size = kFreeformSizes[FreeformQualityIndex(quality)];
  const auto c = static_cast<int32_t>(std::rint(sampleRate * size / 48000.0));
  int32_t d = c;
  if (c >= 3) {
    d = 1;
    while (d < c) d <<= 1;
  }
  return std::abs(c - d) < std::abs(d / 2 - c) ? d : d / 2;
}

double ZFreeformEqualizer::FrameOverlap(int32_t quality) {
  return kFreeformOverlaps[FreeformQualityIndex(quality)];
}

void ZFreeformEqualizer::FillGainTable(ZEnvelopeCurve& curve, const double* binLog, float* table,
                                       int32_t n, double rangeDb, double dryWet) {
  if (n < 4) {
    std::fill(table, table + std::max(n, 0), 1.0f);
    return;
  }
  const double l = rangeDb * dryWet * kLn10Over20;
  for (int32_t k = 1; k < n / 2; ++k) {
    const auto gain = static_cast<float>(std::exp(curve.Evaluate(binLog[k]) * l));
    table[2 * k] = gain;
    table[2 * k + 1] = gain;
  }
  table[0] = table[2];
  table[1] = table[n - 1];
}

void ZFreeformEqualizer::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  ZSetupModuleNumber(DryWet, this, 0.0, 1.0, 1.0, ZString("Dry/Wet"), ZString("DryWet"),
                     ZString::FromCString(kFreeformDryWetHelp));
  DryWet.SetVersion(kFreeformDryWetVersion);
  DryWet.OnChangePosted.AddListener(this, &ZFreeformEqualizer::OnKernelSettingChanged);
  ZSetupModuleNumber(Range, this, 1.0, 64.0, 24.0, ZString("Range"), ZString(),
                     ZString::FromCString(kFreeformRangeHelp));
  Range.OnChangePosted.AddListener(this, &ZFreeformEqualizer::OnKernelSettingChanged);
  ZSetupModuleNumber(Gain, this, -24.0, 24.0, 0.0, ZString("Gain"), ZString(),
                     ZString::FromCString(kFreeformGainHelp));
  ZSetParameterShortName(Gain, "Output");
  // Applied in the block chain: no re-setup.
  ZClearParameterFlagsA(Gain, ZParameterBase::kResetOnChange);
  ZParameter::SetupNamed(MinimumPhase, this, ZString("Minimum phase"), ZString("MinPhase"),
                         ZString::FromCString(kFreeformMinimumPhaseHelp), prefersMinimumPhase_, 0, false);
  Quality.GetValue().SetEntries(kQualityCount, kFreeformQualities);
  const int32_t quality = prefersMinimumPhase_ ? 1 : 2;
  Quality.GetValue().SetDefaultIndex(quality);
  ZParameter::SetupWithFlag(Quality, this, ZString("Quality"), ZString(),
                            ZString::FromCString(kFreeformQualityHelp), quality);
  const std::pair<ZOnOffParameter*, const char*> commands[] = {
      {&AnalyseSource, "Perform analyse source"},
      {&AnalyseSourceFromSideChain, "Perform analyse source from sidechain"},
      {&AnalyseTarget, "Perform analyse target"},
      {&PerformEqualize, "Perform equalize"}};
  for (const auto& [command, name] : commands) {
    ZParameter::SetupNamed(*command, this, ZString::FromCString(name), ZString("~"), ZString(), false, 0,
                           false);
    command->SetFlagsA(
        static_cast<uint8_t>((command->GetFlagsA() | kFreeformCommandSet) & ~kFreeformCommandClear));
    command->SetFlagsD(static_cast<uint8_t>(command->GetFlagsD() | ZParameterBase::kCommand));
    command->OnChangePosted.AddListener(this, &ZFreeformEqualizer::OnCommandChanged);
  }

  Analysis.Setup(this, true);
  Analysis.CreateSmoothnessParameter();
  Analysis.Smoothness.OnChangePosted.AddListener(this, &ZFreeformEqualizer::OnSmoothnessChanged);
  Curve.OnChange.AddListener(this, &ZFreeformEqualizer::OnCurveChanged);
  ResetCurve();
  if (GetRoot()->CurvePointParametersAllowed) {
    ShapeParameters.Attach(this, &Curve, ZString("Shape"), true);
    // A point change re-sets this module up, whichever host list holds the points.
    for (int32_t i = 0; i < ShapeParameters.GetProxyCount(); ++i)
      ShapeParameters.GetProxy(i).SetOwner(this);
    Curve.OnPointMoved.AddListener(this, &ZFreeformEqualizer::OnPointMoved);
  }
  MinimumPhase.OnChangePosted.AddListener(this, &ZFreeformEqualizer::OnLayoutChanged);
  Quality.OnChangePosted.AddListener(this, &ZFreeformEqualizer::OnLayoutChanged);
  AnalysisPanelCollapsed = 1;
}

void ZFreeformEqualizer::ResetCurve() {
  {
    const ZLockGuard lock(GetAutomationLock(), true, true);
    Curve.RemoveAllPoints();
    Curve.BumpRevision();
    Curve.MinX = kMinX;
    Curve.MaxX = kMaxX;
    Curve.MinY = -1.0;
    Curve.MaxY = 1.0;
    Curve.SetLine(0.0, 0.0);
  }
  FireCurveChanged();
}

ZString ZFreeformEqualizer::PointTooltip(double x, double y) const {
  return ZStringFormatter(ZString("Frequency : {0}\nGain : {1;02} dB"))
      .AppendString(FormatFrequency(std::pow(10.0, x)))
      .AppendDouble(y * Range.GetValue().Get())
      .GetOutput();
}

void ZFreeformEqualizer::ApplyAnalysisCurve(float* values, int32_t count) {
  if (count <= 0) return;
  Analysis.ShapeCurve(values, 0.0);
  const double range = Range.GetValue().Get();
  {
    const ZLockGuard lock(GetAutomationLock(), true, true);
    const int32_t first = count / 32;
    const int32_t length = count - count / 16;
    double sum = 0.0;
    for (int32_t j = first; j < first + length; ++j) sum += values[j];
    const double mean = sum / length;
    Curve.RemoveAllPoints();
    Curve.BumpRevision();
    Curve.Reserve(count);
    for (int32_t j = 0; j < count; ++j) {
      const double w = std::clamp((values[j] - mean) / range, -1.0, 1.0);
      Curve.AddPoint(kMinX + 3.0 * j / count, w, 0, 0.0);
    }
    Curve.Update();
  }
  FireCurveChanged();
}

void ZFreeformEqualizer::FireCurveChanged() {
  ZEnvelopeChange change{nullptr, this, -1};
  Curve.OnChange.ExecuteImmediately(&change);
}

void ZFreeformEqualizer::OnCurveChanged(ZEnvelopeChange* /*event*/) {
  RequestReset();
  RebuildIfImmediate();
}

void ZFreeformEqualizer::OnPointMoved(ZEnvelopePointMoved* /*event*/) { RebuildIfImmediate(); }

void ZFreeformEqualizer::OnKernelSettingChanged(ZParameterEvent* /*event*/) {
  RebuildIfImmediate();
}

void ZFreeformEqualizer::RebuildIfImmediate() {
  // Never from a block: the change events run on the GUI thread.
  if (GetRoot()->ImmediateRebuild && GetSampleRate() > 0.0) Setup();
}

void ZFreeformEqualizer::OnCommandChanged(ZParameterEvent* event) {
  const ZOnOffParameter* commands[kCommands] = {&AnalyseSource, &AnalyseSourceFromSideChain,
                                                &AnalyseTarget, &PerformEqualize};
  for (int32_t c = 0; c < kCommands; ++c)
    if (event->sender == commands[c])
      RunCommand(static_cast<Command>(c), commands[c]->IsOn());
}

void ZFreeformEqualizer::RunCommand(Command command, bool on) {
  if (lastCommand_[command] == on) return;
  lastCommand_[command] = on;
  switch (command) {
    case kSource:
    case kSourceFromSideChain:
      Analysis.AnalyseSource(on, command == kSourceFromSideChain);
      break;
    case kTarget:
      Analysis.AnalyseTarget(on);
      break;
    case kEqualize:
      if (on) Analysis.Equalize();
      break;
    case kCommands:
      break;
  }
}

void ZFreeformEqualizer::OnSmoothnessChanged(ZParameterEvent* /*event*/) {
  Analysis.SetSampleRate(GetSampleRate(), false);
  if (EQOnSmoothness) Analysis.Equalize();
}

void ZFreeformEqualizer::OnLayoutChanged(ZParameterEvent* /*event*/) {
  // Frame size and latency follow: the set-up sizes the processors off the audio thread.
  Setup();
  ZPluginEvent payload{nullptr, this, nullptr};
  LatencyChanged.ExecuteImmediately(&payload);
}

void ZFreeformEqualizer::AdmitLatency() {
  const int32_t quality = Quality.GetValue().GetIndex();
  const int32_t asked =
      MinimumPhase.IsOn() || GetChannelCount() == 0 ? 0 : FrameSize(quality, GetSampleRate());
  if (AdmitRoutingGrowth(routingReservation_, RoutingLinesFor(asked - GetLatency()))) return;
  if (minimumPhaseActive_ && !MinimumPhase.IsOn()) {
    const ZString wanted = MinimumPhase.GetValueText();
    MinimumPhase.SetOn(true);
    MinimumPhase.NotifyChanged(false, true, true);
    ReportRefusedSetting(MinimumPhase, wanted, MinimumPhase.GetValueText(),
                         ZString("its latency"));
  } else if (quality != qualityInForce_) {
    RefuseChoice(Quality, qualityInForce_, ZString("its latency"));
  }
}

void ZFreeformEqualizer::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  AdmitLatency();
  // Handed over once: a table build on the worker pool reads it while later set-ups run.
  if (Curve.GetLock() != &GetAutomationLock()) Curve.SetLock(&GetAutomationLock());
  const int32_t channels = GetChannelCount();
  const double rate = GetSampleRate();
  const int32_t quality = Quality.GetValue().GetIndex();
  const int32_t n = FrameSize(quality, rate);
  blockProcessors_.resize(static_cast<size_t>(std::max(channels, 0)));
  for (std::unique_ptr<ZFreeformBlockProcessor>& processor : blockProcessors_) {
    if (processor == nullptr) processor = std::make_unique<ZFreeformBlockProcessor>(*this);
    processor->SetOverlap(FrameOverlap(quality));
    processor->SetKernelSize(n);
    processor->Reset();
  }
  // The table build reads what follows.
  StopTableBuild();
  {
    const std::lock_guard<std::mutex> lock(kernelLock_);
    frameSize_ = n;
    qualityInForce_ = quality;
    binLog_.resize(static_cast<size_t>(n / 2));
    for (int32_t k = 0; k < n / 2; ++k)
      binLog_[static_cast<size_t>(k)] = std::log10(std::max(k * rate / n, 1.0));
    gainTable_.Resize(n);
    const bool transforms = n >= 2;
    for (ipp::AlignedArray<float>& kernel : frameKernels_) kernel.Resize(transforms ? 2 * n : 0);
    tableFft_.SetSize(transforms ? n : 0);
    frameKernelFft_.SetSize(transforms ? 2 * n : 0);
  }
  RebuildGainTable(frameKernels_[activeKernel_]);
  minimumPhaseActive_ = MinimumPhase.IsOn();
  dryDelays_.resize(static_cast<size_t>(std::max(channels, 0)));
  for (ZDelayLine& line : dryDelays_) line.SetLengthAndClear(GetLatency());
  dryFed_ = false;
  dryScratch_.assign(static_cast<size_t>(std::max(channels, 0)) * kDryPiece, 0.0f);
  Analysis.SetupAnalyzer(&GetAutomationLock(), rate);
  convolution_.Setup(channels, rate, minimumPhaseActive_ && n > 0);
  setupBuiltKernel_ = true;
}

bool ZFreeformEqualizer::RebuildGainTable(ipp::AlignedArray<float>& kernel) {
  if (!RenderCurve()) return false;
  FillKernel(kernel);
  return true;
}

bool ZFreeformEqualizer::RenderCurve() {
  try {
    // Takes the curve's lock (shared) while it renders.
    rendered_.Build(Curve, false, false);
  } catch (const ZException&) {
    return false;
  }
  return true;
}

void ZFreeformEqualizer::FillKernel(ipp::AlignedArray<float>& kernel) {
  const std::lock_guard<std::mutex> lock(kernelLock_);
  FillGainTable(rendered_, binLog_.data(), gainTable_.Data(), frameSize_, Range.GetValue().Get(),
                DryWet.GetValue().Get());
  BuildFrameKernel(kernel);
}

void ZFreeformEqualizer::BuildFrameKernel(ipp::AlignedArray<float>& target) {
  const int32_t n = frameSize_;
  if (n < 2 || target.Size() != 2 * n) return;
  float* kernel = target.Data();
  ipp::Copy(gainTable_.Data(), kernel, n);
  // The table repeats each gain in the imaginary slot for the element-wise product; as a
  // spectrum the gains are real (zero phase).
  for (int32_t i = 3; i < n; i += 2) kernel[i] = 0.0f;
  tableFft_.Inverse(kernel);
  // Circular taps 0 .. N/2 - 1, then -N/2 .. -1: the negative ones go to the end of 2N.
  ipp::Copy(kernel + n / 2, kernel + 3 * n / 2, n / 2);
  ipp::Zero(kernel + n / 2, n);
  frameKernelFft_.Forward(kernel);
}

void ZFreeformEqualizer::ResetProcessing() {
  const bool fromSetup = std::exchange(setupBuiltKernel_, false);
  if (fromSetup) return;
  if (FrameSize(Quality.GetValue().GetIndex(), GetSampleRate()) != frameSize_ ||
      MinimumPhase.IsOn() != minimumPhaseActive_)
    return;  // The set-up that follows the change rebuilds everything.
  // Queued by this block's processing, after it adopted any earlier build.
  tableRequested_.store(1, std::memory_order_release);
}

bool ZFreeformEqualizer::IsTableBuildPending() const noexcept {
  return tableRequested_.load(std::memory_order_acquire) != 0 ||
         tableInFlight_.load(std::memory_order_acquire) != 0;
}

void ZFreeformEqualizer::ServeTableBuild() noexcept {
  if (tableReady_.load(std::memory_order_acquire) != 0) {
    activeKernel_ = 1 - activeKernel_;
    tableReady_.store(0, std::memory_order_release);
    tableInFlight_.store(0, std::memory_order_release);
  }
  if (tableRequested_.load(std::memory_order_acquire) == 0 ||
      tableInFlight_.load(std::memory_order_acquire) != 0)
    return;
  // The block renders the curve under the lock it holds already: a build that took the lock
  // on a worker would leave the blocks that meet it busy unprocessed.
  if (!RenderCurveInBlock()) return;
  if (IsOffline()) {
    // Offline the block that asks for a table builds and uses it, so the render does not depend
    // on when the pool would have finished.
    tableRequested_.store(0, std::memory_order_release);
    if (BuildTable()) {
      activeKernel_ = 1 - activeKernel_;
    } else {
      tableRequested_.store(1, std::memory_order_release);
    }
    return;
  }
  // A request made while a build runs waits for it: the curve it renders is the block's.
  tableRequested_.store(0, std::memory_order_release);
  tableInFlight_.store(1, std::memory_order_release);
  // Refused: the next block asks again.
  if (!ZQueueTask(tableBuild_, kFreeformTablePriority)) {
    tableInFlight_.store(0, std::memory_order_release);
    tableRequested_.store(1, std::memory_order_release);
  }
}

bool ZFreeformEqualizer::RenderCurveInBlock() noexcept {
  try {
    if (rendered_.BuildReserved(Curve, false)) return true;
  } catch (const ZException&) {
    return false;  // an invalid point: asked again by the next block
  }
  // Unchanged since the last render, or not rendered: the curve's room is on its way.
  const int32_t revision = Curve.GetRevision();
  return revision != 0 && revision == rendered_.GetBuiltRevision();
}

bool ZFreeformEqualizer::BuildTable() noexcept {
  try {
    FillKernel(frameKernels_[1 - activeKernel_]);
  } catch (...) {
    // Out of memory: the frames keep their kernel.
    return false;
  }
  if (minimumPhaseActive_) convolution_.RequestRebuild();
  return true;
}

void ZFreeformEqualizer::RunTableBuild() noexcept {
  if (!BuildTable()) {
    // No memory: the next block asks again.
    tableInFlight_.store(0, std::memory_order_release);
    tableRequested_.store(1, std::memory_order_release);
    return;
  }
  tableReady_.store(1, std::memory_order_release);
}

void ZFreeformEqualizer::StopTableBuild() {
  ZStopTask(tableBuild_, "ZFreeformEqualizer::StopTableBuild");
  tableRequested_.store(0, std::memory_order_release);
  tableInFlight_.store(0, std::memory_order_release);
  tableReady_.store(0, std::memory_order_release);
}

void ZFreeformEqualizer::ApplySpectrumGains(float* spectrum, int32_t size) {
  const ipp::AlignedArray<float>& active = frameKernels_[activeKernel_];
  if (size < 2 || size != active.Size()) return;
  const float* kernel = active.Data();
  spectrum[0] *= kernel[0];
  spectrum[1] *= kernel[1];
  for (int32_t i = 2; i < size; i += 2) {
    const float re = spectrum[i];
    const float im = spectrum[i + 1];
    spectrum[i] = re * kernel[i] - im * kernel[i + 1];
    spectrum[i + 1] = re * kernel[i + 1] + im * kernel[i];
  }
}

void ZFreeformEqualizer::BuildImpulse(ipp::AlignedArray<float>& kernel, ZFFT& fft,
                                      ZMinimumPhase& minimumPhase) {
  {
    const std::lock_guard<std::mutex> lock(kernelLock_);
    if (gainTable_.Size() == 0) throw ZException(ZString("ZFreeformEqualizer::BuildImpulse"),
                       ZString("The equalizer has no gain table."), 0);
    kernel.Resize(gainTable_.Size());
    std::copy(gainTable_.Data(), gainTable_.Data() + gainTable_.Size(), kernel.Data());
  }
  const int32_t n = kernel.Size();
  fft.SetDivideInverse(true);
  fft.SetSize(n);
  fft.Inverse(kernel.Data());
  // Centres the zero-phase impulse: the linear-phase form, which the conversion starts from.
  std::swap_ranges(kernel.Data(), kernel.Data() + n / 2, kernel.Data() + n / 2);
  if (MinimumPhase.IsOn()) {
    minimumPhase.Convert(kernel.Data(), n, kernel.Data(), n);
    // The conversion of the centred impulse leaves it 3 dB louder.
    for (int32_t i = 0; i < n; ++i) kernel[i] *= kFreeformMinimumPhaseScale;
  }
}

void ZFreeformEqualizer::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  ServeTableBuild();
  const int32_t channels = GetChannelCount();
  if (minimumPhaseActive_) {
    convolution_.SetSynchronous(IsOffline());
    convolution_.Process(inputs, outputs, count);
  } else {
    for (int32_t c = 0; c < channels; ++c)
      blockProcessors_[static_cast<size_t>(c)]->FeedOverlapAdd(inputs[c], outputs[c], count);
  }
  ApplyGainRamp(Gain, outputs, count, 1.0);
  float* const* sideChain = inputs + GetChannelStride();
  // The analyser runs while a view shows it (or it runs hidden); it only tries its lock.
  if (Analysis.Analyzer.IsRunning())
    FeedAnalyzer(inputs, outputs, sideChain, count, channels);
  else
    dryFed_ = false;
  // The capture hears the undelayed input (or the side-chain), editor open or not.
  if (!Analysis.Capturing.load(std::memory_order_acquire)) return;
  float* const* source =
      Analysis.CaptureFromSideChain.load(std::memory_order_relaxed) ? sideChain : inputs;
  Analysis.Analyzer.CaptureBlock(source, count, channels, Analysis.Accumulator, true);
}

void ZFreeformEqualizer::FeedAnalyzer(float** inputs, float** outputs, float* const* sideChain,
                                      int32_t count, int32_t channels) noexcept {
  const bool delayed = GetLatency() > 0 && !Analysis.Capturing.load(std::memory_order_acquire) &&
                       static_cast<int32_t>(dryDelays_.size()) >= channels &&
                       dryScratch_.size() >= static_cast<size_t>(channels) * kDryPiece;
  if (!delayed) {
    dryFed_ = false;
    Analysis.Analyzer.ProcessAudio(inputs, outputs, sideChain, count, channels);
    return;
  }
  if (!dryFed_) {
    for (ZDelayLine& line : dryDelays_) line.Clear();
    dryFed_ = true;
  }
  std::array<const float*, kMaxChannelPointers> dry{};
  std::array<const float*, kMaxChannelPointers> out{};
  std::array<const float*, kMaxChannelPointers> side{};
  const int32_t shown = std::min(channels, static_cast<int32_t>(kMaxChannelPointers));
  const bool hasSideChain = GetInputBusCount() > 1;
  for (int32_t offset = 0; offset < count; offset += kDryPiece) {
    const int32_t n = std::min(kDryPiece, count - offset);
    for (int32_t c = 0; c < shown; ++c) {
      float* copy = dryScratch_.data() + static_cast<size_t>(c) * kDryPiece;
      dryDelays_[static_cast<size_t>(c)].Process(inputs[c] + offset, copy, n);
      dry[static_cast<size_t>(c)] = copy;
      out[static_cast<size_t>(c)] = outputs[c] + offset;
      if (hasSideChain && sideChain[c] != nullptr) side[static_cast<size_t>(c)] = sideChain[c] + offset;
    }
    Analysis.Analyzer.ProcessAudio(dry.data(), out.data(), hasSideChain ? side.data() : nullptr,
                                   n, shown);
  }
}

int32_t ZFreeformEqualizer::GetLatency() const {
  if (minimumPhaseActive_ || GetChannelCount() == 0) return 0;
  return frameSize_;
}

int32_t ZFreeformEqualizer::GetLatencyCeiling() const {
  if (GetChannelCount() == 0) return 0;
  int32_t largest = 0;
  for (int32_t quality = 0; quality < kQualityCount; ++quality)
    largest = std::max(largest, FrameSize(quality, GetSampleRate()));
  return LatencyInForceFor(largest);
}

bool ZFreeformEqualizer::LatencyFreeContext() {
  if (!GetRoot()->IsLatencyReportingEnabled()) return true;
  for (const ZAudioPluginBase* p = this; p != nullptr; p = p->GetParent())
    if (ZIsLatencyFreeProductClass(p->GetHostName())) return true;
  return false;
}

std::vector<float> ZFreeformEqualizer::CopyGainTable() {
  const std::lock_guard<std::mutex> lock(kernelLock_);
  return std::vector<float>(gainTable_.Data(), gainTable_.Data() + gainTable_.Size());
}

void ZFreeformEqualizer::Store(ZStoreContext& context) {
  StoreModuleData(context);
  ZAudioPlugin::Store(context);
  if (context.IsStoring()) return;
  RequestReset();
  if (!MinimumPhase.IsOn() && LatencyFreeContext()) {
    MinimumPhase.SetOn(true);
    if (GetSampleRate() > 0.0) Setup();
  }
}

void ZFreeformEqualizer::StoreModuleData(const ZStoreContext& context) {
  const bool storing = context.IsStoring();
  ZXMLItem emptyGraph(ZString("graph"));
  ZXMLItem emptyAnalyzer(ZString("Analyzer13"));
  ZXMLItem emptyAnalysis(ZString("AutoEqualizer"));
  {
    ZXMLItem* graph = ZModuleStorePart(context, emptyGraph);
    if (storing || graph != &emptyGraph) {
      Curve.Store(ZStoreContext{context.flags, graph}, true);
    }
  }
  if (!storing && Curve.GetPointCount() <= 1) ResetCurve();
  Analysis.Analyzer.StoreModuleSettings(ZStoreContext{context.flags, ZModuleStorePart(context, emptyAnalyzer)});
  Analysis.Store(ZStoreContext{context.flags, ZModuleStorePart(context, emptyAnalysis)});
  ZXMLItem& item = *context.item;
  const ZXMLKey smoothKey("EQOnSmoothness");
  const ZXMLKey collapsedKey("CollapsedAutoEqPanel");
  if (storing) {
    if (EQOnSmoothness) item.SetAttribute(smoothKey, ZVariant(true));
    if (AnalysisPanelCollapsed == 0) item.SetAttribute(collapsedKey, ZVariant(int8_t{0}));
  } else {
    EQOnSmoothness = item.HasAttribute(smoothKey) && item.GetAttribute().GetBool();
    AnalysisPanelCollapsed =
        item.HasAttribute(collapsedKey) ? (item.GetAttribute().GetBool() ? 1 : 0) : 1;
    RequestReset();
  }
}
