#include "modules/dynamics/ZDynamics.h"

#include <algorithm>
#include <cmath>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "core/ZValueTexts.h"
#include "dsp/dynamics/ZTransferCurveBuilder.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modules/bases/ZModulePattern.h"
#include "modules/dynamics/ZDynamicsChannelStorage.h"
#include "modules/dynamics/ZDynamicsSignals.h"
#include "plugin/audioplugin/ZStoreAttributes.h"

namespace {

constexpr double kDynamicsLn10Over20 = 0.11512925464970228;
constexpr const char* kDynamicsModeNames[] = {"Linear", "Squared", "Logarithmic"};

double DynamicsGainFactor(double decibels) { return std::exp(decibels * kDynamicsLn10Over20); }

// Stage thresholds are at most full scale, where the curve ends.
constexpr double kDynamicsHighestDb = 0.0;
// Curve room beyond the stages' needs, so that a drawn shape of this many points applies in the
// block that changed it.
constexpr int32_t kDynamicsShapeRoom = 64;

// The ratio a raw "Ratio" value v stands for: infinite at 20, v from 1 up, 1 / (2 - v) below.
double DynamicsStageRatio(double v) {
  if (std::fabs(v - 20.0) < 1e-10) return 1.7e308;
  if (v + 1e-10 >= 1.0) return v;
  return 1.0 / (2.0 - v);
}

void DynamicsSquarePoints(ZEnvelope& curve) {
  for (int32_t i = 0; i < curve.GetPointCount(); ++i) {
    ZControlPoint& point = curve.GetPoint(i);
    point.x *= point.x;
    point.y *= point.y;
  }
}

}  // namespace

