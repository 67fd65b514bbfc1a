#include "modules/utility/ZSFVolumePanorama.h"

#include <initializer_list>

#include "core/ZLibraryContext.h"
#include "modules/bases/ZModulePattern.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

ZString VolPanHelp(const char* key) {
  return ZLibraryContext::Get().builtInTexts.ExpandMacros(ZString::FromCString(key));
}

}  // namespace

ZSFVolumePanorama::ZSFVolumePanorama(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      Volume(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      Gain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Panorama(ZValueRef<double>::Own(0.0), -1.0, 1.0),
      PanoramaLaw(ZValueRef<double>::Own(6.0), -12.0, 12.0),
      GainLeft(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      GainRight(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Widening(ZValueRef<double>::Own(0.0), -1.0, 2.0) {
  SetNames(ZString("ZSFVolumePanorama"), ZString("Filter"));
}

ZSFVolumePanorama::~ZSFVolumePanorama() = default;

std::unique_ptr<ZAudioPlugin> ZSFVolumePanorama::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZSFVolumePanorama>(context);
}

void ZSFVolumePanorama::CreateParameters() {
  ZAudioPlugin::CreateParameters();

  ZSetParameterRange(Volume, 0.0, 1.0, 1.0);
  ZParameter::SetupSimple(Volume, this, ZString("Volume"), ZString("Volume"),
                          ZString("<name>Volume</name> controls the output level."));
  ZSetParameterRange(Gain, -24.0, 24.0, 0.0);
  ZParameter::SetupSimple(Gain, this, ZString("Gain"), ZString("Gain"),
                          ZString("<name>Output gain</name> defines the output gain."));
  Gain.SetSecondName(ZString("Output"));
  Gain.SetFlagsC(static_cast<uint8_t>(Gain.GetFlagsC() | ZParameterBase::kAlternateName));
  ZSetParameterRange(Panorama, -1.0, 1.0, 0.0);
  ZParameter::SetupSimple(Panorama, this, ZString("Panorama"), ZString("Panorama"),
                          ZString("<name>Panorama</name> defines the output panorama."));
  ZSetParameterRange(PanoramaLaw, -12.0, 12.0, 6.0);
  ZParameter::SetupSimple(PanoramaLaw, this, ZString("Panorama law"), ZString("PanoramaLaw"),
                          VolPanHelp("P_PanLaw"));
  ZSetParameterRange(GainLeft, -24.0, 24.0, 0.0);
  ZParameter::SetupSimple(GainLeft, this, ZString("Gain left"), ZString("GainLeft"),
                          ZString("<name>Gain left</name> defines the output volume adjustment "
                                  "for the left channel."));
  ZSetParameterRange(GainRight, -24.0, 24.0, 0.0);
  ZParameter::SetupSimple(GainRight, this, ZString("Gain right"), ZString("GainRight"),
                          ZString("<name>Gain right</name> defines the output volume adjustment "
                                  "for the right channel."));
  ZSetParameterRange(Widening, -1.0, 2.0, 0.0);
  Widening.GetValue().SetOrigin(1.0 / 3.0);
  ZParameter::SetupSimple(Widening, this, ZString("Widening"), ZString("Widening"),
                          VolPanHelp("P_Widening"));
}

void ZSFVolumePanorama::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0) {
    // Nothing to ramp over: the next block starts at the values as they are now.
    for (ZSimpleParameter* p : std::initializer_list<ZSimpleParameter*>{
             &Volume, &Gain, &Panorama, &GainLeft, &GainRight, &Widening})
      p->SetLastAppliedNumber(p->GetProcessingNumber());
    return;
  }
  CopyWithGainRamp(Gain, inputs, outputs, count, 1.0, false);
  ApplyGainRamp(Volume, outputs, count, 1.0);
  CopyChannelWithGainRamp(GainLeft, outputs[0], outputs[0], count, 1.0, false);
  if (GetChannelCount() < 2) return;
  CopyChannelWithGainRamp(GainRight, outputs[1], outputs[1], count, 1.0, false);
  ApplyPanWithLaw(Panorama, PanoramaLaw, outputs[0], outputs[1], outputs[0], outputs[1], count,
                  false);
  ApplyStereoWidth(Widening, outputs, count, true);
}
