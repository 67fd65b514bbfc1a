#include "modules/dynamics/ZLimiter.h"

#include "modules/bases/ZModulePattern.h"

ZLimiter::ProcessState::ProcessState() {
  // An unset curve type, so that the first SetType always applies.
  shaper.type = -1;
  shaper.SetType(ZWaveshaper::Soft1, 0.0, true, false);
}

ZLimiter::ZLimiter(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      Threshold(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      OutputGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      InputGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Ceiling(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      LimitThreshold(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      KneeSize(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Mode(ZValueRef<int32_t>::Own(0), 0, nullptr),
      Attack(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Release(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      PeakHold(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      LookAhead(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Character(ZValueRef<int32_t>::Own(0), 0, nullptr),
      Saturation(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      SaturationThreshold(ZValueRef<double>::Own(1.0), 0.0, 1.0),
      SaturationMode(ZValueRef<int32_t>::Own(0), 0, nullptr),
      Processor(this) {
  for (ZDecibelParameter* gain : {&Threshold, &OutputGain, &InputGain, &Ceiling})
    gain->GetValue().SetOrigin(0.5);
  Shapes.LimiterForm = true;
  settings_.TransferCurve.ReservePoints(3);
  settings_.SecondCurve.ReservePoints(3);

  // Shown as "ZLimiter"; its parent test and settings know it as "ZLimiterX".
  SetNames(ZString("ZLimiterX"), ZString("Dynamics"));
  SetDisplayName(ZString("ZLimiter"));
  SetNameField(2, ZString("ZDynamicsLimiter"));
  SetNameField(1, GetNameField(2));
  SetPluginFlags(
      static_cast<uint8_t>(GetPluginFlags() | kRequestsGainSignals | kRequestsLevelSignals));
  FullMultiParameterCount = 64;
  OutputCeiling = 1.0;
  OptionFlagsL |= kHasOutputCeiling;
}

ZLimiter::~ZLimiter() { growth_.Disarm(); }

std::unique_ptr<ZAudioPlugin> ZLimiter::CreateLimiter(const ZPluginCreationContext& context) {
  return ZCreateModule<ZLimiter>(context);
}

std::unique_ptr<ZAudioPlugin> ZLimiter::CreateLimiterEx(const ZPluginCreationContext& context) {
  return std::make_unique<ZLimiter>(context);
}
