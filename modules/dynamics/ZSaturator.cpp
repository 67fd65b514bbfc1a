#include "modules/dynamics/ZSaturator.h"

#include <algorithm>
#include <cmath>

#include "dsp/dynamics/ZTransferCurveBuilder.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "modules/bases/ZModuleNameSwitches.h"
#include "modules/bases/ZModulePattern.h"
#include "plugin/parameters/ZParameterStore.h"

namespace {

constexpr double kSaturatorLn10Over20 = 0.11512925464970228;
// The input level at which the compander's transfer curve ends.
constexpr double kSaturatorCurveTopDb = 20.0;
constexpr const char* kSaturatorModes[] = {"Soft 1", "Soft 2",   "Soft 3",   "Soft 4",  "Clip 1",
                                           "Clip 2", "Clip 3",   "Folder 1", "Folder 2", "Disabled"};

double SaturatorFactor(double decibels) { return std::exp(decibels * kSaturatorLn10Over20); }

// A per-block linear ramp of value from its last applied copy; true when it moves.
bool SaturatorRamp(double current, double& last, int32_t count, double& start, double& step) {
  if (std::fabs(current - last) >= 1e-10) {
    start = last;
    step = (current - last) / count;
    last = current;
    return true;
  }
  start = current;
  step = 0.0;
  return false;
}

void SaturatorClamp(float* const* channels, int32_t count, int32_t n) {
  for (int32_t c = 0; c < n; ++c)
    for (int32_t i = 0; i < count; ++i) channels[c][i] = std::clamp(channels[c][i], -1.0f, 1.0f);
}

}  // namespace

