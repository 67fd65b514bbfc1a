#include "modules/bases/ZAutoLevel.h"

#include <algorithm>
#include <cmath>

#include "core/ZLockable.h"
#include "dsp/blocks/ZPlausibleSample.h"
#include "modules/bases/ZModulePattern.h"
#include "platform/ipp/IppVector.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

constexpr double kAutoLevelLn10Over20 = 0.11512925464970228;
constexpr double kAutoLevel20OverLn10 = 8.685889638065037;

constexpr const char* kAutoLevelOutputHelp =
    "<name>Output</name> controls the output gain and while you can change it manually, it is "
    "automatically set when <reference>Enable analysis</reference> is enabled and the audio is "
    "analyzed.";
constexpr const char* kAutoLevelRequestedHelp =
    "<name>Requested level</name> defines the maximum desired output level. The plugin then "
    "makes sure that it won't be exceeded assuming <reference>Enable analysis</reference> is "
    "enabled.";
constexpr const char* kAutoLevelAnalysisHelp =
    "<name>Enable analysis</name> activates the analysis section. This detects the input level "
    "and lowers the <reference>Output</reference> if needed to make sure the output level "
    "doesn't exceed the requested level. The analysis never increases the level, it only lowers "
    "it, so it is perfectly safe to keep it enabled all the time. The approach is that the "
    "module will analyse a loud audio sequence, learning the level, then adjusting it to the "
    "desired Requested level. So in practice it acts like an automatic input level processor.";
constexpr const char* kAutoLevelSilenceHelp =
    "<name>Silence during analysis</name> mutes the output during analysis to avoid unexpected "
    "bursts of high level audio.";
constexpr const char* kAutoLevelResetHelp =
    "<name>Reset</name> button resets the <reference>Output</reference> to maximum gain and "
    "makes sure that the analysis is enabled. Click it, then play a loud section of the material "
    "being processed so that the level can be analysed and the <reference>Output</reference> "
    "adjusted. ";

ZString AutoLevelText(const char* text) { return ZString::FromCString(text); }

}  // namespace

ZAutoLevel::ZAutoLevel(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      Output(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      RequestedLevel(ZValueRef<double>::Own(0.0), 0.0, 1.0) {
  Output.GetValue().SetOrigin(0.5);
  RequestedLevel.GetValue().SetIncrements(0.00025, 0.0025);
  SetNames(ZString("ZAutoLevel"), ZString("Tools"));
  MultiParameterCount = 0;
  LFOCount = 0;
  OptionFlagsJ &= static_cast<uint8_t>(~kOffersOversampling);
}

ZAutoLevel::~ZAutoLevel() = default;

std::unique_ptr<ZAudioPlugin> ZAutoLevel::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZAutoLevel>(context);
}

void ZAutoLevel::CreateParameters() {
  ZAudioPlugin::CreateParameters();

  ZSetParameterRange(Output, -48.0, 48.0, 48.0);
  ZParameter::SetupSimple(Output, this, ZString("Output"), ZString("Output"),
                          AutoLevelText(kAutoLevelOutputHelp));
  Output.SetFlagsA(static_cast<uint8_t>(Output.GetFlagsA() & ~0x80));
  Output.SetFlagsB(static_cast<uint8_t>(Output.GetFlagsB() | 0x20));

  ZSetParameterRange(RequestedLevel, 0.0, 1.0, 1.0);
  ZParameter::SetupSimple(RequestedLevel, this, ZString("Requested level"), ZString("ReqLevel"),
                          AutoLevelText(kAutoLevelRequestedHelp));
  RequestedLevel.SetFlagsA(static_cast<uint8_t>(RequestedLevel.GetFlagsA() & ~0x80));

  ZParameter::SetupNamed(EnableAnalysis, this, ZString("Enable analysis"), ZString("Analysis"),
                         AutoLevelText(kAutoLevelAnalysisHelp), true, 0, false);
  ZParameter::SetupNamed(SilenceDuringAnalysis, this, ZString("Silence during analysis"),
                         ZString("SilenceDuringAnalysis"), AutoLevelText(kAutoLevelSilenceHelp),
                         false, 0, false);
  // Style 2: the button style.
  ZParameter::SetupNamed(Reset, this, ZString("Reset"), ZString("Reset"),
                         AutoLevelText(kAutoLevelResetHelp), false, 2, false);

  Reset.OnChange.AddListener(this, &ZAutoLevel::OnReset);
  // Not even the learned changes of Output ask for a re-setup: there is nothing to redesign.
  SetResetupOnChange(false);
}

bool ZAutoLevel::WriteOutput(double decibels) {
  auto& value = Output.GetValue();
  Output.SetProcessing(decibels);
  if (value.Get() == decibels) {
    value.SetChanged();
    return false;
  }
  value.Set(decibels);
  return true;
}

float ZAutoLevel::LearnFrom(float level, float requested) {
  const float ratio = requested / std::max(level, 1e-10f);
  const auto& range = Output.GetValue();
  const double decibels = std::max(
      std::min(std::log(static_cast<double>(ratio)) * kAutoLevel20OverLn10, range.GetMax()),
      range.GetMin());
  WriteOutput(decibels);
  outputMoved_.store(true, std::memory_order_release);
  // The samples from the peak on get the exact ratio, also where Output stopped at the bottom
  // of its range, for as long as Output keeps what was learned.
  learnedDecibels_ = decibels;
  learnedGain_ = ratio;
  return ratio;
}

void ZAutoLevel::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  const int32_t channels = ProcessChannelCount;
  const double outputDb = Output.GetProcessing();
  float gain = outputDb == learnedDecibels_
                   ? learnedGain_
                   : static_cast<float>(std::exp(outputDb * kAutoLevelLn10Over20));
  const bool silent = EnableAnalysis.IsOn() && SilenceDuringAnalysis.IsOn();
  // Runs of samples that keep one gain. The gain falls at the sample that would pass the
  // requested level, not at a block's start: how the host cuts the audio changes nothing.
  int32_t done = 0;
  while (done < count) {
    int32_t end = count;
    float level = 0.0f;
    if (EnableAnalysis.IsOn()) {
      const auto requested = static_cast<float>(RequestedLevel.GetProcessing());
      float peak = 0.0f;
      for (int32_t c = 0; c < channels; ++c)
        peak = std::max(peak, PlausiblePeak(inputs[c] + done, count - done));
      // Most blocks pass at the gain they start with: one scan, then one multiply.
      if (peak * gain > requested) {
        for (int32_t i = done; i < count && end == count; ++i) {
          for (int32_t c = 0; c < channels; ++c) {
            const float magnitude = std::fabs(inputs[c][i]);
            if (magnitude <= kLargestPlausibleSample && magnitude * gain > requested) {
              end = i;
              level = std::max(level, magnitude);
            }
          }
        }
      }
      ApplyGain(inputs, outputs, done, end - done, silent ? 0.0f : gain);
      if (end == count) break;
      gain = LearnFrom(level, requested);
      // The peak's own sample at the new gain; the scan goes on after it.
      ApplyGain(inputs, outputs, end, 1, silent ? 0.0f : gain);
      done = end + 1;
      continue;
    }
    ApplyGain(inputs, outputs, done, count - done, gain);
    break;
  }
}

