#include "modules/utility/ZSFVolumePanorama.h"

#include <initializer_list>

#include "modules/bases/ZModulePattern.h"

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

  ZSetupModuleNumber(Volume, this, 0.0, 1.0, 1.0, "Volume", "Volume",
                     ZString("<name>Volume</name> controls the output level."));
  ZSetupModuleNumber(Gain, this, -24.0, 24.0, 0.0, "Gain", "Gain",
                     ZString("<name>Output gain</name> defines the output gain."));
  ZSetParameterShortName(Gain, "Output");
  ZSetupModuleNumber(Panorama, this, -1.0, 1.0, 0.0, "Panorama", "Panorama",
                     ZString("<name>Panorama</name> defines the output panorama."));
  ZSetupModuleNumber(PanoramaLaw, this, -12.0, 12.0, 6.0, "Panorama law", "PanoramaLaw",
                     ZModuleDictionaryText("P_PanLaw"));
  ZSetupModuleNumber(GainLeft, this, -24.0, 24.0, 0.0, "Gain left", "GainLeft",
                     ZString("<name>Gain left</name> defines the output volume adjustment for the "
                             "left channel."));
  ZSetupModuleNumber(GainRight, this, -24.0, 24.0, 0.0, "Gain right", "GainRight",
                     ZString("<name>Gain right</name> defines the output volume adjustment for "
                             "the right channel."));
  Widening.GetValue().SetOrigin(1.0 / 3.0);
  ZSetupModuleNumber(Widening, this, -1.0, 2.0, 0.0, "Widening", "Widening",
                     ZModuleDictionaryText("P_Widening"));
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