ZSaturator::ZSaturator(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      Gain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      OutputGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      DryWet(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Threshold(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      EvenHarmonics(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      HarmonicsGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Harmonic{ZPercentParameter(ZValueRef<double>::Own(0.0), 0.0, 1.0),
               ZPercentParameter(ZValueRef<double>::Own(0.0), 0.0, 1.0),
               ZPercentParameter(ZValueRef<double>::Own(0.0), 0.0, 1.0),
               ZPercentParameter(ZValueRef<double>::Own(0.0), 0.0, 1.0)},
      CompanderDryWet(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      CompanderOutput(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      CompanderThreshold(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      CompanderRatio(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      CompanderAttack(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      CompanderRelease(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      mode_(MakeModeParameter(kModeDisabled + 1)) {
  for (ZDecibelParameter* gain : {&Gain, &OutputGain, &HarmonicsGain, &CompanderOutput})
    gain->GetValue().SetOrigin(0.5);
  for (ZPercentParameter& harmonic : Harmonic) harmonic.GetValue().SetOrigin(0.5);
  shaper_.SetType(ZWaveshaper::Soft1, 0.0, true, false);
  // The compander's threshold is at most full scale; its curve ends at +20 dB.
  const int32_t curvePoints = ZTransferCurveWork::MostPoints(1, kSaturatorCurveTopDb);
  companderWork_.Reserve(1, kSaturatorCurveTopDb);
  companderSettings_.TransferCurve.ReservePoints(curvePoints);
  compander_.ReserveCurves(curvePoints);

  SetNames(ZString("ZSaturator"), ZString("Distortion"));
  SetNameField(2, ZString("ZLimiter"));
  SetNameField(1, GetNameField(2));
  halfGain_ = ZCreationNameHalvesSaturatorGain(GetCreationName());
  MultiParameterCount = 0;
  FullMultiParameterCount = 0;
  SetPluginFlags(static_cast<uint8_t>(GetPluginFlags() | 0x20));
  OptionFlagsL |= kHasOutputCeiling;
}

ZSaturator::~ZSaturator() = default;

std::unique_ptr<ZSwitchParameter> ZSaturator::MakeModeParameter(int32_t count) {
  return std::make_unique<ZSwitchParameter>(ZValueRef<int32_t>::Own(0), count, kSaturatorModes);
}

std::unique_ptr<ZAudioPlugin> ZSaturator::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZSaturator>(context);
}

void ZSaturator::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  const auto count = static_cast<size_t>(std::max(ProcessChannelCount, 0));
  shaperStates_.assign(count, ZShaperAntialiasState{});
  companderChannels_.resize(count);
  for (auto& channel : companderChannels_) {
    if (channel == nullptr) channel = std::make_unique<ZDetectorChannel>();
    channel->Reset();
  }
  gainStride_ = kMaxPieceLength;
  gains_.Grow(static_cast<int32_t>(count) * gainStride_);
  // A set-up starts from the settings in force: the first block ramps from nothing, so how long
  // the host makes it changes no sample.
  lastDryWet_ = DryWet.GetProcessing();
  lastGain_ = Gain.GetProcessing();
  lastEven_ = EvenHarmonics.GetProcessing();
}

void ZSaturator::ResetProcessing() {
  const int32_t mode = Mode().GetValue().GetIndex();
  if (context_.saturationControls) saturationActive_ = mode < kModeDisabled;
  const bool flat = EvenHarmonics.GetProcessing() < 1e-5;
  const bool antialias = context_.limiter ? flat : flat && Antialiasing.IsOn();
  const double limit = Threshold.GetProcessing() * Threshold.GetProcessing();
  shaper_.SetType(mode, limit, true, antialias);
  displayType_.store(mode, std::memory_order_relaxed);
  displayLimit_.store(limit, std::memory_order_relaxed);
  companderActive_ = context_.compander && Compander.IsOn();
  if (companderActive_) ConfigureCompander();
  RefreshEditorValues();
}

void ZSaturator::ConfigureCompander() {
  ZFollowerSettings& s = companderSettings_;
  s.SampleRate = GetProcessingSampleRate();
  s.SetDefaults();
  s.Attack = CompanderAttack.GetProcessing();
  s.Release = CompanderRelease.GetProcessing();
  const double t = CompanderThreshold.GetProcessing();
  s.Threshold = t * t;
  s.Mix = CompanderDryWet.GetProcessing();
  s.InputGain = s.GainScale = 1.0;
  s.OutputGain = SaturatorFactor(CompanderOutput.GetProcessing());
  s.AutoGain = 0.0;
  s.Invert = false;
  s.CurveDomain = kCurveSquared;
  s.UseSecondCurve = false;
  s.TransferCurve.RemoveAllPoints();
  ZCurveStage stage;
  stage.Threshold = s.Threshold;
  stage.Ratio = CompanderRatio.GetProcessing();
  BuildTransferCurve(&stage, 1, nullptr, s.TransferCurve, kSaturatorCurveTopDb, false,
                     companderWork_);
  compander_.Configure(s);
  for (auto& channel : companderChannels_) compander_.AttachChannel(*channel);
}

void ZSaturator::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  const int32_t channels = std::min(ProcessChannelCount, static_cast<int32_t>(shaperStates_.size()));
  if (channels <= 0 || count <= 0) return;
  if (count > gainStride_) {
    // Longer than any piece the core hands over: passed through unprocessed.
    CopyChannels(inputs, outputs, count);
    return;
  }
  ProcessChain(inputs, outputs, count, channels);
  ApplyGainRamp(OutputGain, outputs, count, 1.0);
  if (context_.limiter) OutputCeiling = SaturatorFactor(OutputGain.GetProcessing());
}

void ZSaturator::ProcessChain(float** inputs, float** outputs, int32_t count, int32_t channels) {
  // 1. Ramps of the wet share and the drive.
  double mixStart = 1.0, mixStep = 0.0, driveStart = 1.0, driveStep = 0.0;
  bool mixRamp = SaturatorRamp(DryWet.GetProcessing(), lastDryWet_, count, mixStart, mixStep);
  if (context_.saturationControls) {
    double gainStart = 0.0, gainStep = 0.0;
    const double previous = lastGain_;
    if (SaturatorRamp(Gain.GetProcessing(), lastGain_, count, gainStart, gainStep)) {
      driveStart = SaturatorFactor(previous);
      driveStep = (SaturatorFactor(lastGain_) - driveStart) / count;
    } else {
      driveStart = SaturatorFactor(gainStart);
    }
  }
  // 2. Compander in.
  if (companderActive_)
    CompressIn(inputs, outputs, count, channels);
  else
    CopyChannels(inputs, outputs, count);
  // 3. The level the display marks.
  if (context_.levelDisplay &&
      (levelShown_.load(std::memory_order_relaxed) || HasEditorWindow())) {
    float peak = 0.0f;
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(outputs[c][i]));
    const double level = 0.19999999999999996 * smoothedLevel_.load(std::memory_order_relaxed) +
                         0.8 * driveStart * peak;
    smoothedLevel_.store(level, std::memory_order_relaxed);
  }
  // 4. Saturation; 5. the clip after it.
  if (context_.limiter || saturationActive_)
    Saturate(outputs, count, channels, driveStart, driveStep, mixStart, mixStep, mixRamp);
  if (!ClipAtEnd.IsOn() && ClipControlsAllow() &&
      (std::fabs(mixStart - 1.0) >= 1e-10 || EvenHarmonics.GetProcessing() > 1e-5))
    SaturatorClamp(outputs, count, channels);
  // 6. Harmonics; 7. compander out; 8. the clip at the end.
  if (context_.saturationControls && Harmonics.IsOn())
    ApplyHarmonics(outputs, count, channels, mixStart);
  if (companderActive_) CompressOut(outputs, count, channels);
  if (ClipAtEnd.IsOn() && ClipControlsAllow()) SaturatorClamp(outputs, count, channels);
}

void ZSaturator::CompressIn(float** inputs, float** outputs, int32_t count, int32_t channels) {
  for (int32_t c = 0; c < channels; ++c) {
    float* gain = gains_.Data() + static_cast<size_t>(c) * static_cast<size_t>(gainStride_);
    for (int32_t i = 0; i < count; ++i) gain[i] = inputs[c][i] * inputs[c][i];
    compander_.ProcessBlock(*companderChannels_[static_cast<size_t>(c)], gain, count);
    for (int32_t i = 0; i < count; ++i) {
      // A silent, denormal or undefined gain would make the division of step 7 infinite.
      if (!(gain[i] >= kCompanderGainFloor)) gain[i] = kCompanderGainFloor;
      outputs[c][i] = inputs[c][i] * gain[i];
    }
  }
}

void ZSaturator::CompressOut(float** outputs, int32_t count, int32_t channels) {
  for (int32_t c = 0; c < channels; ++c) {
    const float* gain = gains_.Data() + static_cast<size_t>(c) * static_cast<size_t>(gainStride_);
    for (int32_t i = 0; i < count; ++i) outputs[c][i] /= gain[i];
  }
}

void ZSaturator::Saturate(float** outputs, int32_t count, int32_t channels, double driveStart,
                          double driveStep, double mixStart, double mixStep, bool mixRamp) {
  double evenStart = 0.0, evenStep = 0.0;
  const bool evenMoved =
      SaturatorRamp(EvenHarmonics.GetProcessing(), lastEven_, count, evenStart, evenStep);
  mixRamp = mixRamp || evenMoved;
  const bool antialias = !evenMoved && lastEven_ < 1e-5 &&
                         (context_.limiter || (context_.saturationControls && Antialiasing.IsOn()));
  const double limit = Threshold.GetProcessing() * Threshold.GetProcessing();
  shaper_.SetType(Mode().GetValue().GetIndex(), limit, true, antialias);
  shaper_.Process(shaperStates_.data(), outputs, outputs, count, channels,
                  mixRamp || std::fabs(driveStep) > 0.0, mixStart, mixStep, driveStart,
                  driveStep, evenStart, evenStep);
}

void ZSaturator::ApplyHarmonics(float** outputs, int32_t count, int32_t channels, double wet) {
  harmonics_.InputGain = SaturatorFactor(HarmonicsGain.GetProcessing());
  harmonics_.H1 = 1.0;
  harmonics_.H2 = Harmonic[0].GetProcessing() * wet;
  harmonics_.H3 = Harmonic[1].GetProcessing() * wet;
  harmonics_.H4 = Harmonic[2].GetProcessing() * wet;
  harmonics_.H5 = Harmonic[3].GetProcessing() * wet;
  for (int32_t c = 0; c < channels; ++c) harmonics_.Process(outputs[c], count);
}

void ZSaturator::BuildTransferDisplay(float* values, int32_t columns) const {
  ZWaveshaper shaper;
  shaper.SetType(displayType_.load(std::memory_order_relaxed),
                 displayLimit_.load(std::memory_order_relaxed), true, false);
  shaper.mix = 1.0f;
  shaper.evenHarmonics = 0.0f;
  ZShaperAntialiasState state;
  for (int32_t i = 0; i < columns; ++i) {
    const float x = columns > 1 ? static_cast<float>(i) / static_cast<float>(columns - 1) : 0.0f;
    float y = x;
    shaper.ProcessRamped(&state, &x, &y, 1, 1.0, 0.0);
    values[i] = std::clamp(y, 0.0f, 1.0f);
  }
}

void ZSaturator::Store(ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  if (context.item == nullptr) return;
  const bool storing = context.IsStoring();
  if (!storing && context_.clipControls) {
    // Before "Clipping at the end" had a key of its own both switches read the shared "Clip".
    if (detail::FindAttribute(context, detail::AttributeKey(ClipAtEnd, context, false)) ==
        nullptr) {
      const ZVariant* shared =
          detail::FindAttribute(context, detail::AttributeKey(EnableClipping, context, false));
      if (shared != nullptr) ClipAtEnd.SetOn(shared->GetBool());
    }
  }
  if (!halfGain_) return;
  const ZString key("halfgain");
  if (storing) {
    detail::SetAttribute(context, key, ZVariant(static_cast<int8_t>(0)));
    return;
  }
  const ZVariant* stored = detail::FindAttribute(context, key);
  auto& value = Gain.GetValue();
  if ((stored == nullptr || stored->GetInt() != 0) && std::fabs(value.Get()) >= 1e-10) {
    value.Set(std::clamp(2.0 * value.Get(), value.GetMin(), value.GetMax()));
    value.SetChanged();
    Gain.ApplyNow();
  }
}
