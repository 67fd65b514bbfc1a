#include "modules/equalizer/ZAutoEqAnalysis.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "core/ZException.h"
#include "core/ZModule.h"
#include "core/ZPath.h"
#include "dsp/curves/ZEnvelopeCurve.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modules/bases/ZModulePattern.h"
#include "modules/equalizer/ZAutoEqAdaption.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

// 20·log10(1e-10): the floor of a spectrum taken relative to its highest value.
constexpr float kAnalysisSpectrumFloor = -200.0f;

const char* const kAnalysisNothingCaptured =
    "No audio was analysed. Play audio through the module while the analysis runs.";

// A spectrum in dB relative to its highest value.
ZAutoEqAnalysis::Curve AnalysisRelativeSpectrum(const ZAutoEqAnalysis::Curve& spectrum) {
  ZAutoEqAnalysis::Curve relative = spectrum;
  const float top = *std::max_element(spectrum.begin(), spectrum.end());
  for (float& v : relative) v = std::max(v - top, kAnalysisSpectrumFloor);
  return relative;
}

constexpr double kAnalysisLog20Hz = 1.3010299956639813;
constexpr double kAnalysisLog20kHz = 4.301029995663981;

const char* const kSmoothnessHelp =
    "<name>Smoothness</name> makes the analyzer smooth out the curve, so it contains less bumping "
    "up and down. It approximates the energy in each frequency and the resulting graph should be "
    "easier to understand. Also the smoothness affects the automatic equalization. Usually higher "
    "value provides more natural results, however you should verify using your ears.";
const char* const kAveragingHelp =
    "<name>Averaging</name> makes the analyser show mean values over a specified period of time, "
    "which makes the values \"jump up and down\" less and displays a more user-friendly value, "
    "which, of course, is not so accurate in the time-domain.";

void SetImmediate(ZParameter& parameter) {
  parameter.SetFlagsA(static_cast<uint8_t>(parameter.GetFlagsA() | ZParameterBase::kImmediate));
}

// A defined flag and its curve: the flag always written, the curve only while defined.
void StoreAnalysisCurve(const ZStoreContext& context, const char* flagKey, const char* curveKey,
                        bool& defined, float* curve) {
  const ZXMLKey key(flagKey);
  const ZString name = ZString::FromCString(curveKey);
  if (context.IsStoring()) {
    context.item->SetAttribute(key, ZVariant(static_cast<int8_t>(defined ? 1 : 0)));
    if (defined) StoreSpectrumCurve(curve, ZStoreContext{context.flags, context.item->GetOrAddSubItem(name)});
    return;
  }
  if (context.item->HasAttribute(key)) defined = context.item->GetAttribute().GetBool();
  if (!defined) return;
  if (ZXMLItem* item = context.item->FindSubItem(name)) StoreSpectrumCurve(curve, ZStoreContext{context.flags, item});
}

// A value under its key "value" in a sub-item; a load leaves the document as it was.
void StoreAnalysisValue(const ZStoreContext& context, const char* name, ZValue& value) {
  const ZString key = ZString::FromCString(name);
  if (context.IsStoring()) {
    ZXMLItem* item = context.item->GetOrAddSubItem(key);
    value.Serialize(ZStoreContext{context.flags, item});
    // Nothing written (the value at its default): no empty element stays behind.
    if (item->Attributes().Count() == 0 && item->SubItemCount() == 0)
      context.item->RemoveSubItem(item, false);
    return;
  }
  if (ZXMLItem* item = context.item->FindSubItem(key)) {
    value.Serialize(ZStoreContext{context.flags, item});
  } else {
    value.ResetToDefault();
  }
}

}  // namespace