ZDynamics::Stage::Stage()
    : Threshold(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      Ratio(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      KneeSize(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Range(ZValueRef<double>::Own(0.0), 0.0, 1.0) {}

ZDynamics::ZDynamics(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      InputGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      OutputGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      TempGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      DryWet(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Mode(ZValueRef<int32_t>::Own(0), 3, kDynamicsModeNames),
      LinkChannels(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Maximize(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Attack(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Release(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      ReleaseMode(ZValueRef<int32_t>::Own(0), 6, ZDetectorSettings::ReleaseTimeModeNames().data()),
      AutoSpeed(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      PeakHold(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      RMSLength(ZValueRef<double>::Own(0.0)),
      LookAhead(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      SideChainMinimal(ZValueRef<double>::Own(20.0), 20.0, 20000.0),
      SideChainMaximal(ZValueRef<double>::Own(20.0), 20.0, 20000.0),
      SideChainResonance(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      SideChainGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      GateThreshold(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      GateSize(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      GateKnee(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      GateBottom(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      Processor(this) {
  for (ZDecibelParameter* gain : {&InputGain, &OutputGain, &TempGain, &GateSize, &SideChainGain})
    gain->GetValue().SetOrigin(0.5);
  for (ZPercentParameter* percent :
       {&DryWet, &LinkChannels, &Maximize, &SideChainResonance, &GateKnee})
    percent->GetValue().SetIncrements(0.00025, 0.0025);
  for (Stage& stage : Stages) {
    stage.KneeSize.GetValue().SetIncrements(0.00025, 0.0025);
    stage.Ratio.GetValue().SetOrigin(1.0);
    stage.Range.GetValue().SetOrigin(0.5);
  }
  const int32_t stagePoints = ZTransferCurveWork::MostPoints(kStageCount, kDynamicsHighestDb);
  curveWork_.Reserve(kStageCount, kDynamicsHighestDb);
  displayCurve_.ReservePoints(stagePoints);
  ReserveCurves(std::max(stagePoints, kDynamicsShapeRoom));

  SetNames(ZString("ZDynamics"), ZString("Dynamics"));
  LFOCount = 4;
  HighIdLFOIndex = 0;
  FullMultiParameterCount = 64;
  // The side chain is the second input bus; a band of the multiband dynamics drops it once its
  // parent is known (CreateParameters).
  SetBusConfiguration(GetChannelStride(), 2, GetOutputBusCount());
}

ZDynamics::~ZDynamics() { growth_.Disarm(); }

std::unique_ptr<ZAudioPlugin> ZDynamics::CreateDynamics(const ZPluginCreationContext& context) {
  return ZCreateModule<ZDynamics>(context);
}

std::unique_ptr<ZAudioPlugin> ZDynamics::CreateDynamicsEx(const ZPluginCreationContext& context) {
  return std::make_unique<ZDynamics>(context);
}

int32_t ZDynamics::GetLatency() const {
  return Processor.StaticGainOnly ? 0 : Processor.LookAheadDelay;
}

int32_t ZDynamics::GetLatencyCeiling() const {
  // Once set up, no more than the look-ahead lines have room for.
  const int32_t top = DetectorTimes(GetProcessingSampleRate(), true).Delay;
  return LatencyInForceFor(channelPointers_.empty() ? top : std::min(top, room_.GetRoom().Delay));
}

ZFollowerTimes ZDynamics::DetectorTimes(double rate, bool top) const {
  return ZFollowerTimesOf(RMSLength, PeakHold, LookAhead, rate, top);
}

void ZDynamics::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  const double rate = GetProcessingSampleRate();
  Processor.PrepareSideChain(rate);
  const auto count = static_cast<size_t>(std::max(ProcessChannelCount, 0));
  channels_.resize(count);
  channelPointers_.assign(count, nullptr);
  for (size_t i = 0; i < count; ++i) {
    if (channels_[i] == nullptr) channels_[i] = std::make_unique<ZDynamicsChannel>();
    channelPointers_[i] = channels_[i].get();
  }
  // The windows and look-ahead lines for everything the parameter ranges can ask, so that
  // re-setups find it reserved, as far as the instance's budget holds it.
  ZDynamicsChannelStorage storage(channelPointers_);
  room_.Setup(*this, {&RMSLength, &PeakHold, &LookAhead}, DetectorTimes(rate, true),
              DetectorTimes(rate, false), rate, storage);
  for (ZDynamicsChannel* pointer : channelPointers_) {
    ZDynamicsChannel& channel = *pointer;
    ZReserveDynamicsTraces(channel);
    ZEnvelopeFollower::ReserveCopies(channel, GetMaxProcessLength());
    Processor.ResetChannel(channel);
  }
  Processor.Reserve(static_cast<int32_t>(count), GetMaxProcessLength(), channelPointers_.data());
  Processor.KeepEnvelope = true;
  Processor.KeepGain = true;
  Processor.OwnerLock = &GetAutomationLock();
  growth_.Arm();
}

void ZDynamics::ReserveCurves(int32_t points) {
  settings_.TransferCurve.ReservePoints(points);
  settings_.SecondCurve.ReservePoints(points);
  Processor.ReserveCurves(points);
  curveRoom_ = std::max(curveRoom_, points);
}

bool ZDynamics::AdmitCustomShape() {
  const int32_t points = CustomShape.GetPointCount();
  if (points <= curveRoom_) return true;
  if (!ZAudioThreadScope::Active()) {
    ReserveCurves(points);
    return true;
  }
  growth_.Request();
  return false;
}

void ZDynamics::ResetProcessing() {
  const double rate = GetProcessingSampleRate();
  UpdateSettings(rate, rate);
  if (GetInputBusCount() >= 2)
    InputBusesInUse.store(Processor.SideChainSecondaryChannel ? 2 : 1, std::memory_order_relaxed);
  RefreshEditorValues();
}

void ZDynamics::ClearChannelStates() {
  for (ZDynamicsChannel* channel : channelPointers_) {
    channel->Reset();
    Processor.SideChain.ResetChannel(channel->SideChainState);
    channel->LookAheadLine.SetLength(0);
    channel->LookAheadLine.Clear();
  }
}

void ZDynamics::UpdateSettings(double rate, double latencyRate) {
  // An edit of the shape holds its lock: a block then keeps the last settings and leaves the
  // re-setup to a later block.
  const ZWaitOrTryLockGuard shape(EnabledCustomShape ? CustomShape.GetLock() : nullptr,
                                  !ZAudioThreadScope::Active(), false);
  if (!shape.Held()) {
    RequestReset();
    return;
  }
  // The processor keeps its last settings whole until the room has grown.
  if (EnabledCustomShape && !AdmitCustomShape()) return;
  ZFollowerSettings& s = settings_;
  s.SampleRate = rate;
  s.SetDefaults();
  s.Mix = s.InputGain = s.OutputGain = s.GainScale = 1.0;
  s.AutoGain = 0.0;
  s.Invert = false;
  s.CurveDomain = kCurveSquared;
  s.UseSecondCurve = false;
  // The follower left the last re-setup's curves in its domain's ranges; the display and the
  // custom shape take these ranges along.
  for (ZEnvelope* curve : {&s.TransferCurve, &s.SecondCurve}) {
    curve->RemoveAllPoints();
    curve->MinX = curve->MinY = 0.0;
    curve->MaxX = curve->MaxY = 1.0;
  }

  double temp = TempGain.GetProcessing();
  s.InputGain = DynamicsGainFactor(InputGain.GetProcessing() + temp);
  if (Stages[0].Panel.IsOn() && temp > 0.0)
    temp /= std::max(Stages[0].Ratio.GetProcessing(), 1.0);
  s.OutputGain = DynamicsGainFactor(OutputGain.GetProcessing() - temp);

  s.Attack = Attack.GetProcessing();
  s.Release = Release.GetProcessing();
  // The detector and the look-ahead take the times the room admits; the settings the
  // parameters' own.
  ZFollowerTimes times = DetectorTimes(rate, false);
  ZDynamicsChannelStorage storage(channelPointers_);
  if (!room_.Admit(times, storage)) growth_.Request();
  s.RMSLength = times.RMSLength;
  s.PeakHold = times.PeakHold;
  s.AttackMode = Shapes.AttackMode;
  s.ReleaseMode = Shapes.ReleaseMode;
  s.TrueHold = Shapes.TrueHold;
  s.Threshold = 0.3;
  s.Mix = DryWet.GetProcessing();
  s.UseSecondCurve = true;

  if (!IsActiveBySettings()) {
    Processor.StaticGainOnly = true;
    ClearChannelStates();
    if (BeginDisplay()) {
      displayCurve_.SetLine(0.0, 1.0);
      displayMaximize_ = 0.0;
      displayPending_.store(true, std::memory_order_release);
    }
  } else {
    Processor.StaticGainOnly = false;
    if (EnabledCustomShape)
      BuildCustomCurve();
    else
      BuildParameterCurve();
    s.CurveDomain = std::clamp(Mode.GetValue().GetIndex(), 0, 2);
    UpdateSideChain();
  }

  const double link = LinkChannels.GetProcessing();
  const bool wasFull = std::fabs(Processor.LinkChannels - 1.0) < 1e-10;
  Processor.LinkChannels = link;
  if ((std::fabs(link - 1.0) < 1e-10) != wasFull)
    Processor.SyncChannels(GetChannelStateCount(), channelPointers_.data());
  s.ReleaseTimeMode = ReleaseMode.GetValue().GetIndex();
  s.AutoReleaseSpeed = AutoSpeed.GetProcessing();
  Processor.LookAheadDelay = std::min(LookAheadSamples(latencyRate), times.Delay);

  Processor.Configure(s);
  for (ZDynamicsChannel* channel : channelPointers_) Processor.AttachChannel(*channel);
}

void ZDynamics::BuildCustomCurve() {
  ZFollowerSettings& s = settings_;
  // The drawn points whole, segment types and curvatures included: squared here and back to
  // square roots in the follower, each segment keeps the shape drawn on the graph's axes.
  s.TransferCurve.CopyPointsFrom(CustomShape);
  DynamicsSquarePoints(s.TransferCurve);
  for (int32_t i = 0; i < s.TransferCurve.GetPointCount(); ++i) {
    if (s.TransferCurve.GetPoint(i).y > 1e-10) {
      s.Threshold = s.TransferCurve.GetPoint(i).x;
      break;
    }
  }
  s.SecondCurve.CopyPointsFrom(s.TransferCurve);
}

double ZDynamics::BuildStageCurve(ZEnvelope& curve, ZTransferCurveWork* work) const {
  ZCurveStage stages[kStageCount];
  int32_t count = 0;
  for (int32_t k = 0; k < kStageCount; ++k) {
    const Stage& stage = Stages[static_cast<size_t>(k)];
    if (!stage.Panel.IsOn()) continue;
    const double v = stage.Threshold.GetProcessing();
    ZCurveStage& record = stages[count++];
    record.Threshold = v * v;
    record.Ratio = DynamicsStageRatio(stage.Ratio.GetProcessing());
    record.Knee = std::fabs(record.Threshold - 1.0) >= 1e-10 ? stage.KneeSize.GetProcessing() : 0.0;
    record.Range = stage.Range.GetProcessing();
    record.AboveThreshold = Expander[static_cast<size_t>(k)] ? 0 : 1;
  }
  ZCurveGate gate;
  if (Gate.IsOn()) {
    const double level = GateThreshold.GetProcessing();
    const double bottom = GateBottom.GetProcessing();
    gate.Level = level * level;
    gate.Curvature = GateKnee.GetProcessing();
    gate.Width = GateSize.GetProcessing();
    gate.FloorLevel = bottom * bottom;
  }
  const ZCurveGate* gated = Gate.IsOn() ? &gate : nullptr;
  return work != nullptr
             ? BuildTransferCurve(stages, count, gated, curve, 0.0, DoNotLimitAbove0dB, *work)
             : BuildTransferCurve(stages, count, gated, curve, 0.0, DoNotLimitAbove0dB);
}

void ZDynamics::BuildParameterCurve() {
  ZFollowerSettings& s = settings_;
  const double lowest = BuildStageCurve(s.TransferCurve, &curveWork_);
  if (lowest <= 1.0) s.Threshold = lowest;
  s.SecondCurve.CopyPointsFrom(s.TransferCurve);
  s.AutoGain = Maximize.GetProcessing();
  s.Invert = Invert.IsOn();

  // The display: square roots of both coordinates; the make-up scaling is the GUI thread's.
  if (!BeginDisplay()) return;
  DisplayPoints(displayCurve_, s.TransferCurve);
  displayMaximize_ = s.AutoGain;
  displayPending_.store(true, std::memory_order_release);
}

bool ZDynamics::BeginDisplay() {
  if (!displayPending_.load(std::memory_order_acquire)) return true;
  // The GUI thread has not taken the last curve yet: it asks for a new one when it does.
  displayStale_.store(true, std::memory_order_relaxed);
  return false;
}

bool ZDynamics::IsActiveBySettings() const {
  return Gate.IsOn() || Stages[0].Panel.IsOn() || Stages[1].Panel.IsOn() || EnabledCustomShape;
}

// Without the side-chain panel (a band of the multiband dynamics) the switch stays off.
bool ZDynamics::SideChainBySettings() const { return sideChainPanel_ && SideChain.IsOn(); }

bool ZDynamics::SecondaryChannelBySettings() const {
  return SideChainBySettings() && GetInputBusCount() >= 2 && UseSecondaryChannel.IsOn();
}

int32_t ZDynamics::LookAheadSamples(double rate) const {
  return static_cast<int32_t>(std::lround(rate * LookAhead.GetProcessing()));
}

ZDynamicsStoredSetup ZDynamics::StoredSetup() const {
  ZDynamicsStoredSetup setup{
      LinkChannels.GetProcessing(), Processor.SideChainSecondaryChannel,
      LookAheadSamples(GetProcessingSampleRate()), Processor.SideChain.Enabled};
  // An idle re-setup leaves the side chain as it was.
  if (IsActiveBySettings()) {
    setup.SideChainEnabled = SideChainBySettings();
    setup.SideChainSecondaryChannel = SecondaryChannelBySettings();
  }
  return setup;
}

void ZDynamics::UpdateSideChain() {
  ZSideChainSettings& side = Processor.SideChain;
  side.Enabled = SideChainBySettings();
  Processor.SideChainSecondaryChannel = SecondaryChannelBySettings();
  if (side.Enabled) {
    side.MinFrequency = SideChainMinimal.GetProcessing();
    side.MaxFrequency = SideChainMaximal.GetProcessing();
    const double r = SideChainResonance.GetProcessing();
    side.Resonance = 10.0 * r * r * r + 0.1;
    if (GetInputBusCount() >= 2) {
      side.Gain = DynamicsGainFactor(SideChainGain.GetProcessing());
      return;
    }
  }
  side.Gain = 1.0;
}

void ZDynamics::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  const int32_t channels = std::min(ProcessChannelCount, GetChannelStateCount());
  if (channels <= 0 || count <= 0) return;
  const float* const* side = GetInputBusCount() >= 2 ? inputs + GetChannelStride() : inputs;
  Processor.Process(inputs, outputs, side, count, channels, channelPointers_.data(), false);
  ZSendDynamicsSignals(*this, Processor, channelPointers_.data(), count, channels);
}

void ZDynamics::AdvanceWhileAsleep(int32_t samples) {
  const int32_t channels = std::min(ProcessChannelCount, GetChannelStateCount());
  Processor.ProcessSilence(samples, channels, channelPointers_.data());
}

bool ZDynamics::CanSleep() {
  return Processor.IsSettled(std::min(ProcessChannelCount, GetChannelStateCount()),
                             channelPointers_.data());
}

void ZDynamics::ProcessUpdate() {
  ZAudioPlugin::ProcessUpdate();
  if (!displayPending_.load(std::memory_order_acquire)) return;
  // While the custom shape is on, the envelope is the user's shape and shows nothing else.
  if (!EnabledCustomShape) {
    const ZLockGuard guard = ZLockGuard::FromPointer(CustomShape.GetLock(), true, true);
    ShowCurve(CustomShape, displayCurve_, displayMaximize_);
  }
  displayPending_.store(false, std::memory_order_release);
  if (displayStale_.exchange(false, std::memory_order_relaxed)) RequestReset();
}

void ZDynamics::DisplayPoints(ZEnvelope& display, const ZEnvelope& curve) {
  display.CopyPointsFrom(curve);
  for (int32_t i = 0; i < display.GetPointCount(); ++i) {
    ZControlPoint& point = display.GetPoint(i);
    point.x = std::sqrt(std::max(point.x, 0.0));
    point.y = std::sqrt(std::max(point.y, 0.0));
  }
}

void ZDynamics::ShowCurve(ZEnvelope& shape, const ZEnvelope& display, double maximize) {
  shape.CopyPointsFrom(display);
  shape.RefreshCachedPoints();
  if (maximize > 1e-8) {
    const double w = shape.ValueAt(1.0);
    shape.ScaleY(maximize / std::max(w, 1e-5) + (1.0 - maximize), false);
    shape.BumpRevision();
  }
}

void ZDynamics::StoreShownCurve(const ZStoreContext& graph) {
  // The caller holds the shape's lock.
  ZEnvelope shown(CustomShape);
  ZEnvelope display;
  if (IsActiveBySettings()) {
    ZEnvelope curve;
    BuildStageCurve(curve, nullptr);
    DisplayPoints(display, curve);
    ShowCurve(shown, display, Maximize.GetProcessing());
  } else {
    display.SetLine(0.0, 1.0);
    ShowCurve(shown, display, 0.0);
  }
  shown.Store(graph, true);
}

void ZDynamics::ResetCustomShape() {
  const ZLockGuard guard = ZLockGuard::FromPointer(CustomShape.GetLock(), true, true);
  CustomShape.RemoveAllPoints();
  CustomShape.BumpRevision();
  CustomShape.SetLine(0.0, 1.0);
}

ZString ZDynamics::FormatCustomShapePoint(double x, double y) {
  ZString text("In : ");
  text.Append(FormatGainDb(x * x));
  text.Append(ZString("\nOut : "));
  text.Append(FormatGainDb(y * y));
  return text;
}

void ZDynamics::OnCustomShapeChanged(ZEnvelopeChange* /*change*/) { RequestReset(); }

void ZDynamics::OnLookAheadChanged(ZParameterEvent* /*event*/) {
  ZPluginEvent payload{nullptr, this, reinterpret_cast<void*>(static_cast<intptr_t>(1))};
  LatencyChanged.ExecuteImmediately(&payload);
}

void ZDynamics::OnLatencySwitchChanged(ZParameterEvent* event) {
  if (LookAhead.GetProcessing() > 0.0) OnLookAheadChanged(event);
}

void ZDynamics::Store(ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  StoreSettings(context);
}

void ZDynamics::StoreModuleData(const ZStoreContext& context) {
  StoreSettings(context);
  if (!context.IsStoring() || context.item == nullptr || EnabledCustomShape) return;
  if (ZXMLItem* graph = context.item->FindSubItem(ZString("graph")))
    context.item->RemoveSubItem(graph, false);
}

void ZDynamics::StoreSettings(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  static const ZXMLKey kDoNotLimit("DoNotLimitAbove0dB"), kCustom("EnabledCustomShape"),
      kExpander1("Expander1"), kExpander2("Expander2");
  const bool storing = context.IsStoring();
  const ZString graphKey("graph");
  ZStoreContext graph = context;
  graph.item = storing ? context.item->GetOrAddSubItem(graphKey)
                       : context.item->FindSubItem(graphKey);
  if (graph.item != nullptr) {
    // The editor's tick rewrites the shown shape under its lock while a host stores or loads.
    const ZLockGuard guard = ZLockGuard::FromPointer(CustomShape.GetLock(), true, true);
    // Off, the shape shows the curve of the parameters: the one a store before the first block
    // or before the editor took the last display writes too.
    if (storing && !EnabledCustomShape)
      StoreShownCurve(graph);
    else
      CustomShape.Store(graph, true);
    if (!storing && CustomShape.GetPointCount() <= 1) ResetCustomShape();
  }
  detail::StoreFlag(context, kDoNotLimit, DoNotLimitAbove0dB, false);
  Shapes.StoreTrueHold(context);
  GraphViewRange.StoreSubItem(context, ZString("Zoom"));
  // A store before the first block writes what the parameters give, as one after it does.
  if (storing)
    Processor.StoreSideChain(context, false, StoredSetup());
  else
    Processor.StoreSideChain(context, false);
  // The offered band parameters show the loaded bands.
  if (!storing) SideChainEqParameters.BindToBands();
  const bool customBefore = EnabledCustomShape;
  detail::StoreFlag(context, kCustom, EnabledCustomShape, false);
  detail::StoreFlag(context, kExpander1, Expander[0], false);
  detail::StoreFlag(context, kExpander2, Expander[1], false);
  Shapes.StoreShapes(context, Processor);
  if (storing) return;
  RequestReset();
  if (EnabledCustomShape != customBefore) OnLatencySwitchChanged(nullptr);
}
