#include "modules/utility/ZRatio.h"

#include <algorithm>
#include <cmath>

#include "dsp/blocks/ZCrossfadeGains.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "modules/bases/ZModulePattern.h"
#include "modules/bases/ZMultiBandVariant.h"
#include "platform/ipp/IppVector.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

constexpr const char* kRatioModes[kCrossfadeModeCount] = {
    "Squared",     "Linear", "Constant power", "Transition", "Fade",
    "Fade smooth", "Cut",    "Cut smooth"};
// The per-sample gains of a moving ratio are computed in pieces of this many samples.
constexpr int32_t kRatioPiece = 256;


}  // namespace

ZRatio::ZRatio(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      Ratio(ZValueRef<double>::Own(0.5), 0.0, 1.0),
      Gain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Volume(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      Panorama(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      Mode(ZValueRef<int32_t>::Own(2), kCrossfadeModeCount, kRatioModes) {
  SetNames(ZString("ZRatio"), ZString("Tools"));
  SetBusConfiguration(GetChannelStride(), 2, GetOutputBusCount());
  OptionFlagsJ &= static_cast<uint8_t>(~kOffersOversampling);
}

ZRatio::~ZRatio() = default;

std::unique_ptr<ZAudioPlugin> ZRatio::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZRatio>(context);
}

void ZRatio::CreateBandModules(ZAudioPluginMB& container, int32_t count) {
  ZCreateBandModules<ZRatio>(container, count);
}

void ZRatio::CreateParameters() {
  ZAudioPlugin::CreateParameters();

  ZSetupModuleNumber(
      Ratio, this, 0.0, 1.0, 0.5, "Ratio", "Ratio",
      ZString("<name>Ratio</name> defines ratio between the 2 inputs, the main one and "
              "side-chain. It is the main feature of this plugin. It is often handy when having 2 "
              "different signals to mix them in requested ratio."));
  Gain.GetValue().SetOrigin(0.5);
  ZSetupModuleNumber(
      Gain, this, -24.0, 24.0, 0.0, "Gain", "Gain",
      ZString("<name>Input gain</name> defines the input gain applied to the input only, not the "
              "side-chain. It serves as compensation for volume differences between input and "
              "side-chain."));
  ZSetParameterShortName(Gain, "Input");
  ZSetupModuleNumber(
      Volume, this, 0.0, 1.0, 1.0, "Volume", "Volume",
      ZString("<name>Volume</name> defines the input volume adjustment applied to the input "
              "only, not the side-chain. It is basically only alternative to gain with different "
              "range."));
  Panorama.GetValue().SetOrigin(0.5);
  ZSetupModuleNumber(Panorama, this, -1.0, 1.0, 0.0, "Panorama", "panorama",
                     ZString("<name>Panorama</name> defines the panorama applied to the input."));
  Panorama.SetColour(0xFF007F7D);
  ZParameter::SetupWithFlag(
      Mode, this, ZString("Mode"), ZString("Mode"),
      ZString("<name>Mode</name> defines how the 2 signals are merged. You can see the profile in "
              "the bottom of the plugin."),
      2);
  // Read every block; only a new law asks for the re-setup.
  for (ZParameter* p : {static_cast<ZParameter*>(&Ratio), static_cast<ZParameter*>(&Gain),
                        static_cast<ZParameter*>(&Volume), static_cast<ZParameter*>(&Panorama)})
    ZClearParameterFlagsA(*p, ZParameterBase::kResetOnChange);
}

void ZRatio::ResetProcessing() {
  EditorDirty.fetch_or(kEditorRefreshValues, std::memory_order_acq_rel);
}

void ZRatio::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  PanWithGainRamp(Volume, Panorama, inputs, outputs, count, 1.0, 0.0, false);
  ApplyGainRamp(Gain, outputs, count, 1.0);
  // A container that gives its modules no side-chain leaves one input bus.
  if (GetInputBusCount() < 2 || count <= 0) return;
  const float* const* side = inputs + GetChannelStride();
  if (side[0] == inputs[0]) return;

  const int32_t mode = Mode.GetValue().GetIndex();
  const double x1 = Ratio.GetProcessing();
  const double x0 = Ratio.GetLastApplied();
  const int32_t channels = GetChannelCount();
  if (std::fabs(x1 - x0) >= 1e-10) {
    Ratio.SetLastApplied(x1);
    const double step = (x1 - x0) / count;
    alignas(32) float s[kRatioPiece];
    alignas(32) float m[kRatioPiece];
    for (int32_t start = 0; start < count; start += kRatioPiece) {
      const int32_t n = std::min(kRatioPiece, count - start);
      ComputeCrossfadeRampGains(mode, x0 + start * step, step, s, m, n);
      for (int32_t c = 0; c < channels; ++c) {
        float* out = outputs[c] + start;
        const float* sc = side[c] + start;
        for (int32_t i = 0; i < n; ++i) out[i] = out[i] * m[i] + sc[i] * s[i];
      }
    }
    return;
  }
  float s = 0.0f;
  float m = 1.0f;
  GetCrossfadeGains(mode, x1, &s, &m);
  for (int32_t c = 0; c < channels; ++c) {
    ipp::MulC(m, outputs[c], count);
    VecAddScaled(outputs[c], side[c], count, s);
  }
}