ZAutoEqAnalysis::ZAutoEqAnalysis()
    : Averaging(ZValueRef<double>::Own(0.3), 0.0, 5.0),
      Smoothness(ZValueRef<double>::Own(0.05), 0.0, 0.2),
      AdaptionFrequencyMin(ZValueRef<double>::Own(20.0), 20.0, 20000.0),
      AdaptionFrequencyMax(ZValueRef<double>::Own(20000.0), 20.0, 20000.0),
      SpaceInMixLimit(ZValueRef<double>::Own(-40.0), -100.0, 0.0) {
  // Read-outs smooth only as far as the module's own parameter asks.
  Analyzer.Smoothness = 0.0;
  AdaptionFrequencyMin.SetKey(ZString("value"));
  AdaptionFrequencyMax.SetKey(ZString("value"));
  SpaceInMixLimit.SetKey(ZString("value"));
  SpaceInMixLimit.SetIncrements(0.025, 0.25);
  AutoEqEnvelope.SetLine(0.0, 1.0);
}

ZAutoEqAnalysis::~ZAutoEqAnalysis() = default;

void ZAutoEqAnalysis::Setup(ZAudioPlugin* owner, bool defaultTarget) {
  Owner = owner;
  SpaceInMixLimit.SetFormat(ZString("{+0.2} dB"));
  Analyzer.SourceOptions = static_cast<uint8_t>((Analyzer.SourceOptions & 0xC9) | 0x26);
  Analyzer.Source = 3;
  Analyzer.Alpha = Analyzer.AlphaDefault = 0.4f;
  if (defaultTarget) {
    TargetEnvelope.MinX = kAnalysisLog20Hz;
    TargetEnvelope.MaxX = kAnalysisLog20kHz;
    TargetEnvelope.MinY = -80.0;
    TargetEnvelope.MaxY = 0.0;
    // -20 dB at 20 Hz, 0 dB from 100 Hz to 1 kHz, -40 dB at 20 kHz; already in x order.
    TargetEnvelope.SetLine(-20.0, -40.0);
    std::unique_ptr<ZControlPoint> last = TargetEnvelope.RemovePoint(1, false);
    TargetEnvelope.AppendPoint(std::make_unique<ZControlPoint>(2.0, 0.0, 0.0));
    TargetEnvelope.AppendPoint(std::make_unique<ZControlPoint>(3.0, 0.0, 0.0));
    TargetEnvelope.AppendPoint(std::move(last));
    TargetEnvelope.RefreshCachedPoints();
    TargetEnvelope.BumpRevision();
  }
  ComparisonFileTypes.Add(ZString("Ideal analysis files"), ZString("ZAutoEqComparison"));
  ComparisonFolder = CombinePath(ZModule::GetDataPath_User(ZString(), false), ZString("Comparisons"));
  Analyzer.AddAccumulator(&Accumulator, 1);
}

void ZAutoEqAnalysis::CreateSmoothnessParameter() {
  ZSetupModuleNumber(Smoothness, Owner, 0.0, 0.2, 0.05, ZString("Smoothness"), ZString("smooth"),
                     ZString::FromCString(kSmoothnessHelp));
  SetImmediate(Smoothness);
  Smoothness.OnChangePosted.AddListener(this, &ZAutoEqAnalysis::OnSmoothnessChanged);
  Analyzer.SmoothnessOption = 1;
}

void ZAutoEqAnalysis::CreateAveragingParameter() {
  ZSetupModuleNumber(Averaging, Owner, 0.0, 5.0, 0.3, ZString("Average length"),
                     ZString("average"), ZString::FromCString(kAveragingHelp));
  ZSetParameterShortName(Averaging, "Averaging");
  SetImmediate(Averaging);
  Averaging.OnChangePosted.AddListener(this, &ZAutoEqAnalysis::OnAveragingChanged);
}

void ZAutoEqAnalysis::OnSmoothnessChanged(ZParameterEvent* /*event*/) {
  if (Owner != nullptr) SetSampleRate(Owner->GetSampleRate(), false);
}

void ZAutoEqAnalysis::OnAveragingChanged(ZParameterEvent* /*event*/) {
  if (Owner != nullptr) SetSampleRate(Owner->GetSampleRate(), true);
}

void ZAutoEqAnalysis::SetupAnalyzer(ZLockable* lock, double sampleRate) {
  Analyzer.Lock = lock;
  Analyzer.Setup(sampleRate, true);
  SetSampleRate(sampleRate, true);
}