void ZAutoLevel::ApplyGain(float** inputs, float** outputs, int32_t offset, int32_t n,
                           float gain) const {
  if (n <= 0) return;
  for (int32_t c = 0; c < ProcessChannelCount; ++c) {
    float* out = outputs[c] + offset;
    const float* in = inputs[c] + offset;
    if (gain == 0.0f)
      ipp::Zero(out, n);
    else if (out == in)
      ipp::MulC(gain, out, n);
    else
      ipp::MulC(in, gain, out, n);
  }
}

void ZAutoLevel::ProcessUpdate() {
  ZAudioPlugin::ProcessUpdate();
  if (resetPending_.exchange(false, std::memory_order_acquire)) {
    const ZLockGuard lock(GetAutomationLock(), true, true);
    ApplyReset();
  }
  if (!outputMoved_.exchange(false, std::memory_order_acquire)) return;
  ZParameterEvent payload{nullptr, &Output, nullptr};
  Output.OnChange.ExecuteImmediately(&payload);
  Output.PostChanged(Output.GetNormalized());
}

void ZAutoLevel::Store(ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  if (context.IsStoring()) return;
  auto& requested = RequestedLevel.GetValue();
  const double level = requested.Get();
  if (level > 0.0 && level <= requested.GetMax()) return;
  requested.Set(requested.GetDefault());
  RequestedLevel.SetProcessing(requested.GetDefault());
  AddLoadMessage(ZString("The stored \"ReqLevel\" is not a level above silence; the default was taken."),
                 GetDisplayName());
}

void ZAutoLevel::OnReset(ZParameterEvent* /*event*/) {
  const bool on = Reset.IsOn();
  if (on && previousReset_ == 0) {
    // Never waits: the switch may come from the host on the audio thread.
    const ZTryLockGuard lock(GetAutomationLock(), true);
    if (lock.Held())
      ApplyReset();
    else
      resetPending_.store(true, std::memory_order_release);
  }
  previousReset_ = on ? 1 : 0;
}

void ZAutoLevel::ApplyReset() {
  EnableAnalysis.SetOn(true);
  EnableAnalysis.NotifyChanged(false, true, true);
  WriteOutput(Output.GetValue().GetMax());
  Output.NotifyChanged(false, true, true);
}
