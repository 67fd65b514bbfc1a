#include "modules/utility/ZMixer.h"

#include <algorithm>
#include <cmath>

#include "core/ZLibraryContext.h"
#include "modules/bases/ZModulePattern.h"
#include "plugin/audioplugin/ZStoreAttributes.h"

namespace {

constexpr const char* kMixerModes[ZMixer::kModeCount] = {"Mix",
                                                         "Frequency modulation",
                                                         "Frequency modulation (abs)",
                                                         "Ring modulation",
                                                         "Frequency shift",
                                                         "Maximization",
                                                         "Convolution",
                                                         "Sync"};

// A value's block ramp: start and per-sample step, and whether it moved since the last block.
struct MixerRamp {
  double start;
  double step;
  bool moved;
};

template <class P>
MixerRamp TakeMixerRamp(P& parameter, int32_t count) {
  const double current = parameter.GetProcessing();
  const double last = parameter.GetLastApplied();
  if (std::fabs(current - last) >= 1e-10) {
    parameter.SetLastApplied(current);
    return {last, (current - last) / count, true};
  }
  return {current, 0.0, false};
}

}  // namespace

ZMixer::Input::Input()
    : Volume(ZValueRef<double>::Own(1.0), 0.0, 2.0),
      Gain(ZValueRef<double>::Own(0.0), -48.0, 48.0),
      Panorama(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      DryWet(ZValueRef<double>::Own(1.0), -2.0, 2.0),
      Depth(ZValueRef<double>::Own(0.5), 0.0, 1.0),
      Mode(ZValueRef<int32_t>::Own(0), kModeCount, kMixerModes) {}

ZMixer::ZMixer(const ZPluginCreationContext& context) : ZAudioPlugin(context) {
  SetNames(ZString("ZMixer"), ZString("Tools"));
}

ZMixer::~ZMixer() = default;

std::unique_ptr<ZAudioPlugin> ZMixer::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZMixer>(context);
}

void ZMixer::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  const int32_t sets = Parent != nullptr ? std::max(Parent->LineCount, 0) : kDefaultSourceCount;
  Inputs.resize(static_cast<size_t>(sets));
  for (std::unique_ptr<Input>& input : Inputs)
    if (input == nullptr) input = std::make_unique<Input>();

  for (int32_t k = 0; k < sets; ++k) {
    Input& in = *Inputs[static_cast<size_t>(k)];
    const int32_t n = k + 1;
    ZParameter::SetupText(
        in.Panel, this, detail::NumberedName("Input ", n), detail::NumberedName("Input", n),
        ZString("<name>Input panel</name> contains settings of a particular input."), false);
    ZParameter::SetupNamed(in.Mute, this, ZString("Mute"), detail::NumberedName("Mute", n),
                           ZString("<name>Mute</name> button mutes this input."), false, 0, false);
    ZParameter::SetupNamed(in.Solo, this, ZString("Solo"), detail::NumberedName("Solo", n),
                           ZString("<name>Solo</name> button solos this input."), false, 0, false);
    ZSetupModuleNumber(in.Volume, this, 0.0, 2.0, 1.0, ZString("Volume"),
                       detail::NumberedName("Volume", n),
                       ZString("<name>Volume</name> defines the volume of the input."));
    ZSetupModuleNumber(
        in.Gain, this, -48.0, 48.0, 0.0, ZString("Gain"), detail::NumberedName("Gain", n),
        ZString("<name>Gain</name> defines the power amplification performed on the input."));
    ZSetupModuleNumber(in.Panorama, this, -1.0, 1.0, 0.0, ZString("Panorama"),
                       detail::NumberedName("Panorama", n),
                       ZString("<name>Panorama</name> defines the panorama applied to the input."));
    in.Panorama.SetColour(0xFF007F7D);
    if (n < 2) continue;
    ZSetupModuleNumber(in.DryWet, this, -2.0, 2.0, 1.0, ZString("Dry/Wet"),
                       detail::NumberedName("DryWet", n),
                       ZString("<name>Dry/Wet</name> defines the mix ratio for this input."));
    ZSetupModuleNumber(in.Depth, this, 0.0, 1.0, 0.5, ZString("Depth"),
                       detail::NumberedName("Depth", n),
                       ZString("<name>Depth</name> controls the amount of modulation. It is used "
                               "in some modes only."));
    ZString modeHelp(
        "<name>Mode</name> defines the way the input is combined with the previous one. ");
    modeHelp.Append(
        ZLibraryContext::Get().builtInTexts.ExpandMacros(ZString("P_SignalMergerMode")));
    ZParameter::SetupWithFlag(in.Mode, this, ZString("Mode"), detail::NumberedName("Mode", n),
                              modeHelp, 0);
  }
}