bool ZAutoEqAnalysis::SetSampleRate(double sampleRate, bool reset, bool wait) {
  SampleRate = sampleRate;
  if (!(sampleRate > 0.0)) return true;
  // Guards on the stack: the audio thread's re-setup comes through here and must not allocate.
  std::optional<ZTryLockGuard> tried;
  std::optional<ZLockGuard> held;
  if (ZLockable* lock = Analyzer.Lock.load(std::memory_order_acquire); lock != nullptr) {
    if (!wait) {
      tried.emplace(*lock, true);
      if (!tried->Held()) return false;
    } else {
      held.emplace(*lock, true, true);
    }
  }
  // A parameter that was never registered keeps the analyser's own setting.
  if (Averaging.GetOwner() != nullptr) Analyzer.AverageLength = Averaging.GetValue().Get();
  if (Smoothness.GetOwner() != nullptr) Analyzer.Smoothness = Smoothness.GetValue().Get();
  Analyzer.SetupCapture(sampleRate, reset);
  return true;
}

void ZAutoEqAnalysis::ShapeCurve(float* curve, double fill) {
  const double fMin = AdaptionFrequencyMin.Get() - 1e-10;
  const double fMax = AdaptionFrequencyMax.Get();
  int32_t lo = kPoints - 1;
  for (int32_t i = 0; i < kPoints - 1; ++i) {
    if (ZAutoEqAdaption::GridFrequency(i) >= fMin) {
      lo = i;
      break;
    }
  }
  int32_t hi = 0;
  for (int32_t i = kPoints - 1; i >= 1; --i) {
    if (ZAutoEqAdaption::GridFrequency(i) - 1e-10 <= fMax) {
      hi = i;
      break;
    }
  }
  if (fill == kHoldEdges) {
    std::fill(curve, curve + lo, curve[lo]);
    std::fill(curve + hi, curve + kPoints, curve[hi]);
  } else {
    const auto value = static_cast<float>(fill);
    std::fill(curve, curve + lo, value);
    std::fill(curve + hi, curve + kPoints, value);
  }
  if (NeverAmplify) {
    const float top = *std::max_element(curve, curve + kPoints);
    for (int32_t i = 0; i < kPoints; ++i) curve[i] -= top;
  }
  // A range of one point or none has no spread for the envelope to shape.
  if (hi <= lo) return;
  const auto [mnIt, mxIt] = std::minmax_element(curve + lo, curve + hi);
  const double mn = *mnIt;
  const double mx = *mxIt;
  if (!(mx > mn)) return;
  ZEnvelopeCurve shape;
  shape.Build(AutoEqEnvelope, false, true);
  const double a = std::max(std::fabs(mn), std::fabs(mx));
  for (int32_t t = lo; t <= hi; ++t) {
    const double y = shape.Evaluate(std::fabs(curve[t]) / a);
    curve[t] = static_cast<float>(curve[t] >= 0.0f ? a * y : -a * y);
  }
}

void ZAutoEqAnalysis::StartCapture(bool target, bool fromSideChain) {
  Accumulator.Reset();
  CapturingTarget = target;
  CaptureFromSideChain.store(fromSideChain, std::memory_order_relaxed);
  {
    const std::lock_guard<std::mutex> curves(CurvesLock);
    (target ? TargetDefined : SourceDefined) = false;
  }
  Capturing.store(true, std::memory_order_release);
  UpdateBandPartFlags();
}

void ZAutoEqAnalysis::StopCapture() {
  if (!Capturing.exchange(false, std::memory_order_acq_rel)) return;
  {
    const std::lock_guard<std::mutex> curves(CurvesLock);
    Curve& curve = CapturingTarget ? Target : Source;
    const bool read = Accumulator.ReadCurve(curve.data(), Analyzer.Smoothness);
    (CapturingTarget ? TargetDefined : SourceDefined) = read;
  }
  CapturingTarget = false;
  CaptureFromSideChain.store(false, std::memory_order_relaxed);
  UpdateBandPartFlags();
  SetSampleRate(SampleRate, false);
}

