#include "modules/tremolo/ZTremolo.h"

#include <algorithm>
#include <cmath>

#include "core/ZVariant.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "io/ZXMLItem.h"
#include "modules/bases/ZModulePattern.h"
#include "modules/bases/ZMultiBandVariant.h"
#include "platform/ipp/IppVector.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

constexpr const char* kTremoloDepthHelp =
    "<name>Depth</name> defines how powerful the effect is, thus this is the ratio between the "
    "dry and wet signals.";
constexpr const char* kTremoloPhaseDifferenceHelp =
    "<name>Width</name> defines the phase difference between particular channels. This is very "
    "simple and often practical way to accomplish a kind of stereo expansion.";
constexpr const char* kTremoloInvertHelp =
    "<name>Invert tremolo phase</name> inverts the resulting shape.";

constexpr const char* kTremoloNoInvertKey = "noinvert";

}  // namespace

ZTremolo::ZTremolo(const ZPluginCreationContext& context)
    : ZModulationPluginBaseT(context),
      Depth(ZValueRef<double>::Own(0.5), 0.0, 1.0),
      PhaseDifference(ZValueRef<double>::Own(0.0), -1.0, 1.0) {
  SetNames(ZString("ZTremolo"), ZString("Modulation"));
  OptionFlagsJ &= static_cast<uint8_t>(~kOffersOversampling);
}

ZTremolo::~ZTremolo() = default;

std::unique_ptr<ZAudioPlugin> ZTremolo::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZTremolo>(context);
}

void ZTremolo::CreateBandModules(ZAudioPluginMB& container, int32_t count) {
  ZCreateBandModules<ZTremolo>(container, count);
}

void ZTremolo::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  const bool highRateRange = (OptionFlagsD & kModulationOffered) != 0;

  ZSetupModuleNumber(Depth, this, 0.0, 1.0, 0.5, ZString("Depth"), ZString("depth"),
                     ZString::FromCString(kTremoloDepthHelp));
  ZClearParameterFlagsA(Depth, ZParameterBase::kResetOnChange);
  CreateRateParameter(0.01, highRateRange ? 100.0 : 20.0, 4.0);
  ZSetupModuleNumber(PhaseDifference, this, -1.0, 1.0, 0.0, ZString("Phase difference"),
                     ZString("phasediff"), ZString::FromCString(kTremoloPhaseDifferenceHelp));
  PhaseDifference.GetValue().SetOrigin(0.5);
  ZSetParameterShortName(PhaseDifference, "Width");
  PhaseDifference.SetColour(0xFF007F7D);
  CreateLFOOverrideParameter();
  ZParameter::SetupNamed(InvertPhase, this, ZString("Invert tremolo phase"), ZString("invert"),
                         ZString::FromCString(kTremoloInvertHelp), false, 0, false);
  ZClearParameterFlagsA(InvertPhase, ZParameterBase::kResetOnChange);

  SyncSettings.Options |= ZSyncSettings::kHasModify;
  SyncSettings.CreateParameters(this);
  RegisterMIDIProcessor();
  ShapeSettings.CreateParameters(this, &LFOShape, ZString("Shape"), true);
}

void ZTremolo::Store(ZStoreContext& context) {
  ZModulationPluginBaseT::Store(context);
  if (context.item == nullptr) return;
  const ZXMLKey key(kTremoloNoInvertKey);
  if (context.IsStoring())
    context.item->SetAttribute(key, ZVariant(static_cast<int8_t>(1)));
  else if (!context.item->HasAttribute(key))
    InvertPhase.SetOn(true);
}

void ZTremolo::ResetBeforeSetup() {
  ZModulationPluginBaseT::ResetBeforeSetup();
  ChannelOffsets.SetCount(ProcessChannelCount);
  ZTremoloProcessor& p = Processor;
  p.Main.phase = 0.0;
  p.Main.increment = 0.0;
  p.Main.voices.SetCount(ProcessChannelCount, GetProcessingSampleRate());
  p.Work.Reserve(std::max({HostMaxBlockSize, InternalBlockSize, 1}));
}

void ZTremolo::ResetProcessing() {
  ZModulationPluginBaseT::ResetProcessing();
  ZFillChannelPhaseOffsets(ChannelOffsets, PhaseDifference.GetProcessing());
}

void ZTremolo::MakeGains(float* values, int32_t count, double start, double step,
                         bool moving) const {
  // u = (x + 1) / 2: 0 at the LFO's bottom, 1 at its top.
  VecOffsetScale(values, values, count, 1.0f, 0.5f);
  const bool inverted = InvertPhase.IsOn();
  if (!moving) {
    const auto d = static_cast<float>(start);
    if (inverted) {
      VecScaleOffset(values, values, count, -d, 1.0f);
    } else {
      VecOffsetScale(values, values, count, -1.0f, d);
      VecAddConstProduct(values, count, 1.0f, 1.0f);
    }
    return;
  }
  for (int32_t j = 0; j < count; ++j) {
    const double u = values[j];
    values[j] = static_cast<float>(inverted ? 1.0 - u * (start + (j + 1) * step)
                                            : 1.0 + (u - 1.0) * (start + j * step));
  }
}

void ZTremolo::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  ZTremoloProcessor& p = Processor;
  PrepareLFOShape(count);
  UpdateLFORate(p.Main, count);
  // A block of no samples still takes the current value over as the applied one.
  double start = 0.0;
  double step = 0.0;
  const bool moving = ZParameterBlockGlide(Depth, std::max(count, 1), start, step);
  if (!moving && std::fabs(start) < 1e-10) {
    CopyChannels(inputs, outputs, count);
  } else {
    const int32_t channels = std::min(ProcessChannelCount, ChannelOffsets.Count());
    for (int32_t c = 0; c < channels; ++c) {
      ComputeLFO(p.Main, c, ChannelOffsets[c] + p.Main.phase, p.Main.increment, nullptr, count,
                 nullptr, &p.Work);
      float* gains = p.Work.Data();
      MakeGains(gains, count, start, step, moving);
      ipp::Mul(inputs[c], gains, outputs[c], count);
    }
  }
  AdvanceLFOPhase(p.Main, count);
}