int32_t ZMixer::GetProcessedInputCount() const {
  return std::min(GetInputBusCount(), static_cast<int32_t>(Inputs.size()));
}

void ZMixer::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  const int32_t m = GetProcessedInputCount();
  const int32_t channels = GetChannelCount();
  const double rate = GetSampleRate();
  const int32_t length = ZSignalMerger::MaxDelaySamples(rate);
  const bool sinc = GetSharedSettings().Sinc;
  Mergers.resize(static_cast<size_t>(std::max(m, 0)));
  for (std::unique_ptr<ZSignalMerger>& merger : Mergers) {
    if (merger == nullptr) merger = std::make_unique<ZSignalMerger>();
    // Every mode's state is sized here, so that a block that switches modes allocates nothing;
    // the merger then starts in "Mix".
    for (int32_t mode = kModeCount - 1; mode >= 0; --mode)
      merger->Setup(channels, rate, mode, length, sinc);
  }
  scratchCapacity_ = kMaxPieceLength;
  scratch_.assign(static_cast<size_t>(scratchCapacity_) * static_cast<size_t>(channels), 0.0f);
  scratchChannels_.resize(static_cast<size_t>(channels));
  for (int32_t c = 0; c < channels; ++c)
    scratchChannels_[static_cast<size_t>(c)] =
        scratch_.data() + static_cast<size_t>(c) * static_cast<size_t>(scratchCapacity_);
}

void ZMixer::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  const int32_t m = std::min(GetProcessedInputCount(), static_cast<int32_t>(Mergers.size()));
  if (m < 1 || count <= 0) {
    ClearChannels(outputs, count);
    return;
  }
  const int32_t stride = GetChannelStride();
  bool anySolo = false;
  for (int32_t k = 0; k < m; ++k) anySolo = anySolo || Inputs[static_cast<size_t>(k)]->Solo.IsOn();
  const auto silent = [anySolo](const Input& in) {
    return in.Mute.IsOn() || (anySolo && !in.Solo.IsOn());
  };

  Input& first = *Inputs[0];
  if (silent(first)) {
    ClearChannels(outputs, count);
  } else {
    PanWithGainRamp(first.Volume, first.Panorama, inputs, outputs, count, 1.0, 0.0, false);
    ApplyGainRamp(first.Gain, outputs, count, 1.0);
  }
  // Blocks longer than set-up allowed for (the core never sends them) keep the first input only.
  if (count > scratchCapacity_) return;
  for (int32_t k = 1; k < m; ++k) {
    Input& in = *Inputs[static_cast<size_t>(k)];
    if (silent(in)) continue;
    float* const* source = inputs + static_cast<ptrdiff_t>(k) * stride;
    if (in.Mode.GetValue().GetIndex() == ZSignalMerger::Mix) {
      CopyWithGainRamp(in.Gain, source, scratchChannels_.data(), count, 1.0, false);
      PanWithGainRamp(in.Volume, in.Panorama, scratchChannels_.data(), outputs, count, 1.0, 0.0,
                      true);
    } else {
      MergeInput(in, *Mergers[static_cast<size_t>(k)], source, outputs, count);
    }
  }
}

void ZMixer::MergeInput(Input& input, ZSignalMerger& merger, float* const* source,
                        float* const* outputs, int32_t count) {
  const MixerRamp dryWet = TakeMixerRamp(input.DryWet, count);
  const MixerRamp depth = TakeMixerRamp(input.Depth, count);
  float* const* scratch = scratchChannels_.data();
  PanWithGainRamp(input.Volume, input.Panorama, source, scratch, count, 1.0, 0.0, false);
  ApplyGainRamp(input.Gain, scratch, count, 1.0);
  const int32_t mode = input.Mode.GetValue().GetIndex();
  if (merger.Mode != mode)
    merger.Setup(merger.Channels, merger.SampleRate, mode, merger.MaxDelay, merger.HighQuality);
  merger.Merge(scratch, outputs, count, dryWet.start, dryWet.step, dryWet.moved, depth.start,
               depth.step, depth.moved);
}