void ZAutoEqAnalysis::AnalyseSource(bool on, bool fromSideChain) {
  if (!on) {
    EndCapture();
    return;
  }
  Status = ZString();
  StartCapture(true, fromSideChain);
}

void ZAutoEqAnalysis::AnalyseTarget(bool on) {
  if (!on) {
    EndCapture();
    return;
  }
  Status = ZString();
  StartCapture(false, false);
}

void ZAutoEqAnalysis::EndCapture() {
  if (!Capturing.load(std::memory_order_acquire)) return;
  const bool target = CapturingTarget;
  StopCapture();
  // A capture that heard no audio defines nothing: a later equalisation must not fit a stale
  // spectrum.
  if (!(target ? TargetDefined : SourceDefined))
    Status = ZString::FromCString(kAnalysisNothingCaptured);
}

ZAutoEqAnalysis::Curve ZAutoEqAnalysis::Correction() const {
  const Curve want = AnalysisRelativeSpectrum(Target);
  const Curve have = AnalysisRelativeSpectrum(Source);
  Curve correction;
  for (size_t i = 0; i < correction.size(); ++i) correction[i] = want[i] - have[i];
  return correction;
}

bool ZAutoEqAnalysis::Equalize() {
  if (!SourceDefined || !TargetDefined) return false;
  Curve correction = Correction();
  float largest = 0.0f;
  for (const float v : correction) largest = std::max(largest, std::fabs(v));
  if (!(largest >= kSmallestCorrection)) return false;
  try {
    ApplyAdaption(correction.data());
  } catch (const ZException& e) {
    Status = e.GetMessage();
    return false;
  }
  Status = ZString();
  FireAdaptionApplied();
  SetSampleRate(SampleRate, false);
  return true;
}

void ZAutoEqAnalysis::Store(const ZStoreContext& context) {
  static const ZXMLKey kNeverAmplify("NeverAmplify");
  {
    const std::lock_guard<std::mutex> curves(CurvesLock);
    StoreAnalysisCurve(context, "SourceAnalysisDefined", "SourceAnalysis", SourceDefined,
                       Source.data());
    StoreAnalysisCurve(context, "TargetAnalysisDefined", "TargetAnalysis", TargetDefined,
                       Target.data());
  }
  detail::StoreSettingFlag(context, kNeverAmplify, NeverAmplify, false);
  StoreAnalysisValue(context, "AdaptionFrequencyMin", AdaptionFrequencyMin);
  AdaptionFrequencyMin.Clamp();
  StoreAnalysisValue(context, "AdaptionFrequencyMax", AdaptionFrequencyMax);
  AdaptionFrequencyMax.Clamp();
  StoreAnalysisValue(context, "SpaceInMixLimit", SpaceInMixLimit);
  const ZString envelopeKey("AutoEqEnvelope");
  if (context.IsStoring()) {
    AutoEqEnvelope.Store(ZStoreContext{context.flags, context.item->GetOrAddSubItem(envelopeKey)},
                         false);
  } else if (ZXMLItem* item = context.item->FindSubItem(envelopeKey)) {
    AutoEqEnvelope.Store(ZStoreContext{context.flags, item}, true);
  }
  if (AutoEqEnvelope.GetPointCount() == 0) AutoEqEnvelope.SetLine(0.0, 1.0);
  const ZString targetKey("TargetAnalysisEnvelope");
  if (context.IsStoring()) {
    TargetEnvelope.Store(ZStoreContext{context.flags, context.item->GetOrAddSubItem(targetKey)},
                         false);
  } else if (ZXMLItem* item = context.item->FindSubItem(targetKey)) {
    TargetEnvelope.Store(ZStoreContext{context.flags, item}, true);
  }
  if (!context.IsStoring()) SetSampleRate(SampleRate, true);
}

void ZAutoEqAnalysis::FireAdaptionApplied() {
  ZAdaptionApplied payload{nullptr, this};
  AdaptionApplied.ExecuteImmediately(&payload);
}
